// The room-service posts through libcurl (an easy handle per post, so that workers share
// nothing). Without libcurl every post fails, as an unreachable service would.
#include "platform/ping_message.h"

#include <memory>
#include <mutex>
#include <string>

#if defined(QM_HAVE_CURL)
#include <curl/curl.h>
#endif

namespace platform {
namespace {

// Guards g_Hook, which one thread may replace while others are posting.
std::mutex g_HookMutex;
PingMessageHook g_Hook;
std::once_flag g_InitOnce;

// Both limits run from the start of the request, so connecting uses up part of the total: after 4
// s of connecting, 6 s remain for the rest.
constexpr long kConnectLimitMs = 5000;
constexpr long kTotalLimitMs = 10000;

#if defined(QM_HAVE_CURL)
// The answer's body is not needed: it is dropped as it comes.
size_t DropBody(char*, size_t size, size_t count, void*) {
    // libcurl takes any other count than the one it passed as a write error and aborts the
    // transfer, so the whole size is claimed.
    return size * count;
}

struct CCurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CHeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
#endif

} // namespace

// The once flag makes repeated calls harmless, which lets SendPingMessage call this before each
// network post. curl_global_init has to be finished before handles are used on several threads.
void InitPingMessages() {
#if defined(QM_HAVE_CURL)
    std::call_once(g_InitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
#else
    std::call_once(g_InitOnce, [] {});
#endif
}

void SetPingMessageHook(PingMessageHook hook) {
    std::lock_guard<std::mutex> lock(g_HookMutex);
    g_Hook = std::move(hook);
}

bool SendPingMessage(const char* host, uint32_t port, const char* path, const char* text, size_t length) {
    // A null text is accepted only with length 0, which means an empty body.
    if (!host || !path || (!text && length)) return false;
    {
        // The hook is copied under the lock but called after its release, so a slow hook does not
        // hold up other threads, and a hook may call SetPingMessageHook without deadlock.
        PingMessageHook hook;
        {
            std::lock_guard<std::mutex> lock(g_HookMutex);
            hook = g_Hook;
        }
        if (hook) return hook(host, port, path, text, length);
    }
#if defined(QM_HAVE_CURL)
    // Checked only on the way to the network; a hook receives the port as given.
    if (port == 0 || port > 0xFFFF) return false;
    InitPingMessages();
    std::unique_ptr<CURL, CCurlDeleter> curl(curl_easy_init());
    if (!curl) return false;
    const std::string url = "http://" + std::string(host) + ":" + std::to_string(port) + path;
    std::unique_ptr<curl_slist, CHeaderListDeleter> headers(
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Worker threads: no signals for time-outs.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, kConnectLimitMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, kTotalLimitMs);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so the text must outlive curl_easy_perform. A
    // null pointer would make it fetch the body through its read callback, hence the empty string.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, length ? text : "");
    // The explicit size means the text needs no terminator and may contain zero bytes.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, DropBody);
    // The asterisk matches every host, so proxies set in the environment are bypassed.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    if (curl_easy_perform(handle) != CURLE_OK) return false;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A completed transfer is not enough: 204 counts as success, while 302 or 404 gives false.
    return status >= 200 && status < 300;
#else
    (void)port;
    return false;
#endif
}

} // namespace platform
