// The notices of the login road. Each step that waits for the server shows one
// progress box (g_LoginProgressGump), which the next step or the server's answer
// deletes or replaces.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string_view>

class CGump;

extern CLivePointer<CGump> g_LoginProgressGump;

// How a notice looks and what its OK does.
struct NoticeStyle {
    bool large = true;
    bool logOutOnClose = false; // its OK returns to the start screen
    bool buttonShown = true;    // false for a notice that waits for the server's answer
    // The busy form: a cancel button instead of the OK, and (large) the busy cursor while it
    // is up.
    bool busy = false;
    // Its OK (or Enter) closes it and goes on into the game view. No notice of the login road
    // asks for it: the login completion (0x55) opens the game view itself, with nothing for
    // the player to read first.
    bool entersWorld = false;
};

// Opens a notice box over the owner and attaches it at the top level. The text is
// 8-bit (a wide text comes as its UTF-8 form).
CGump* OpenNotice(std::string_view text, CGump* owner, NoticeStyle style);
// The same with the text of a localized string number.
CGump* OpenLocalizedNotice(int32_t stringId, CGump* owner, NoticeStyle style);
// Deletes the progress box when there is one and forgets it.
void DeleteLoginProgressGump();
// Replaces the progress box by a new notice.
void ShowLoginProgress(std::string_view text, CGump* owner, NoticeStyle style);
