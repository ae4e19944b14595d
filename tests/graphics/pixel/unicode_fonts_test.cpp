// Unicode fonts: glyph lookup checked against the file, advances and styles, line breaking and
// the wrapped routines, drawing with styles, selection, escapes and ellipsis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/text_utf16.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_state.h"
#include "graphics/pixel/unicode_fonts.h"
#include "support/art_fixtures.h"
#include "tools/make_install/install_writer.h"

namespace {

constexpr uint16_t kInk = 0x7FFF;
constexpr uint16_t kSelect = 0x03E0;

// A glyph of width x height lit pixels.
CUnicodeGlyphDesc Solid(char16_t ch, int xOffset, int yOffset, int width, int height) {
    CUnicodeGlyphDesc glyph{ch,
                            static_cast<int8_t>(xOffset),
                            static_cast<int8_t>(yOffset),
                            static_cast<int8_t>(width),
                            static_cast<int8_t>(height),
                            {}};
    const int rowBytes = (width + 7) / 8;
    glyph.bits.assign(static_cast<size_t>(rowBytes) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            glyph.bits[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return glyph;
}

// Letters a to z: 4 x 5 blocks at y offset 2 (advance 5); 'l': one column of 5 (advance 2);
// '.': one pixel on row 6 (advance 2); 'W': 30 wide (advance 31); '^' and 'M' like letters;
// U+4E00 and U+4E8C: 8 x 8 blocks (advance 9).
std::vector<CUnicodeGlyphDesc> TestGlyphs() {
    std::vector<CUnicodeGlyphDesc> glyphs;
    for (char16_t ch = u'a'; ch <= u'z'; ++ch)
        if (ch != u'l') glyphs.push_back(Solid(ch, 0, 2, 4, 5));
    glyphs.push_back(Solid(u'l', 0, 2, 1, 5));
    glyphs.push_back(Solid(u'.', 0, 6, 1, 1));
    glyphs.push_back(Solid(u'W', 0, 2, 30, 5));
    glyphs.push_back(Solid(u'^', 0, 2, 4, 5));
    glyphs.push_back(Solid(u'M', 0, 2, 4, 5));
    glyphs.push_back(Solid(u'Q', 0, 2, 4, 5));
    glyphs.push_back(Solid(0x4E00, 0, 2, 8, 8));
    glyphs.push_back(Solid(0x4E8C, 0, 2, 8, 8));
    return glyphs;
}

class UnicodeFonts : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPixelState();
        LoadFixtureHues();
        font0 = EncodeUnicodeFont(TestGlyphs());
        SetUnicodeFontBytes(0, font0);
        SetUnicodeFont(0);
        savedSpace = GetSpaceWidth();
        g_SpaceWidth = 8;
    }
    void TearDown() override {
        g_SpaceWidth = savedSpace;
        SetUnicodeTextMode(0);
        ResetPixelState();
    }

    Rect All() const { return Rect{0, 0, buffer.Width(), buffer.Height()}; }
    int32_t Count(int32_t row, uint16_t colour) const {
        int32_t n = 0;
        for (int32_t x = 0; x < buffer.Width(); ++x)
            n += buffer.At(x, row) == colour;
        return n;
    }
    int32_t LastLit(int32_t row) const {
        for (int32_t x = buffer.Width() - 1; x >= 0; --x)
            if (buffer.At(x, row) != 0) return x;
        return -1;
    }

    std::vector<uint8_t> font0;
    CPixelBuffer buffer{120, 60};
    int32_t savedSpace = 8;
};

TEST_F(UnicodeFonts, GlyphsAreCheckedAgainstTheFile) {
    int32_t xo, yo, w, h;
    EXPECT_NE(GetUnicodeGlyph(u'a', xo, yo, w, h), nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(yo, 2);
    EXPECT_EQ(GetUnicodeGlyph(u' ', xo, yo, w, h), nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(GetUnicodeGlyph(u'A', xo, yo, w, h), nullptr);
    EXPECT_EQ(w + h + xo + yo, 0);

    // Damage the glyph of 'b' in a copy of the file in every way the checks must catch.
    const uint32_t b = LoadU32LE(font0.data() + 4 * u'b');
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"offset past the end",
         [](std::vector<uint8_t>& f) { StoreU32LE(f.data() + 4 * u'b', 0xFFFFFFF0u); }},
        {"header past the end",
         [](std::vector<uint8_t>& f) {
             StoreU32LE(f.data() + 4 * u'b', static_cast<uint32_t>(f.size() - 2));
         }},
        {"negative width", [b](std::vector<uint8_t>& f) { f[b + 2] = 0xFC; }},
        {"negative height", [b](std::vector<uint8_t>& f) { f[b + 3] = 0x80; }},
        {"bitmap past the end", [b](std::vector<uint8_t>& f) { f[b + 3] = 120, f.resize(b + 4 + 40); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = font0;
        c.damage(damaged);
        SetUnicodeFontBytes(0, damaged);
        EXPECT_FALSE(HasUnicodeGlyph(u'b')) << c.what;
        EXPECT_EQ(GetUnicodeCharWidth(u'b'), 1) << c.what; // a character without a glyph
        DrawUnicodeText(buffer.Pixels(), buffer.Width(), u"b", 0, 0, kInk, All());
        EXPECT_EQ(LastLit(4), -1) << c.what;
    }
    // A file too short for its offset table has no glyphs at all.
    std::vector<uint8_t> shortFile(font0.begin(), font0.begin() + 1000);
    SetUnicodeFontBytes(0, shortFile);
    EXPECT_FALSE(HasUnicodeGlyph(u'a'));
    EXPECT_TRUE(HasUnicodeGlyph(u' '));
}

TEST_F(UnicodeFonts, MissingFontsFallBackToFontZero) {
    EXPECT_TRUE(IsUnicodeFontMapped(0));
    EXPECT_FALSE(IsUnicodeFontMapped(1));
    SetUnicodeFont(2);
    EXPECT_EQ(GetUnicodeFont(), 0);
    SetTextStyle(0); // would be font 1
    EXPECT_EQ(GetUnicodeFont(), 0);
    const std::vector<uint8_t> font2 =
        EncodeUnicodeFont(std::vector<CUnicodeGlyphDesc>{Solid(u'a', 0, 0, 9, 9)});
    SetUnicodeFontBytes(2, font2);
    SetTextStyle(0x0002);
    EXPECT_EQ(GetUnicodeFont(), 2);
    EXPECT_EQ(GetUnicodeCharWidth(u'a'), 10);
    SetTextStyle(0x0100); // 0x704: font 0, underlined
    EXPECT_EQ(GetUnicodeFont(), 0);
    EXPECT_TRUE(IsTextUnderlined());
    RestoreTextStyle();
    EXPECT_EQ(GetUnicodeFont(), 2);
    EXPECT_EQ(GetTextStyle(), 0x0002u);
    // Without any font only spaces move the pen.
    ResetUnicodeFonts();
    SetUnicodeFontBytes(0, {});
    EXPECT_FALSE(HasUnicodeGlyph(u'a'));
    int32_t w, h, base;
    MeasureUnicodeText(u"a a", w, h, base);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 18);
}

TEST_F(UnicodeFonts, AdvancesFollowTheStyle) {
    struct Case {
        uint32_t style;
        uint8_t textMode;
        int32_t a, space, missing;
    };
    const Case cases[] = {
        {0x0004, 0, 5, 8, 1},          // plain: x offset + width + 1
        {0x0004, 1, 4, 8, 0},          // text mode: one less
        {0x0004 | 0x0008, 0, 6, 8, 2}, // italic
        {0x0004 | 0x0010, 0, 6, 8, 2}, // bold
        {0x0004 | 0x0018, 1, 6, 8, 2}, // both, in text mode
    };
    for (const Case& c : cases) {
        SetTextStyle(c.style);
        SetUnicodeTextMode(c.textMode);
        EXPECT_EQ(GetUnicodeCharWidth(u'a'), c.a) << c.style;
        EXPECT_EQ(GetUnicodeCharWidth(u' '), c.space) << c.style;
        EXPECT_EQ(GetUnicodeCharWidth(u'A'), c.missing) << c.style;
    }
    SetTextStyle(0x0004);
    SetUnicodeTextMode(0);
    EXPECT_EQ(GetUnicodeTextWidth(u"ab c"), 23);
    EXPECT_EQ(GetUnicodeTextWidth(u"aAb"), 11); // the missing glyph still adds 1
    EXPECT_EQ(GetUnicodeTextWidthN(2, u"ab c"), 10);
    EXPECT_EQ(GetUnicodeTextWidthN(0, u"ab c"), 0);
    EXPECT_EQ(GetUnicodeTextWidthN(9, u"ab"), 10);
    int32_t w, h, base;
    MeasureUnicodeText(u"aAb", w, h, base); // only spaces and glyphs count here
    EXPECT_EQ(w, 10);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(CountFittingUnicodeChars(u"abc", 11), 2);
    EXPECT_EQ(CountFittingUnicodeChars(u"abc", 10), 1);
    EXPECT_EQ(CountFittingUnicodeChars(u"abc", 5), 0);
}

TEST_F(UnicodeFonts, LineBreaks) {
    struct Case {
        std::u16string text;
        int32_t width;
        int32_t expected;
    };
    const Case cases[] = {
        {u"Wa", 20, -2},                      // the first character alone is too wide
        {u"ab cd", 100, -2},                  // fits
        {u"ab cd", 20, 2},                    // a b space c = 23 > 20 at c: the pair (space, c) breaks
        {u"abcd", 12, 1},                     // no candidate: before the overflow
        {u"ab\r\ncd", 100, 1},                // a line end breaks at once
        {u"\ncd", 100, -1},                   // an empty first line
        {u"ab\x4E00\x4E8C", 20, 2},           // East Asian text breaks between its characters
        {std::u16string(300, u'a'), 5000, -2} // one long line that fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindUnicodeLineBreak(c.text.c_str(), c.width), c.expected) << c.width;
    int32_t w, h, base;
    MeasureWrappedUnicodeText(u"ab\r\ncd", 100, w, h, base);
    EXPECT_EQ(h, 54);
    EXPECT_EQ(w, 10);
    MeasureWrappedUnicodeText(u"ab cd ef", 20, w, h, base);
    EXPECT_EQ(h, 54);
    MeasureWrappedUnicodeText(nullptr, 20, w, h, base);
    EXPECT_EQ(h, 0);
}

TEST_F(UnicodeFonts, LinesLongerThanTheLineBufferGoOnTheNextLine) {
    // 450 narrow characters in one unbreakable line wider than any buffer: lines of 199.
    const std::u16string text(450, u'l');
    int32_t w, h, base;
    MeasureWrappedUnicodeText(text.c_str(), 5000, w, h, base);
    EXPECT_EQ(h, 3 * 18);
    EXPECT_EQ(w, 199 * 2);
    CPixelBuffer wide(1000, 60);
    DrawUnicodeTextWrapped(wide.Pixels(), 5000, 1000, text.c_str(), 0, 0, kInk, Rect{0, 0, 1000, 60}, false);
    int32_t lit = 0;
    for (int32_t y : {4, 22, 40})
        for (int32_t x = 0; x < 1000; ++x)
            lit += wide.At(x, y) == kInk;
    EXPECT_EQ(lit, 450);
    int32_t x, y;
    MeasureWrappedUnicodeTextN(420, text.c_str(), 5000, x, y);
    EXPECT_EQ(y, 36);
    EXPECT_EQ(x, (420 - 398) * 2);
}

TEST_F(UnicodeFonts, PositionsAndBoxesInWrappedText) {
    // "ab cd ef" at 20: lines "ab", "cd", "ef".
    struct Case {
        int32_t n, x, y;
    };
    const Case cases[] = {{0, 0, 0}, {1, 5, 0}, {2, 10, 0}, {3, 0, 18}, {4, 5, 18}, {6, 0, 36}, {8, 10, 36}};
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        MeasureWrappedUnicodeTextN(c.n, u"ab cd ef", 20, x, y);
        EXPECT_EQ(x, c.x) << c.n;
        EXPECT_EQ(y, c.y) << c.n;
    }
    EXPECT_EQ(FitUnicodeTextToBox(u"ab cd ef", 20, 10, 18), 5);
    EXPECT_EQ(FitUnicodeTextToBox(u"ab cd ef", 20, 100, 100), 8);
    EXPECT_EQ(FitUnicodeTextToBox(nullptr, 20, 100, 100), 0);
}

TEST_F(UnicodeFonts, DrawsPlainItalicBoldAndUnderlined) {
    SetTextStyle(0x0004);
    DrawUnicodeText(buffer.Pixels(), buffer.Width(), u"a b", 10, 0, kInk, All());
    EXPECT_EQ(buffer.At(10, 2), kInk);
    EXPECT_EQ(buffer.At(13, 6), kInk);
    EXPECT_EQ(buffer.At(14, 2), 0);
    EXPECT_EQ(buffer.At(23, 2), kInk); // 'b' after a (5) and the space (8)
    EXPECT_EQ(Count(14, kInk), 0);

    // Italic: the 5-high 'l' has its top row moved two to the right, its bottom two rows not.
    CPixelBuffer italic(40, 20);
    SetTextStyle(0x0004 | 0x0008);
    DrawUnicodeText(italic.Pixels(), 40, u"l", 10, 0, kInk, Rect{0, 0, 40, 20});
    const int32_t shifts[] = {2, 1, 1, 0, 0};
    for (int32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(italic.At(10 + shifts[r], 2 + r), kInk) << r;
        EXPECT_EQ(italic.At(11 + shifts[r], 2 + r), 0) << r;
    }
    // Bold: every pixel gets a twin to its right; underline runs the whole advance on row 14.
    CPixelBuffer bold(40, 20);
    SetTextStyle(0x0004 | 0x0010 | 0x0020);
    DrawUnicodeText(bold.Pixels(), 40, u"l l", 10, 0, kInk, Rect{0, 0, 40, 20});
    EXPECT_EQ(bold.At(10, 4), kInk);
    EXPECT_EQ(bold.At(11, 4), kInk);
    EXPECT_EQ(bold.At(12, 4), 0);
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(bold.At(x, 14), (x >= 10 && x < 10 + 3 + 8 + 3) ? kInk : 0) << x;
}

TEST_F(UnicodeFonts, ClipsEveryPixelIncludingTheMovedOnes) {
    SetTextStyle(0x0004 | 0x0008 | 0x0010);
    CPixelBuffer target(40, 20);
    // Clip right at 12: the unshifted column 10 is inside, its shifted and bold pixels only up to 11.
    DrawUnicodeText(target.Pixels(), 40, u"l", 10, 0, kInk, Rect{10, 3, 12, 6});
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 12 && y >= 3 && y < 6;
            if (!inside) {
                EXPECT_EQ(target.At(x, y), 0) << x << "," << y;
            }
        }
    EXPECT_EQ(target.At(11, 3), kInk); // row 1 moved one
}

TEST_F(UnicodeFonts, TextModeDrawsTheFirstPixelOfEachRowInHalfColour) {
    SetTextStyle(0x0004);
    SetUnicodeTextMode(1);
    DrawUnicodeText(buffer.Pixels(), buffer.Width(), u"ab", 0, 0, kInk, All());
    const uint16_t half = (kInk >> 1) & 0x3DEF;
    EXPECT_EQ(buffer.At(0, 3), half);
    EXPECT_EQ(buffer.At(1, 3), kInk);
    EXPECT_EQ(buffer.At(4, 3), half); // 'b' one pixel closer
}

TEST_F(UnicodeFonts, SelectionColoursItsRange) {
    SetTextStyle(0x0004);
    DrawUnicodeTextSelected(buffer.Pixels(), buffer.Width(), u"a bc", 0, 0, kInk, All(), kSelect, 2, 3);
    EXPECT_EQ(buffer.At(0, 4), kInk);
    EXPECT_EQ(buffer.At(13, 4), kSelect);
    EXPECT_EQ(buffer.At(18, 4), kSelect);
    // Wrapped: the bounds move with each line's first character.
    CPixelBuffer wrapped(60, 60);
    DrawUnicodeTextWrappedSelected(wrapped.Pixels(), 20, 60, u"ab cd ef", 0, 0, kInk, Rect{0, 0, 60, 60},
                                   kSelect, 4, 6);
    EXPECT_EQ(wrapped.At(0, 22), kInk);    // c
    EXPECT_EQ(wrapped.At(5, 22), kSelect); // d
    EXPECT_EQ(wrapped.At(0, 40), kSelect); // e
    EXPECT_EQ(wrapped.At(5, 40), kInk);    // f
}

TEST_F(UnicodeFonts, ColourEscapes) {
    SetTextStyle(0x0004);
    g_UnicodeColorEscapes = true;
    struct Case {
        std::u16string text;
        std::vector<uint16_t> colours; // of the glyphs drawn, left to right
    };
    const Case cases[] = {
        {u"a^Mb^nc", {kInk, 0x7C00, kInk}},
        {u"^La", {0x7FE0}},
        {u"^xa", {kInk, kInk, kInk}}, // an unknown letter leaves the colour: "^" and "x" are drawn
        {u"^Ra^", {0x4A52}},          // a last "^" selects nothing
    };
    for (const Case& c : cases) {
        CPixelBuffer target(80, 20);
        DrawUnicodeText(target.Pixels(), 80, c.text.c_str(), 0, 0, kInk, Rect{0, 0, 80, 20});
        std::vector<uint16_t> seen;
        for (int32_t x = 0; x < 80; x += 5)
            if (target.At(x, 4) != 0) seen.push_back(target.At(x, 4));
        EXPECT_EQ(seen, c.colours) << std::string(c.text.begin(), c.text.end());
    }
    // A "^" right before the terminator never takes the terminator with it: what lies behind the
    // terminator is not drawn.
    const char16_t trailing[] = {u'^', u'M', u'a', u'^', 0, u'Q', u'Q', 0};
    CPixelBuffer target(80, 20);
    DrawUnicodeText(target.Pixels(), 80, trailing, 0, 0, kInk, Rect{0, 0, 80, 20});
    int32_t lit = 0;
    for (int32_t x = 0; x < 80; ++x)
        lit += target.At(x, 4) != 0;
    EXPECT_EQ(lit, 4);
    // Without the flag the escapes are ordinary characters.
    g_UnicodeColorEscapes = false;
    CPixelBuffer plain(80, 20);
    DrawUnicodeText(plain.Pixels(), 80, u"^Ma", 0, 0, kInk, Rect{0, 0, 80, 20});
    EXPECT_EQ(plain.At(10, 4), kInk);
}

TEST_F(UnicodeFonts, EllipsisReplacesTheEndWithDots) {
    SetTextStyle(0x0004);
    // "abcd" is 20 wide: drawn whole up to clip.right 20.
    DrawUnicodeTextEllipsis(buffer.Pixels(), buffer.Width(), u"abcd", 0, 0, kInk, Rect{0, 0, 20, 60});
    EXPECT_EQ(LastLit(4), 18);
    // At 19 the dots (6) replace what ends past 13: "ab" and three dots.
    CPixelBuffer cut(40, 20);
    DrawUnicodeTextEllipsis(cut.Pixels(), 40, u"abcdef", 0, 0, kInk, Rect{0, 0, 19, 20});
    EXPECT_EQ(cut.At(5, 4), kInk);
    EXPECT_EQ(cut.At(10, 4), 0);
    for (int32_t x : {10, 12, 14})
        EXPECT_EQ(cut.At(x, 6), kInk) << x;
    EXPECT_EQ(cut.At(16, 6), 0);
    // Dots stop at the end of the text.
    CPixelBuffer end(40, 20);
    DrawUnicodeTextEllipsis(end.Pixels(), 40, u"aW", 0, 0, kInk, Rect{0, 0, 30, 20});
    int32_t dots = 0;
    for (int32_t x = 0; x < 40; ++x)
        dots += end.At(x, 6) == kInk && end.At(x, 5) == 0;
    EXPECT_EQ(dots, 1);
}

TEST_F(UnicodeFonts, WrappedAndCentred) {
    SetTextStyle(0x0004);
    DrawUnicodeTextWrapped(buffer.Pixels(), 40, buffer.Width(), u"ab\r\ncd", 10, 0, kInk, All(), true);
    // Each line is 10 wide and starts at 10 + (40 - 10) / 2.
    EXPECT_EQ(buffer.At(25, 4), kInk);
    EXPECT_EQ(buffer.At(24, 4), 0);
    EXPECT_EQ(Count(22, kInk), 0); // the empty line
    EXPECT_EQ(buffer.At(25, 40), kInk);
}

} // namespace
