// Documents drawn with the synthetic installation's Unicode fonts, compared pixel for pixel with
// pictures built here from the glyph bitmaps themselves: plain, bold, italic, underlined,
// shadowed and outlined text, the selection and the caret, centred and right-aligned lines, and
// the three dots of a one-line document that does not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/html_document.h"
#include "support/art_fixtures.h"
#include "tools/make_install/install_writer.h"

namespace {

constexpr int32_t kWidth = 90;
constexpr int32_t kHeight = 40;
constexpr uint16_t kInk = 0x7FFF;
// The synthetic installation's space, as the fonts are installed here.
constexpr int32_t kSpace = 4;

// What the document should look like, built from the font file's glyph descriptions.
class CExpected {
public:
    explicit CExpected(int32_t font) : m_Glyphs(SyntheticUnicodeFont(font)), m_Pixels(kWidth * kHeight, 0) {}

    const CUnicodeGlyphDesc* Glyph(char16_t ch) const {
        for (const CUnicodeGlyphDesc& glyph : m_Glyphs)
            if (glyph.ch == ch) return &glyph;
        return nullptr;
    }
    int32_t Advance(char16_t ch, bool bold = false, bool italic = false) const {
        if (ch == u' ') return kSpace;
        const CUnicodeGlyphDesc* glyph = Glyph(ch);
        return (glyph ? glyph->xOffset + glyph->width : 0) + 1 + (bold ? 1 : 0) + (italic ? 1 : 0);
    }
    int32_t Width(std::u16string_view text, bool bold = false) const {
        int32_t width = 0;
        for (char16_t ch : text)
            width += Advance(ch, bold);
        return width;
    }
    void Plot(int32_t x, int32_t y, uint16_t colour) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
            m_Pixels[static_cast<size_t>(y) * kWidth + x] = colour;
    }
    uint16_t& At(int32_t x, int32_t y) { return m_Pixels[static_cast<size_t>(y) * kWidth + x]; }
    // The lit pixels of a glyph with the pen at x and the line's top at y: each lit pixel, its
    // right neighbour too when bold, rows shifted right by half the rows below them when
    // italic; outline and shadow pixels (colour 1) around them underneath.
    void Letter(char16_t ch, int32_t x, int32_t y, bool bold, bool italic, bool shadow, bool outline) {
        const CUnicodeGlyphDesc* glyph = Glyph(ch);
        if (!glyph) return;
        const int32_t rowBytes = (glyph->width + 7) / 8;
        for (int32_t pass = (shadow || outline) ? 0 : 1; pass < 2; ++pass)
            for (int32_t r = 0; r < glyph->height; ++r)
                for (int32_t c = 0; c < glyph->width; ++c) {
                    if (!(glyph->bits[static_cast<size_t>(r * rowBytes + c / 8)] & (0x80 >> (c % 8))))
                        continue;
                    const int32_t px = x + glyph->xOffset + c + (italic ? (glyph->height - r - 1) / 2 : 0);
                    const int32_t py = y + glyph->yOffset + r;
                    for (int32_t b = 0; b <= (bold ? 1 : 0); ++b) {
                        if (pass == 1) {
                            Plot(px + b, py, kInk);
                            continue;
                        }
                        Plot(px + b + 1, py, 1);
                        Plot(px + b, py + 1, 1);
                        if (outline) Plot(px + b - 1, py, 1), Plot(px + b, py - 1, 1);
                    }
                }
    }
    // A line of text from x: returns where the pen ends.
    int32_t Line(std::u16string_view text, int32_t x, int32_t y, bool bold = false, bool italic = false,
                 bool shadow = false, bool outline = false) {
        for (char16_t ch : text) {
            Letter(ch, x, y, bold, italic, shadow, outline);
            x += Advance(ch, bold, italic);
        }
        return x;
    }
    void Invert(int32_t left, int32_t top, int32_t right, int32_t bottom, bool zeroToOne) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) {
                uint16_t& p = At(x, y);
                p = static_cast<uint16_t>(~p & 0x7FFF);
                if (zeroToOne && p == 0) p = 1;
            }
    }
    const std::vector<uint16_t>& Pixels() const { return m_Pixels; }

private:
    std::vector<CUnicodeGlyphDesc> m_Glyphs;
    std::vector<uint16_t> m_Pixels;
};

class HtmlDrawing : public ::testing::Test {
protected:
    void SetUp() override { InstallSyntheticFonts(); }
    void TearDown() override { RemoveSyntheticFonts(); }

    static std::vector<uint16_t> Draw(const char16_t* markup, int32_t flags = 0, int32_t caret = -1,
                                      int32_t anchor = -1) {
        std::vector<uint16_t> pixels(kWidth * kHeight, 0);
        CHtmlDocument document(markup, flags, kInk);
        document.Draw(pixels.data(), kWidth, kHeight, nullptr, 0, caret, anchor, false);
        return pixels;
    }
};

// Font 1 draws plain text; BIG (font 0) has the small letters.
TEST_F(HtmlDrawing, StylesAndEffects) {
    struct Case {
        const char* name;
        const char16_t* markup;
        int32_t flags;
        bool bold, italic, shadow, outline;
    } cases[] = {
        {"plain", u"Hi", 0, false, false, false, false},
        {"bold", u"<B>Hi</B>", 0, true, false, false, false},
        {"italic", u"<I>Hi</I>", 0, false, true, false, false},
        {"every run bold", u"Hi", 0x800, true, false, false, false},
        {"shadow", u"Hi", 0x4000, false, false, true, false},
        {"outline", u"Hi", 0x8000, false, false, false, true},
        {"bold outline", u"<B>Hi</B>", 0x8000, true, false, false, true},
    };
    for (const Case& c : cases) {
        CExpected expected(1);
        expected.Line(u"Hi", 0, 0, c.bold, c.italic, c.shadow, c.outline);
        EXPECT_EQ(Draw(c.markup, c.flags), expected.Pixels()) << c.name;
    }
}

TEST_F(HtmlDrawing, UnderlineRunsUnderTheAdvance) {
    CExpected expected(1);
    const int32_t end = expected.Line(u"Hi y", 0, 0);
    for (int32_t x = 0; x < end; ++x)
        expected.Plot(x, 14, kInk);
    EXPECT_EQ(Draw(u"<U>Hi y</U>"), expected.Pixels());
}

TEST_F(HtmlDrawing, SelectionAndCaretInvert) {
    // Characters 1 to 2 of "Hid" selected: boxes one advance wide, 18 rows high, with 0 made 1;
    // the caret at its end of the selection inverts its column once more.
    CExpected selected(1);
    selected.Line(u"Hid", 0, 0);
    const int32_t h = selected.Advance(u'H'), i = selected.Advance(u'i'), d = selected.Advance(u'd');
    selected.Invert(h, 0, h + i + d, 18, true);
    CExpected caretFirst = selected, caretLast = selected;
    caretFirst.Invert(h, 0, h + 1, 18, false);
    EXPECT_EQ(Draw(u"Hid", 0, 1, 3), caretFirst.Pixels());
    caretLast.Invert(h + i + d, 0, h + i + d + 1, 18, false);
    EXPECT_EQ(Draw(u"Hid", 0, 3, 1), caretLast.Pixels());
    // The caret before character 1: one column inverted over the line.
    CExpected caret(1);
    caret.Line(u"Hid", 0, 0);
    caret.Invert(h, 0, h + 1, 18, false);
    EXPECT_EQ(Draw(u"Hid", 0, 1, 1), caret.Pixels());
    // At the end, and in an empty document at its start.
    CExpected atEnd(1);
    atEnd.Line(u"Hid", 0, 0);
    atEnd.Invert(h + i + d, 0, h + i + d + 1, 18, false);
    EXPECT_EQ(Draw(u"Hid", 0, 3, 3), atEnd.Pixels());
    CExpected empty(1);
    empty.Invert(0, 0, 1, 18, false);
    EXPECT_EQ(Draw(u"", 0, 0, 0), empty.Pixels());
    // A selected line break shows as a box 8 wide.
    CExpected lineBreak(1);
    lineBreak.Line(u"H", 0, 0);
    lineBreak.Line(u"i", 0, 18);
    lineBreak.Invert(h, 0, h + 8, 18, true);
    lineBreak.Invert(h, 0, h + 1, 18, false);
    EXPECT_EQ(Draw(u"H\ni", 0, 1, 2), lineBreak.Pixels());
}

TEST_F(HtmlDrawing, CentredAndRightAlignedLines) {
    CExpected centred(1);
    const int32_t width = centred.Width(u"Hi");
    // The line's slack is the width less the text less one; centred takes half of it.
    centred.Line(u"Hi", (kWidth - width - 1) / 2, 0);
    EXPECT_EQ(Draw(u"<CENTER>Hi</CENTER>"), centred.Pixels());
    CExpected right(1);
    right.Line(u"Hi", kWidth - width - 1, 0);
    EXPECT_EQ(Draw(u"<DIV ALIGN=RIGHT>Hi</DIV>"), right.Pixels());
    // A centred line after a plain one: the break that ends CENTER starts the next line.
    CExpected mixed(1);
    mixed.Line(u"ab", 0, 0);
    mixed.Line(u"Hi", (kWidth - width - 1) / 2, 18);
    EXPECT_EQ(Draw(u"ab<CENTER>Hi</CENTER>"), mixed.Pixels());
}

TEST_F(HtmlDrawing, AOneLineDocumentThatDoesNotFitEndsInThreeDots) {
    const std::u16string word = u"Wonderfullywidewords";
    CExpected expected(1);
    // At the first character whose next three would pass the edge, three dots replace the rest.
    int32_t x = 0;
    size_t k = 0;
    for (; k < word.size(); ++k) {
        const int32_t next3 = expected.Width(std::u16string_view(word).substr(k, 3));
        if (x + next3 > kWidth) break;
        expected.Letter(word[k], x, 0, false, false, false, false);
        x += expected.Advance(word[k]);
    }
    ASSERT_LT(k, word.size());
    x = expected.Line(u"...", x, 0);
    EXPECT_EQ(Draw(word.c_str(), 0x10), expected.Pixels());
    // A text that fits is drawn whole.
    CExpected fits(1);
    fits.Line(u"Hi", 0, 0);
    EXPECT_EQ(Draw(u"Hi", 0x10), fits.Pixels());
}

TEST_F(HtmlDrawing, MeasureAgreesWithTheDrawnLines) {
    CHtmlDocument document(u"<CENTER><BASEFONT SIZE 4>two words</CENTER>", 0x8086, kInk);
    int32_t widest = 0, height = 0;
    document.Measure(40, widest, height);
    EXPECT_EQ(height, 2 * 18); // "two" and "words" on lines of their own
    std::vector<uint16_t> pixels(40 * 60, 0);
    EXPECT_EQ(document.Draw(pixels.data(), 40, 60, nullptr, 0, -1, -1, false), 3 * 18); // the last break too
    CHtmlDocument empty(u"", 0, kInk);
    empty.Measure(40, widest, height);
    EXPECT_EQ(height, 0);
}

} // namespace
