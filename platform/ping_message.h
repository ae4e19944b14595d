// The room service's requests: one HTTP POST of a request text to a host, port and path.
// Callable from several threads at once; each call blocks its thread until the answer, a
// refusal or the time limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// Once at start-up, on the main thread, before any post.
void InitPingMessages();

// Posts the text (length bytes, as a form body) to http://host:port/path. True only for an
// answer of 2xx. Connecting may take 5 s, the whole request 10 s; redirects are not followed.
bool SendPingMessage(const char* host, uint32_t port, const char* path, const char* text, size_t length);

// Tests take the posts instead of the network; an empty hook restores the network.
using PingMessageHook =
    std::function<bool(const char* host, uint32_t port, const char* path, const char* text, size_t length)>;
void SetPingMessageHook(PingMessageHook hook);

} // namespace platform
