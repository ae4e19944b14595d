// Message boxes: the backend's box where it can show one, else one line on
// stderr; tests record boxes through the hook.
#include "platform/message_box.h"

#include "platform/window_backend.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_HookMutex;
MessageBoxHook g_Hook;

// With nobody to ask, the answer is the box's default (first) button.
MessageBoxResult DefaultAnswer(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::YesNo ? MessageBoxResult::Yes : MessageBoxResult::Ok;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(g_HookMutex);
    g_Hook = std::move(hook);
}

MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) {
    MessageBoxHook hook;
    {
        std::lock_guard lock(g_HookMutex);
        hook = g_Hook;
    }
    if (hook) return hook(text, caption, buttons, icon);

    if (auto answer = ActiveWindowBackend().ShowBox(text, caption, buttons, icon)) return *answer;

    std::string line = caption + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return DefaultAnswer(buttons);
}

} // namespace platform
