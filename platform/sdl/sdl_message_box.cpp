// Message boxes through SDL.
#include "platform/sdl/sdl_backend.h"

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

// Finds the box's process through the kernel's list of the thread's children and kills whatever is
// listed there. A thread that has already ended has no such file, so the call then does nothing.
void EndSdlMessageBox(int threadId) {
    if (threadId <= 0) return;
    // The children of that one thread: the box's thread starts nothing else. SIGKILL,
    // because a child forked from this process keeps its close-signal handlers.
    const std::string path = "/proc/self/task/" + std::to_string(threadId) + "/children";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::string list;
    char buffer[256];
    // The list may come in several pieces; a read error ends the loop like the end of the file,
    // and what arrived before it is still used.
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        list.append(buffer, static_cast<size_t>(got));
    close(fd);
    long pid = 0;
    bool inNumber = false;
    for (size_t i = 0; i <= list.size(); ++i) {
        // One step past the end counts as a space, so the last number is closed too: "812 97"
        // signals 812 at the space and 97 at the extra step.
        const char c = i < list.size() ? list[i] : ' ';
        if (c >= '0' && c <= '9') {
            pid = pid * 10 + (c - '0');
            inNumber = true;
            // Tested after each digit, so the next multiplication by ten cannot overflow a 64-bit
            // long. Ids earlier in the list have been signalled by then.
            if (pid > 0x3FFFFFFF) return; // not a process id
        } else {
            // Zero would make kill signal this process's own group, and 1 is init.
            if (inNumber && pid > 1) kill(static_cast<pid_t>(pid), SIGKILL);
            pid = 0;
            inNumber = false;
        }
    }
}

// Blocks until the box is gone. An empty result means SDL could not show it, which differs from a
// user dismissing it.
std::optional<MessageBoxResult> ShowSdlMessageBox(SDL_Window* parent, const std::string& text,
                                                  const std::string& caption, MessageBoxButtons buttons,
                                                  MessageBoxIcon icon) {
    constexpr uint32_t kEnter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    constexpr uint32_t kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    std::vector<SDL_MessageBoxButtonData> data;
    // Kept equal to the button that carries Escape in each case below.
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
    // SDL borrows these pointers; the strings and the button list outlive the blocking call.
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    // Button ids are MessageBoxResult values, cast straight back below, so none may be negative:
    // SDL reports -1 for no button.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return std::nullopt;
    return pressed < 0 ? dismissed : static_cast<MessageBoxResult>(pressed);
}

} // namespace platform
