// Conference chat: the chat window's global state, the chat string table, and what the server's
// chat events and chat lines do.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string>

class CGump;
class CChatGump;

// The open chat window, or null.
extern CLivePointer<CGump> g_ChatGump;
// The open chat window as its own class, or null (also when g_ChatGump is stale).
CChatGump* GetChatWindow();

// Where the chat window was: x is -1 while nothing is remembered. The desktop file keeps it
// across runs.
struct ChatWindowPlacement {
    int32_t x = -1;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t userColumnWidth = 0;
    int32_t inputHeight = 0;
    uint32_t minimized = 0;
};
extern ChatWindowPlacement g_ChatWindowPlacement;
// The window's geometry becomes the remembered one (its place before minimizing, when minimized).
void RememberChatPlacement(const CChatGump& window);

// Entry n of the "chat" string table of the current language; null when the table or the
// entry is missing.
const char16_t* GetChatString(int32_t n);
// The same as a string: empty when missing.
std::u16string ChatString(int32_t n);

// What message 0xB2 asks for, its strings already read (each at most 1023 characters).
void OnChatEvent(int32_t code, const char* language, const std::u16string& first,
                 const std::u16string& second);
// What message 0xB3 brings: a line of the kind into the message area of an open window.
void OnChatLine(const char* language, int32_t kind, const std::u16string& text);

// Sends 0xB3 with the client's language, the letter and the argument (cut at 2047 characters
// together) while a game connection exists; nothing otherwise.
void SendChatText(char16_t letter, const std::u16string& argument);
// Sends 0xB5 with the chat name (cut at 30 characters) while a game connection exists.
void SendOpenChatRequest(const std::u16string& name);

// The translation callback of the chat window: "name: text" into the message area named by
// list (2; other lists and a closed window show nothing).
void OnChatTranslated(int32_t list, int32_t ignored, const char16_t* name, const char16_t* text);

// The one chat name prompt that may be open, or null.
extern CLivePointer<CGump> g_ChatNamePrompt;
