// Seeded random markup: tags, attributes, quotes, escapes and stray characters, mutated and
// cut anywhere, through the parser, Measure, Draw, the caret mapping and the link resolver
// under every document flag. Each text lies in a buffer of exactly its length and each picture
// in a buffer of exactly its size, so the sanitizers catch any access past them; the counts
// stay within their limits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gump/html_document.h"
#include "support/art_fixtures.h"

namespace {

// A fixed seed gives the same documents on each run of one build, so a failing round comes back
// when the test is run again.
constexpr uint32_t kFuzzSeed = 0x7E47B0D1;

// Many pieces are only part of a tag, so the order of the draws decides whether the markup is well
// formed: "<DIV ALIGN=" followed by "RIGHT>" makes a whole tag, while the same piece followed by
// "word " leaves it open.
const char16_t* const kPieces[] = {
    u"<B>",         u"</B>",
    u"<I>",         u"</I>",
    u"<U>",         u"<CENTER>",
    u"</CENTER>",   u"<DIV ALIGN=",
    u"RIGHT>",      u"</DIV>",
    u"<P>",         u"</P>",
    u"<BQ>",        u"</BQ>",
    u"<BR>",        u"<BASEFONT SIZE=",
    u"COLOR=#",     u"<H1>",
    u"</H3>",       u"<A HREF=\"",
    u"<A NAME=\"",  u"\">",
    u"</A>",        u"<A INT HREF=\"?Topic",
    u"\\",          u"\"",
    u"<",           u">",
    u"/",           u"#",
    u"<BODY TEXT=", u"LEFTMARGIN=",
    u"<TITLE>",     u"</TITLE>",
    u"</BODY>",     u"<SMALL>",
    u"<BIG>",       u"<EM>",
    u"<STRONG>",    u"word ",
    u"a",           u" ",
    u"\n",          u"99999999999",
    u"-7",          u"\u4E2D\u6587",
    u"\uFFFF",      u"http://x/\u00E9",
};

// Joins 0 to 120 draws, so an empty document is possible. About one draw in ten is a single random
// code unit, which may be half of a surrogate pair.
std::u16string RandomMarkup(std::mt19937& random) {
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    // Units start at 1 because a zero would end the text early for a constructor that is given
    // only a pointer.
    std::uniform_int_distribution<int> count(0, 120), unit(1, 0xFFFF), style(0, 9);
    std::u16string text;
    const int pieces = count(random);
    for (int n = 0; n < pieces; ++n) {
        if (style(random) == 0)
            text.push_back(static_cast<char16_t>(unit(random)));
        else
            text += kPieces[piece(random)];
    }
    return text;
}

// Flags of documents and gumps, singly and together.
int32_t RandomFlags(std::mt19937& random) {
    static const int32_t kFlags[] = {0x1,   0x2,   0x8,   0x10,   0x20,   0x40,
                                     0x100, 0x400, 0x800, 0x1000, 0x4000, 0x8000};
    int32_t flags = 0;
    // Each flag has one chance in four, so about 3% of the documents (0.75 to the 12th power) have
    // none set.
    for (int32_t flag : kFlags)
        if (random() % 4 == 0) flags |= flag;
    return flags;
}

class HtmlFuzz : public ::testing::Test {
protected:
    void SetUp() override { InstallSyntheticFonts(); }
    void TearDown() override {
        RemoveSyntheticFonts();
        ResetWebHistory();
    }
};

TEST_F(HtmlFuzz, RandomMarkupStaysInsideItsBuffersAndLimits) {
    std::mt19937 random(kFuzzSeed);
    for (int32_t round = 0; round < 1500; ++round) {
        const std::u16string markup = RandomMarkup(random);
        // Exactly the text and its terminator.
        std::vector<char16_t> exact(markup.begin(), markup.end());
        exact.push_back(0);
        const int32_t flags = RandomFlags(random);
        CHtmlDocument document(exact.data(), flags, 0x7FFF);
        ASSERT_LE(document.RunCount(), kHtmlRunLimit);
        ASSERT_LE(document.LinkCount(), kHtmlLinkLimit);
        ASSERT_LE(static_cast<int32_t>(document.Title().size()), kHtmlTitleLimit);
        ASSERT_GE(document.m_LeftMargin, 0);
        ASSERT_LE(document.m_LeftMargin, kHtmlMarginLimit);

        // Both sizes are at least 1, so the picture is never empty.
        const int32_t width = 1 + static_cast<int32_t>(random() % 160);
        const int32_t height = 1 + static_cast<int32_t>(random() % 120);
        int32_t widest = 0, measured = 0;
        document.Measure(width, widest, measured);
        std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
        // The casts come before the subtractions because the generator's results are unsigned and
        // would wrap instead of going negative. The clip can reach outside the picture or be
        // inverted: at width 1 its right edge is -9 to 10 while its left edge may be 14.
        const Rect clip{static_cast<int32_t>(random() % 20) - 5, static_cast<int32_t>(random() % 20) - 5,
                        width + static_cast<int32_t>(random() % 20) - 10,
                        height + static_cast<int32_t>(random() % 20) - 10};
        // Scroll runs from -50 to 149, and caret and anchor from -5 to 74, so they also fall
        // before the start and past the end of short texts.
        const int32_t scroll = static_cast<int32_t>(random() % 200) - 50;
        const int32_t caret = static_cast<int32_t>(random() % 80) - 5;
        const int32_t anchor = static_cast<int32_t>(random() % 80) - 5;
        document.Draw(pixels.data(), width, height, random() % 2 ? &clip : nullptr, scroll, caret, anchor,
                      random() % 2 == 0);
        for (int32_t n = 0; n < document.LinkCount(); ++n)
            ASSERT_LE(static_cast<int32_t>(document.Link(n).rects.size()), kHtmlLinkRectLimit);

        const Rect area{0, 0, width, height};
        for (int32_t probe = 0; probe < 4; ++probe) {
            // Probes reach 10 pixels beyond the picture on the left and top, and 9 past its last
            // row and column.
            const int32_t x = static_cast<int32_t>(random() % (width + 20)) - 10;
            const int32_t y = static_cast<int32_t>(random() % (height + 20)) - 10;
            const int32_t index = document.CharIndexAtPoint(x, y, &area, scroll);
            // Run 0 may be read only if a run exists, and a negative index is accepted as it is.
            // The limit includes the text's size, since a caret can stand after the last
            // character: 3 in "Hid".
            if (document.RunCount() > 0 && index >= 0) {
                ASSERT_LE(index, static_cast<int32_t>(document.Run(0).text.size()));
            }
            int32_t px = 0, py = 0;
            // The index, from -2 to 57, ignores the text's length. The point and the link's result
            // go unchecked, as these calls are made for their memory accesses.
            document.PointOfCharIndex(static_cast<int32_t>(random() % 60) - 2, px, py, &area, scroll);
            std::u16string url;
            document.ActivateLinkAt(x, y, url);
        }
    }
}

} // namespace
