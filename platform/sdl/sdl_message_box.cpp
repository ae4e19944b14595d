// Message boxes through SDL.
#include "platform/sdl/sdl_backend.h"

#include <vector>

namespace platform {

std::optional<MessageBoxResult> ShowSdlMessageBox(SDL_Window* parent, const std::string& text,
                                                  const std::string& caption, MessageBoxButtons buttons,
                                                  MessageBoxIcon icon) {
    constexpr uint32_t kEnter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    constexpr uint32_t kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    std::vector<SDL_MessageBoxButtonData> data;
    MessageBoxResult dismissed = MessageBoxResult::Ok; // closing the box without a button
    switch (buttons) {
    case MessageBoxButtons::Ok:
        data.push_back({kEnter | kEscape, static_cast<int>(MessageBoxResult::Ok), "OK"});
        break;
    case MessageBoxButtons::OkCancel:
        data.push_back({kEnter, static_cast<int>(MessageBoxResult::Ok), "OK"});
        data.push_back({kEscape, static_cast<int>(MessageBoxResult::Cancel), "Cancel"});
        dismissed = MessageBoxResult::Cancel;
        break;
    case MessageBoxButtons::YesNo:
        data.push_back({kEnter, static_cast<int>(MessageBoxResult::Yes), "Yes"});
        data.push_back({kEscape, static_cast<int>(MessageBoxResult::No), "No"});
        dismissed = MessageBoxResult::No;
        break;
    }

    uint32_t flags = 0;
    switch (icon) {
    case MessageBoxIcon::Error:
        flags = SDL_MESSAGEBOX_ERROR;
        break;
    case MessageBoxIcon::Warning:
        flags = SDL_MESSAGEBOX_WARNING;
        break;
    case MessageBoxIcon::Information:
        flags = SDL_MESSAGEBOX_INFORMATION;
        break;
    case MessageBoxIcon::None:
        break;
    }

    SDL_MessageBoxData box{};
    box.flags = flags;
    box.window = parent;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return std::nullopt;
    return pressed < 0 ? dismissed : static_cast<MessageBoxResult>(pressed);
}

} // namespace platform
