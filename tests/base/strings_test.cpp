/*
 * Pins down the text, length and buffer size of the wide and narrow strings after each kind of
 * change. The growth tests run a list of steps on one string, each step starting from what the
 * previous one left, so the expected numbers depend on the order. Capacity counts the terminator
 * as well as the text. The other tests cover searching, prefixes, letter case and number ranges,
 * strings that have no buffer at all, and operations that read the very string they change.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

// The marker keeps a string without a buffer apart from one whose text is empty; both have length
// 0.
std::u16string TextOf(const CWideString& s) {
    return s.GetText() ? std::u16string(s.GetText()) : u"<none>";
}
std::string TextOf(const CNarrowString& s) {
    return s.GetText() ? std::string(s.GetText()) : "<none>";
}

template <typename String, typename Text> struct CGrowthStep {
    const char* what;
    std::function<void(String&)> operation;
    Text text;
    int32_t capacity;
};

template <typename String, typename Text>
void RunGrowthSteps(String& s, std::initializer_list<CGrowthStep<String, Text>> steps) {
    for (const auto& step : steps) {
        step.operation(s);
        EXPECT_EQ(TextOf(s), step.text) << step.what;
        // Without a buffer the expected text is the six-character marker, whose size says nothing
        // about the string, so the length is compared with 0.
        EXPECT_EQ(s.GetLength(), s.GetText() ? static_cast<int32_t>(step.text.size()) : 0) << step.what;
        EXPECT_EQ(s.GetCapacity(), step.capacity) << step.what;
    }
}

// When the buffer is too small it becomes just large enough: 3 characters need 4 places, and
// "-2147483648" with its 11 characters needs 12. Appending a zero character leaves the text alone
// but still takes a place, from 6 to 7. Shorter texts and null keep the buffer, so "xy" stays at
// 7, and "xyzzzz" then fits exactly with its terminator.
TEST(Strings, WideStringGrowsExactlyByOneCharacter) {
    using Step = CGrowthStep<CWideString, std::u16string>;
    CWideString s;
    RunGrowthSteps<CWideString, std::u16string>(
        s, {
               Step{"default", [](CWideString&) {}, u"", 1},
               Step{"append 3", [](CWideString& w) { w.Append(u"abc"); }, u"abc", 4},
               Step{"append char", [](CWideString& w) { w.AppendChar(u'd'); }, u"abcd", 5},
               Step{"append 1", [](CWideString& w) { w += u"e"; }, u"abcde", 6},
               Step{"append zero char", [](CWideString& w) { w.AppendChar(0); }, u"abcde", 7},
               Step{"assign shorter", [](CWideString& w) { w.Assign(u"xy"); }, u"xy", 7},
               Step{"append into room", [](CWideString& w) { w.Append(u"zzzz"); }, u"xyzzzz", 7},
               Step{"assign longer", [](CWideString& w) { w.Assign(u"0123456789"); }, u"0123456789", 11},
               Step{"assign number", [](CWideString& w) { w.AssignNumber(INT32_MIN); }, u"-2147483648", 12},
               Step{"append number", [](CWideString& w) { w.AppendNumber(-7); }, u"-2147483648-7", 14},
               Step{"assign null", [](CWideString& w) { w.Assign(static_cast<const char16_t*>(nullptr)); },
                    u"", 14},
               Step{"assign narrow", [](CWideString& w) { w.AssignNarrow("caf\xE9"); }, u"caf\u00e9", 14},
           });
    // A wide string made from 8-bit text holds exactly its text.
    CWideString narrow("abc");
    EXPECT_EQ(narrow.GetCapacity(), 4);
    EXPECT_EQ(TextOf(CWideString("\xE9")), u"\u00e9");
}

// A buffer that has to grow gets the new length plus 64: 3 + 64 = 67, then 100 + 64 = 164. Adding
// 63 characters makes 163, which with the terminator fills the 164 places exactly. One more
// character makes the length 164 and the capacity 228.
TEST(Strings, NarrowStringGrowsBySixtyFourBytes) {
    using Step = CGrowthStep<CNarrowString, std::string>;
    CNarrowString fromText("abc");
    RunGrowthSteps<CNarrowString, std::string>(
        fromText,
        {
            Step{"from 3 bytes", [](CNarrowString&) {}, "abc", 67},
            Step{"assign 100", [](CNarrowString& n) { n.Assign(std::string(100, 'x').c_str()); },
                 std::string(100, 'x'), 164},
            Step{"fill exactly", [](CNarrowString& n) { n.Append(std::string(63, 'y').c_str()); },
                 std::string(100, 'x') + std::string(63, 'y'), 164},
            Step{"one more", [](CNarrowString& n) { n += "z"; },
                 std::string(100, 'x') + std::string(63, 'y') + "z", 228},
            Step{"assign null", [](CNarrowString& n) { n.Assign(nullptr); }, "", 228},
            Step{"append number", [](CNarrowString& n) { n.AppendNumber(INT32_MIN); }, "-2147483648", 228},
        });
    // A default narrow string has no buffer, and neither an empty append nor a null assignment
    // creates one. The first real character does, with 1 + 64 = 65 places.
    CNarrowString empty;
    RunGrowthSteps<CNarrowString, std::string>(
        empty,
        {
            Step{"default", [](CNarrowString&) {}, "<none>", 0},
            Step{"append empty", [](CNarrowString& n) { EXPECT_EQ(n.Append(""), nullptr); }, "<none>", 0},
            Step{"assign null", [](CNarrowString& n) { n.Assign(nullptr); }, "<none>", 0},
            Step{"append 1", [](CNarrowString& n) { n.Append("x"); }, "x", 65},
        });
    EXPECT_EQ(TextOf(CNarrowString(nullptr)), "<none>");
    // The copy has to own its text: changing the source afterwards must not show in it.
    const CNarrowString copy(fromText);
    fromText.Assign("changed");
    EXPECT_EQ(TextOf(copy), "-2147483648");
}

TEST(Strings, WideStringWithoutBufferBehavesAsEmpty) {
    // The cast selects the constructor for wide text, since the class can be built from 8-bit text
    // too and a bare null would fit both.
    const CWideString none(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(none.GetText(), nullptr);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(*none.CharAt(0), 0);
    EXPECT_TRUE(none.EqualsNoCase(CWideString()));
    // Here a missing buffer differs from an empty text: an empty wide text does count as the start
    // of any narrow text, and any wide text starts with "", but without a buffer both tests fail.
    EXPECT_FALSE(none.StartsNarrowText("abc"));
    EXPECT_FALSE(none.StartsWithNarrow(""));
    // Starting from -1 shows that both results are written even when there is nothing to parse.
    int32_t first = -1, last = -1;
    none.ParseRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    CWideString after(u"old");
    none.GetTextAfter(after, u':');
    EXPECT_EQ(TextOf(after), u"");
    EXPECT_EQ(TextOf(none.Concat(CWideString(u"tail"))), u"tail");

    // The copy of a string without a buffer has none either, and the empty appends and case
    // changes below must not create one.
    CWideString copy(none);
    EXPECT_EQ(copy.GetText(), nullptr);
    EXPECT_EQ(copy.Append(u""), nullptr);
    EXPECT_EQ(copy.Append(nullptr), nullptr);
    EXPECT_FALSE(copy.RemoveTrailingChar(0));
    copy.ToUpper().ToLower().CapitalizeWords();
    EXPECT_EQ(copy.GetText(), nullptr);

    // Assigning a string without buffer empties the text but keeps the buffer.
    CWideString text(u"something");
    // "something" took 9 + 1 = 10 places, and they remain after the text is emptied.
    text = none;
    EXPECT_EQ(TextOf(text), u"");
    EXPECT_EQ(text.GetCapacity(), 10);

    CWideString grows(none);
    grows.AppendChar(u'x');
    EXPECT_EQ(TextOf(grows), u"x");
    EXPECT_EQ(grows.GetCapacity(), 2);
    CWideString prepended(none);
    prepended.Prepend(CWideString(u"front"));
    EXPECT_EQ(TextOf(prepended), u"front");

    CWideString moved(u"moved");
    const CWideString target(std::move(moved));
    EXPECT_EQ(TextOf(target), u"moved");
}

// At or past the length CharAt returns the address of one common zero, not the string's own
// terminator, so any index can be read through the result.
TEST(Strings, CharAtPastTheEndGivesTheSharedZero) {
    const CWideString s(u"abc");
    EXPECT_EQ(*s.CharAt(2), u'c');
    const char16_t* pastEnd = s.CharAt(3);
    EXPECT_EQ(*pastEnd, 0);
    EXPECT_EQ(s.CharAt(UINT32_MAX), pastEnd);
    EXPECT_NE(pastEnd, s.GetText() + 3);
}

TEST(Strings, ConcatResultsStayIndependent) {
    const CWideString head(u"head");
    // Both results are alive at the same time; if they shared a buffer, the second call would
    // change the text of the first.
    const CWideString first = head.Concat(CWideString(u"-one"));
    const CWideString second = head.Concat(CWideString(u"-two"));
    EXPECT_EQ(TextOf(first), u"head-one");
    EXPECT_EQ(TextOf(second), u"head-two");
    EXPECT_EQ(TextOf(head), u"head");
    EXPECT_EQ(TextOf(head.Concat(CWideString(static_cast<const char16_t*>(nullptr)))), u"head");
}

TEST(Strings, PrependGrowsByTheLargerOfStepAndAddition) {
    CWideString s(u"world"); // capacity 6
    s.Prepend(CWideString(u"hello "));
    EXPECT_EQ(TextOf(s), u"hello world");
    EXPECT_EQ(s.GetCapacity(), 12); // 6 + 6

    CWideString roomy(u"0123456789012345678"); // capacity 20
    roomy.Assign(u"ab");
    roomy.Prepend(CWideString(u"xy")); // 2 + 2 < 20: the size stays
    EXPECT_EQ(TextOf(roomy), u"xyab");
    EXPECT_EQ(roomy.GetCapacity(), 20);

    // The string is its own argument. It needs 4 + 4 + 1 = 9 of its 20 places, so the text is
    // shifted within the buffer it is read from.
    roomy.Prepend(roomy);
    EXPECT_EQ(TextOf(roomy), u"xyabxyab");
}

TEST(Strings, OwnTextCanBeAppendedAndAssigned) {
    CWideString grown(u"ab");
    grown += grown; // reallocates while reading its own text
    EXPECT_EQ(TextOf(grown), u"abab");
    CWideString roomy(u"0123456789");
    roomy.Assign(u"ab");
    roomy += roomy; // in place
    EXPECT_EQ(TextOf(roomy), u"abab");
    // The source starts inside the destination buffer: from place 1 of "abab" the text "bab" moves
    // down by one, so the copy overlaps.
    roomy.Assign(roomy.CharAt(1));
    EXPECT_EQ(TextOf(roomy), u"bab");
    const CWideString& itself = roomy; // assigned to itself, by another name
    roomy = itself;
    EXPECT_EQ(TextOf(roomy), u"bab");

    CNarrowString narrow("ab");
    // The argument is a bare pointer into the string's own buffer, so the string must cope with
    // its source changing while it appends.
    narrow += narrow.GetText();
    EXPECT_EQ(TextOf(narrow), "abab");
}

// Reading starts after the bracket and multiplies by ten for each character up to the dash. In
// "[5]" the closing bracket is 93 - 48 = 45, so 5 * 10 + 45 = 95. The eleven nines wrap modulo
// 2^32: 99999999999 - 23 * 4294967296 = 1215752191. A part that is not there gives 0.
TEST(Strings, ParseRangeReadsBracketsWithoutDigitCheck) {
    struct Case {
        const char16_t* text;
        int32_t first;
        int32_t last;
    };
    const Case cases[] = {
        {u"[12-34]", 12, 34}, {u"Volume [0-127] steps", 0, 127},
        {u"no range", 0, 0},  {u"[5]", 95, 0}, // ']' is accumulated as a digit
        {u"[-4]", 0, 4},      {u"[7-", 7, 0},
        {u"[", 0, 0},         {u"[99999999999-1]", 1215752191, 1}, // wraps without undefined behaviour
    };
    for (const Case& c : cases) {
        int32_t first = -1, last = -1;
        CWideString(c.text).ParseRange(first, last);
        EXPECT_EQ(first, c.first) << testing::PrintToString(std::u16string(c.text));
        EXPECT_EQ(last, c.last) << testing::PrintToString(std::u16string(c.text));
    }
}

TEST(Strings, TextAfterAndTrailingCharacter) {
    struct Case {
        const char16_t* text;
        char16_t c;
        std::u16string after;
    };
    // The search stops at the first match, so "a:b:c" gives "b:c". A separator of zero does not
    // match the terminator and gives an empty text, just like one that is absent.
    const Case cases[] = {
        {u"a:b:c", u':', u"b:c"},
        {u"abc", u':', u""},
        {u"abc:", u':', u""},
        {u"a:b", 0, u""},
    };
    for (const Case& c : cases) {
        // The old content shows that the output is replaced even when nothing is found.
        CWideString out(u"stale");
        CWideString(c.text).GetTextAfter(out, c.c);
        EXPECT_EQ(TextOf(out), c.after) << testing::PrintToString(std::u16string(c.text));
    }
    // Source and output are the same string, so the tail has to be taken before the old text is
    // lost.
    CWideString self(u"key=value");
    self.GetTextAfter(self, u'=');
    EXPECT_EQ(TextOf(self), u"value");

    CWideString percent(u"50%");
    EXPECT_TRUE(percent.RemoveTrailingChar(u'%'));
    EXPECT_EQ(TextOf(percent), u"50");
    EXPECT_EQ(percent.GetLength(), 2);
    // The text now ends in a digit, so a second call finds no percent sign and reports false.
    EXPECT_FALSE(percent.RemoveTrailingChar(u'%'));
    EXPECT_FALSE(CWideString().RemoveTrailingChar(u'%'));
}

TEST(Strings, PrefixTestsAgainstNarrowText) {
    struct Case {
        const char16_t* wide;
        const char* narrow;
        bool wideIsPrefix;   // StartsNarrowText
        bool narrowIsPrefix; // StartsWithNarrow
    };
    // Equal texts are prefixes of each other, and letter case counts. The byte 0xE9 has to match
    // U+00E9; taken as a signed char it would be negative and match nothing.
    const Case cases[] = {
        {u"Frame", "FrameSkipping", true, false},
        {u"", "FrameSkipping", true, false},
        {u"FrameSkippingX", "FrameSkipping", false, true},
        {u"FrameSkipping", "FrameSkipping", true, true},
        {u"frame", "Frame", false, false},
        {u"\u00e9t\u00e9", "\xE9", false, true}, // bytes compare unsigned
        {u"\u00e9", "\xE9t", true, false},
        {u"abc", "", false, true},
    };
    for (const Case& c : cases) {
        const CWideString wide(c.wide);
        EXPECT_EQ(wide.StartsNarrowText(c.narrow), c.wideIsPrefix)
            << testing::PrintToString(std::u16string(c.wide)) << " / " << c.narrow;
        EXPECT_EQ(wide.StartsWithNarrow(c.narrow), c.narrowIsPrefix)
            << testing::PrintToString(std::u16string(c.wide)) << " / " << c.narrow;
    }
}

TEST(Strings, CaseOperationsChangeOnlyAsciiLetters) {
    struct Case {
        const char16_t* text;
        std::u16string capitalized;
        std::u16string upper;
    };
    // A word begins at the start of the text or after a space, a dash or a line break. In the
    // second case the accented letter takes the word's first place, so the "a" behind it stays
    // small, while ToUpper still changes it.
    const Case cases[] = {
        {u"north-east road\nend", u"North-East Road\nEnd", u"NORTH-EAST ROAD\nEND"},
        {u"  x-\u00e9a", u"  X-\u00e9a", u"  X-\u00e9A"},
        {u"--a b", u"--A B", u"--A B"},
    };
    for (const Case& c : cases) {
        CWideString s(c.text);
        EXPECT_EQ(TextOf(s.CapitalizeWords()), c.capitalized);
        EXPECT_EQ(TextOf(CWideString(c.text).ToUpper()), c.upper);
        // Lowering the upper-case form must give the same text as lowering the original, so
        // ToUpper loses nothing but case.
        EXPECT_EQ(TextOf(CWideString(c.upper.c_str()).ToLower()), TextOf(CWideString(c.text).ToLower()));
    }
    EXPECT_TRUE(CWideString(u"Hello").EqualsNoCase(CWideString(u"hELLO")));
    // Comparison without case folds ASCII letters only, so the capital and small accented e remain
    // different.
    EXPECT_TRUE(CWideString(u"\u00c9").DiffersNoCase(CWideString(u"\u00e9")));
}

} // namespace
