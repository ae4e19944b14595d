/*
 * Fixes the behaviour of the helpers for zero-terminated UTF-16 text: comparing, bounded copying
 * and appending, widening and narrowing, and turning integers into text and back. Most cases are
 * tables of input and expected result, and random integers are also formatted and parsed again.
 * Only the space-width test touches shared state, the message box hook and the stored width, and
 * it puts both back at its end.
 */
#include "base/text_utf16.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(TextUtf16, CompareOrdersUnsignedAndFoldsOnlyAsciiLetters) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int32_t exact;
        int32_t noCase;
    };
    // The underscore, 0x5F, lies between the capitals and the small letters: it follows A (0x41)
    // in the exact order but precedes a (0x61) once A is folded. Folding upwards would give 1 in
    // both columns.
    const Case cases[] = {
        {u"A", u"\u00e9", -1, -1},      // unsigned: 0x41 before 0xE9
        {u"\uffff", u"\u0001", 1, 1},   // no sign trouble at the top
        {u"ab", u"abc", -1, -1},        // a proper prefix orders first
        {u"abc", u"ab", 1, 1},          //
        {u"ABC", u"abc", -1, 0},        //
        {u"\u00c9", u"\u00e9", -1, -1}, // Latin-1 letters are not folded
        {u"_", u"A", 1, -1},            // A-Z fold down to a-z, not the other way
        {u"", u"", 0, 0},               //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareWideText(c.a, c.b), c.exact) << testing::PrintToString(std::u16string(c.a));
        EXPECT_EQ(CompareWideTextNoCase(c.a, c.b), c.noCase) << testing::PrintToString(std::u16string(c.a));
    }
    EXPECT_EQ(CompareWideTextNoCaseN(u"abcX", u"ABCy", 3), 0);
    // The fourth pair decides: X folds to x, which comes before y.
    EXPECT_EQ(CompareWideTextNoCaseN(u"abcX", u"ABCy", 4), -1);
    EXPECT_EQ(CompareWideTextNoCaseN(u"a", u"b", 0), 0);
    EXPECT_EQ(CompareWideTextNoCaseN(u"ab", u"AB", 100), 0); // stops at the terminator
}

// Buffers are exactly as large as the call may use, so the sanitizer sees any
// write past the permitted size.
TEST(TextUtf16, BoundedCopyAndAppendStayInsideTheBuffer) {
    struct Case {
        std::u16string initial;
        const char16_t* source;
        int32_t n;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"ab", u"cde", 4, u"abc"},   // n counts the terminator
        {u"abcdef", u"x", 4, u"abc"}, // an existing longer text is cut
        {u"", u"xyz", 1, u""},        //
        {u"ab", u"", 4, u"ab"},       //
        {u"ab", u"c", 8, u"abc"},     //
    };
    for (const Case& c : cases) {
        // The buffer must also hold the initial text, so abcdef gets 7 units although n is 4. The
        // non-zero filling keeps a forgotten terminator from passing unnoticed.
        std::vector<char16_t> buffer(std::max<size_t>(c.n, c.initial.size() + 1), 0x5555);
        std::copy(c.initial.c_str(), c.initial.c_str() + c.initial.size() + 1, buffer.begin());
        AppendWideTextN(buffer.data(), c.source, c.n);
        EXPECT_EQ(std::u16string(buffer.data()), c.expected)
            << testing::PrintToString(c.initial) << "+" << testing::PrintToString(std::u16string(c.source));
    }
    // An unterminated destination is cut inside n, never scanned beyond it.
    std::vector<char16_t> full(3, u'z');
    // With n 3 the terminator has to go to index 2, so the last z is lost and no room is left for
    // the a.
    AppendWideTextN(full.data(), u"a", 3);
    EXPECT_EQ(std::u16string(full.data()), u"zz");

    std::vector<char16_t> copy(3, 0x5555);
    // Here n counts the copied units without the terminator, unlike in AppendWideTextN: n 2 writes
    // three units and needs all of this buffer.
    CopyWideTextN(copy.data(), u"abcdef", 2);
    EXPECT_EQ(std::u16string(copy.data()), u"ab");
    // A null on either side makes the call do nothing, so the earlier ab must still be there.
    CopyWideTextN(nullptr, u"abc", 2);
    CopyWideTextN(copy.data(), nullptr, 2);
    EXPECT_EQ(std::u16string(copy.data()), u"ab");

    std::vector<char16_t> widened(3, 0x5555);
    WidenTextN(widened.data(), "xyz", 2);
    EXPECT_EQ(std::u16string(widened.data()), u"xy");
}

TEST(TextUtf16, WidenAndNarrowTreatBytesAsUnsigned) {
    char16_t wide[8] = u"a";
    // A signed char would be sign-extended, turning 0xE9 into 0xFFE9.
    AppendNarrowToWide(wide, "\xE9\xFF");
    EXPECT_EQ(std::u16string(wide), u"a\u00e9\u00ff");

    const char16_t mixed[] = {0x4E2D, u'A', 0x01E9, 0x00E9, 0};
    char low[8];
    NarrowText(low, mixed);
    // Narrowing keeps the low byte, so 0x4E2D becomes 0x2D, and 0x01E9 and 0x00E9 both end as
    // 0xE9. The literal is split because the A would otherwise be read as another hex digit.
    EXPECT_EQ(std::string(low), "\x2D"
                                "A\xE9\xE9");
    char ascii[8];
    // Units beyond ASCII are dropped here, not cut down to a byte.
    NarrowTextAscii(ascii, mixed);
    EXPECT_EQ(std::string(ascii), "A");
}

TEST(TextUtf16, ParsesSignsDigitsAndWraps) {
    struct Case {
        const char16_t* text;
        int32_t value;
    };
    // Parsing stops at the first character that is neither sign nor digit, a leading space
    // included. Digits gather across a sign: 12-3 collects 123 and flips it once. Overflow wraps
    // modulo 2^32, so 4294967297 gives 1.
    const Case decimal[] = {
        {u"-12", -12},
        {u"+12", 12},
        {u"5x7", 5},
        {u"12-3", -123}, // '-' flips the sign wherever it stands
        {u"--5", 5},
        {u"", 0},
        {u" 5", 0},
        {u"2147483647", INT32_MAX},
        {u"2147483648", INT32_MIN},
        {u"-2147483648", INT32_MIN},
        {u"4294967297", 1},
    };
    for (const Case& c : decimal)
        EXPECT_EQ(ParseWideInt(c.text), c.value) << testing::PrintToString(std::u16string(c.text));
    EXPECT_EQ(ParseWideInt(nullptr), 0);

    const Case hex[] = {
        {u"ff", 255}, {u"FF", 255}, {u"7fffffff", INT32_MAX}, {u"ffffffff", -1}, {u"-1A", -26}, {u"g1", 0},
    };
    for (const Case& c : hex)
        EXPECT_EQ(ParseWideHex(c.text), c.value) << testing::PrintToString(std::u16string(c.text));
}

TEST(TextUtf16, FormatsAndParsesBackEveryKindOfValue) {
    struct Case {
        int32_t value;
        int32_t radix;
        const char16_t* text;
    };
    // A negative value is written as a minus and its magnitude in any radix, and radix 0 counts as
    // decimal. The longest result, INT32_MIN in binary, takes 34 units with sign and terminator.
    const Case cases[] = {
        {0, 10, u"0"},
        {-7, 10, u"-7"},
        {INT32_MAX, 10, u"2147483647"},
        {INT32_MIN, 10, u"-2147483648"},
        {255, 16, u"ff"},
        {5, 2, u"101"},
        {-35, 36, u"-z"},
        {42, 0, u"42"},
        {INT32_MIN, 2, u"-10000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        char16_t text[40];
        EXPECT_EQ(FormatWideInt(c.value, text, c.radix), text);
        EXPECT_EQ(std::u16string(text), c.text);
    }
    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i) {
        const auto value = static_cast<int32_t>(random());
        // Twelve units are exactly enough for -2147483648 and its terminator.
        char16_t text[12];
        EXPECT_EQ(ParseWideInt(FormatWideInt(value, text, 10)), value);
    }
}

TEST(TextUtf16, UnreasonableSpaceWidthIsReportedAndStored) {
    std::vector<std::string> boxes;
    // The hook stands in for the real box and writes to the local vector by reference, so it must
    // be removed before the vector goes out of scope.
    platform::SetMessageBoxHook([&](const std::string& text, const std::string& caption,
                                    platform::MessageBoxButtons, platform::MessageBoxIcon) {
        boxes.push_back(caption + "|" + text);
        return platform::MessageBoxResult::Ok;
    });
    const int32_t saved = GetSpaceWidth();
    // 1 and 20 are the accepted limits, 0 and 21 their nearest neighbours outside. A refused width
    // is stored all the same.
    for (int32_t width : {1, 20, 0, 21, -5}) {
        boxes.clear();
        SetSpaceWidth(width);
        EXPECT_EQ(GetSpaceWidth(), width);
        const bool unreasonable = width < 1 || width > 20;
        EXPECT_EQ(boxes, unreasonable ? std::vector<std::string>{"|Unreasonable width of space character."}
                                      : std::vector<std::string>{})
            << width;
    }
    platform::SetMessageBoxHook(nullptr);
    SetSpaceWidth(saved);
}

} // namespace
