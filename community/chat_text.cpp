/*
 * Builds chat event lines from table entries and turns typed lines into command letters. The two
 * jobs share only the line limit and no changing state; the caller supplies the command words
 * through a callback, so the table holds just entry numbers and letters.
 */
#include "community/chat_text.h"

#include <algorithm>

// The record with letter 0 ends the search and must stay last. Several entries may share a letter,
// as 89, 92 and 93 do.
const ChatCommandRecord g_ChatCommandTable[29] = {
    {65, u'b'}, {66, u'c'}, {67, u'd'}, {68, u'e'}, {69, u'f'}, {70, u'g'}, {71, u'h'}, {72, u'i'},
    {73, u'j'}, {74, u'k'}, {75, u'l'}, {76, u'm'}, {77, u'n'}, {78, u'o'}, {79, u'p'}, {80, u'q'},
    {81, u'r'}, {82, u's'}, {83, u't'}, {84, u'u'}, {85, u'v'}, {86, u'w'}, {87, u'x'}, {88, u'y'},
    {89, u'z'}, {92, u'z'}, {93, u'z'}, {90, u'A'}, {0, 0},
};

namespace {

char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

// With the entry "%1: %2", the name "Ann" and the text "hi", the result is "Ann: hi" with first 0
// and last 2. An empty name gives a last one below first.
std::u16string FormatChatEventText(const char16_t* entry, const std::u16string& name,
                                   const std::u16string& text, int32_t& first, int32_t& last) {
    first = last = -1;
    std::u16string out;
    if (!entry) return out;
    for (const char16_t* p = entry; *p && out.size() < kChatLineLimit; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        const char16_t next = p[1];
        if (next == u'1') {
            first = static_cast<int32_t>(out.size());
            last = first + static_cast<int32_t>(name.size()) - 1;
            out += name;
        } else {
            out += text;
        }
        if (next == 0) break;
        ++p; // the character after "%" is consumed
    }
    // An inserted name or text can pass the limit in one step, so the line is cut here and the
    // name's range is then shortened, or dropped if the name began beyond the cut.
    if (out.size() > kChatLineLimit) out.resize(kChatLineLimit);
    if (first >= static_cast<int32_t>(out.size())) first = last = -1;
    if (last >= static_cast<int32_t>(out.size())) last = static_cast<int32_t>(out.size()) - 1;
    return out;
}

ChatCommand MatchChatCommand(const std::u16string& line,
                             const std::function<const char16_t*(int32_t)>& words) {
    ChatCommand command{u'a', line};
    for (const ChatCommandRecord* record = g_ChatCommandTable; record->letter; ++record) {
        const char16_t* word = words ? words(record->entry) : nullptr;
        if (!word || !word[0]) continue; // an empty word would match every line
        // A word of one character would leave nothing to compare and is skipped. The word "/ignore
        // " compares seven characters, so "/ignore Bob" gives the argument "Bob". No word boundary
        // is needed, so where one word begins another, the earlier record wins.
        const size_t n = std::char_traits<char16_t>::length(word) - 1;
        if (n == 0 || line.size() < n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = LowerAscii(line[i]) == LowerAscii(word[i]);
        if (!same) continue;
        command.letter = record->letter;
        command.argument = line.substr(n);
        if (!command.argument.empty() && command.argument[0] == u' ') command.argument.erase(0, 1);
        if (command.argument.size() > kChatLineLimit - 1) command.argument.resize(kChatLineLimit - 1);
        return command;
    }
    if (command.argument.size() > kChatLineLimit - 1) command.argument.resize(kChatLineLimit - 1);
    return command;
}
