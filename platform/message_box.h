// Message boxes: the SDL message box where a display exists, stderr otherwise.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class MessageBoxIcon { None, Information, Warning, Error };
enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons = MessageBoxButtons::Ok,
                                MessageBoxIcon icon = MessageBoxIcon::None);

// Tests record boxes instead of showing them; the hook's answer is returned.
using MessageBoxHook = std::function<MessageBoxResult(const std::string& text, const std::string& caption,
                                                      MessageBoxButtons buttons, MessageBoxIcon icon)>;
void SetMessageBoxHook(MessageBoxHook hook); // empty restores the real box

} // namespace platform
