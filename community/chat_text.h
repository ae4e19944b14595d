// The texts of conference chat: event lines built from the chat table's entries, and typed
// lines turned into command letters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Every line built for the message area is cut to this many characters.
inline constexpr size_t kChatLineLimit = 2047;
// Strings read from the server's chat messages are cut to this many characters.
inline constexpr size_t kChatStringLimit = 1023;

// The chat entry copied character by character: "%1" inserts the name and records its range
// (first, last; -1, -1 without "%1"), "%" with any other character or the end inserts the
// text. The entry is never used as a format. A null entry gives an empty line.
std::u16string FormatChatEventText(const char16_t* entry, const std::u16string& name,
                                   const std::u16string& text, int32_t& first, int32_t& last);

struct ChatCommand {
    char16_t letter = u'a';
    std::u16string argument;
};

// The chat string numbers of the command words and their letters, in the order they are tried.
struct ChatCommandRecord {
    int32_t entry;
    char16_t letter;
};
extern const ChatCommandRecord g_ChatCommandTable[29];

// A typed line's command: the first record whose word (less its last character) starts the line,
// ignoring ASCII case, gives the letter, and the argument is the rest less one space; otherwise
// 'a' and the whole line. words(n) gives chat entry n, or null when it is missing; a missing or
// empty word matches nothing.
ChatCommand MatchChatCommand(const std::u16string& line,
                             const std::function<const char16_t*(int32_t)>& words);
