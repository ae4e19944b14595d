// Chat texts: event lines from chat entries with "%1" ranges and other escapes, lines cut at
// 2047 characters, and typed lines turned into command letters (no command word, a word in
// another case, missing and empty words).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "community/chat_text.h"

namespace chat_text_test {
namespace {

TEST(ChatText, EventLines) {
    const struct {
        const char16_t* entry;
        std::u16string line;
        int32_t first, last;
    } cases[] = {
        {u"%1 has joined the conference.", u"Wren has joined the conference.", 0, 3},
        {u"You are in %1: %2", u"You are in Wren: the mill", 11, 14},
        {u"%s %d %n", u"the mill the mill the mill", -1, -1}, // never a format
        {u"ends with %", u"ends with the mill", -1, -1},
        {u"%1 and %1", u"Wren and Wren", 9, 12}, // the second range wins
        {u"plain", u"plain", -1, -1},
        {nullptr, u"", -1, -1},
    };
    for (const auto& c : cases) {
        int32_t first = 0, last = 0;
        EXPECT_EQ(FormatChatEventText(c.entry, u"Wren", u"the mill", first, last), c.line);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
    int32_t first = 0, last = 0;
    const std::u16string longText(3000, u'x');
    EXPECT_EQ(FormatChatEventText(u"%2", u"", longText, first, last).size(), kChatLineLimit);
    const std::u16string line = FormatChatEventText(u"%2 %1", u"Wren", longText, first, last);
    EXPECT_EQ(line.size(), kChatLineLimit);
    EXPECT_EQ(first, -1); // the name fell behind the cut
}

TEST(ChatText, TypedLines) {
    std::map<int32_t, std::u16string> table = {{65, u"/msg "}, {66, u"/conf "}, {90, u"/away "}};
    const auto words = [&](int32_t n) -> const char16_t* {
        const auto it = table.find(n);
        return it == table.end() ? nullptr : it->second.c_str();
    };
    const struct {
        std::u16string line;
        char16_t letter;
        std::u16string argument;
    } cases[] = {
        {u"xyz", u'a', u"xyz"}, {u"/MSG Wren hello", u'b', u"Wren hello"},
        {u"/msg", u'b', u""},   {u"/conf  two", u'c', u" two"}, // one space goes
        {u"/away", u'A', u""},  {u"", u'a', u""},
    };
    for (const auto& c : cases) {
        const ChatCommand command = MatchChatCommand(c.line, words);
        EXPECT_EQ(command.letter, c.letter);
        EXPECT_EQ(command.argument, c.argument);
    }
    // Empty or one-character words would match every line: they match nothing.
    table[65] = u"";
    table[66] = u"x";
    EXPECT_EQ(MatchChatCommand(u"hello", words).letter, u'a');
    EXPECT_EQ(MatchChatCommand(u"hello", nullptr).letter, u'a');
}

} // namespace
} // namespace chat_text_test
