/*
 * Checks how single UTF-16 units fold to lower case and how the search that ignores case finds the
 * first match. Hand-written tables fix the folding, the returned index and the limit on pattern
 * length. The random test compares the search with a plain scan that folds through
 * FoldWideCharCase too, so a folding error common to both shows only in the tables.
 */
#include "base/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(TextSearch, FoldsOnlyRealCasePairs) {
    struct Case {
        char16_t from;
        char16_t to;
    };
    // Capitals are even at 0x100 and 0x14A but odd from 0x139 to 0x147 and again at 0x179, because
    // units without a partner, such as 0x138 and 0x149, shift the pairs by one. Just setting the
    // low bit would turn 0x13A into 0x13B.
    const Case cases[] = {
        {0x82, 0xE9},   {0x80, 0xE7},   {0x8E, 0xE4},   {0x90, 0xEB}, // code-page 437 letters, then folded
        {0x41, 0x61},   {0x5A, 0x7A},   {0x61, 0x61},   {0xC0, 0xE0},   {0xDD, 0xFD},     {0xDE, 0xDE},
        {0xD7, 0xD7},   {0xF7, 0xF7}, // multiplication and division signs
        {0x100, 0x101}, {0x101, 0x101}, {0x137, 0x137}, {0x138, 0x138}, {0x139, 0x13A},   {0x13A, 0x13A},
        {0x147, 0x148}, {0x148, 0x148}, {0x149, 0x149}, {0x14A, 0x14B}, {0x176, 0x177},   {0x177, 0x177},
        {0x179, 0x17A}, {0x17A, 0x17A}, {0x17D, 0x17E}, {0x17E, 0x17E}, {0x4E00, 0x4E00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(FoldWideCharCase(c.from)), c.to) << std::hex << static_cast<int>(c.from);
}

TEST(TextSearch, FindsFirstOccurrenceOfFoldedPattern) {
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        int32_t index;
    };
    // Too long a shift loses a match among repeats: aab fails at index 2 of aaab, and moving on by
    // two would skip the answer 1.
    const Case cases[] = {
        {u"cbc", u"aabcbc", 3},   // first and last characters equal
        {u"ABC", u"xxabc", 2},    //
        {u"abcd", u"abc", -1},    // longer than the text
        {u"", u"abc", 0},         //
        {u"", u"", 0},            //
        {u"a", u"", -1},          //
        {u"abc", u"abc", 0},      //
        {u"abc", u"ababc", 2},    //
        {u"aab", u"aaab", 1},     //
        {u"abab", u"abaabab", 3}, //
        {u"needle", u"a haystack with a NEEDLE in it", 18},
        {u"\u00c9cole", u"l'\u00e9cole", 2},     // Latin-1 capital against small
        {u"\u0082t\u0082", u"\u00c9T\u00c9", 0}, // code-page 437 spelling against Latin-1
        {u"\u00d7", u"\u00f7", -1},              // not a case pair
        {u"\u013a", u"x\u0139", 1},              // small l with acute finds its capital
        {u"\u013a", u"\u013b", -1},              // but not the next letter's capital
        {u"\u017e", u"\u017d", 0},               //
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchWideTextNoCase(c.pattern, c.text), c.index)
            << testing::PrintToString(std::u16string(c.pattern)) << " in "
            << testing::PrintToString(std::u16string(c.text));
}

TEST(TextSearch, RefusesPatternLongerThanItsTables) {
    const std::u16string text(300, u'a');
    const std::u16string longest(kMaxSearchPatternLength, u'A');
    EXPECT_EQ(SearchWideTextNoCase(longest.c_str(), text.c_str()), 0);
    const std::u16string tooLong(kMaxSearchPatternLength + 1, u'A');
    EXPECT_EQ(SearchWideTextNoCase(tooLong.c_str(), text.c_str()), -1);
    // The doubled text starts with the pattern, so -1 can come only from the refusal, not from a
    // short text.
    const std::u16string huge(5000, u'a');
    EXPECT_EQ(SearchWideTextNoCase(huge.c_str(), (huge + huge).c_str()), -1);
}

// The shift tables are easy to get subtly wrong; compare with a plain search
// over small alphabets, where repeats and near-matches are common.
TEST(TextSearch, AgreesWithPlainSearchOnRandomTexts) {
    // Order matters, as a round draws from a prefix of this list: with two letters, a and A,
    // everything folds alike and a pattern that fits matches at 0.
    const char16_t alphabet[] = {u'a', u'A', u'b', u'B', u'c', 0x139, 0x13A, 0x82, 0xE9};
    std::mt19937 random(1234);
    auto randomText = [&](size_t length, size_t letters) {
        std::u16string text;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % letters];
        return text;
    };
    auto plainSearch = [](const std::u16string& pattern, const std::u16string& text) -> int32_t {
        for (size_t start = 0; start + pattern.size() <= text.size(); ++start) {
            size_t i = 0;
            while (i < pattern.size() && FoldWideCharCase(pattern[i]) == FoldWideCharCase(text[start + i]))
                ++i;
            if (i == pattern.size()) return static_cast<int32_t>(start);
        }
        return -1;
    };
    for (int round = 0; round < 3000; ++round) {
        const size_t letters = 2 + random() % (std::size(alphabet) - 1);
        // One round in fifty takes 60 to 100 units, so kMaxSearchPatternLength must be at least
        // 100 or planted patterns would be refused.
        const size_t patternLength = round % 50 == 0 ? 60 + random() % 41 : 1 + random() % 8;
        const std::u16string pattern = randomText(patternLength, letters);
        std::u16string text = randomText(random() % 200, letters);
        // An empty text is skipped because the modulo would divide by zero. The scan still
        // supplies the expected index, as another match may come before the planted one.
        if (round % 3 == 0 && !text.empty()) // plant the pattern so long patterns match too
            text.insert(random() % text.size(), pattern);
        ASSERT_EQ(SearchWideTextNoCase(pattern.c_str(), text.c_str()), plainSearch(pattern, text))
            << "round " << round;
    }
}

} // namespace
