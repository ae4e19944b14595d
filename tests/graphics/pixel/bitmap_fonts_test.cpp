// Bitmap fonts: loading "fonts.mul" (short and damaged files too), glyph drawing with its
// clipping, hues and shading, the text routines, measuring and word wrapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_state.h"
#include "support/art_fixtures.h"
#include "support/message_box_recorder.h"
#include "tools/make_install/install_writer.h"

namespace {

constexpr uint16_t kGrey = 0x4210;   // level 16 in every channel
constexpr uint16_t kColour = 0x2144; // r 8, g 10, b 4: not grey

// A glyph of the given size whose pixels are all `colour`.
CBitmapGlyphDesc SolidGlyph(int width, int height, int descent, uint16_t colour) {
    CBitmapGlyphDesc glyph;
    glyph.width = static_cast<uint8_t>(width);
    glyph.height = static_cast<uint8_t>(height);
    glyph.descent = static_cast<uint8_t>(descent);
    glyph.pixels.assign(static_cast<size_t>(width) * height, colour);
    return glyph;
}

// Every character 5 wide and 7 high (1 of it below the baseline), except the space (3), '.'
// (2), 'W' (9), 'g' (descent 3) and 'X' (missing); characters 128 to 255 are 4 wide.
CBitmapFontDesc TestFont(uint16_t colour = kGrey) {
    CBitmapFontDesc font;
    font.present = true;
    for (int ch = 32; ch < 256; ++ch) {
        if (ch == 'X') {
            font.glyphs.emplace_back();
            continue;
        }
        const int width = ch == ' ' ? 3 : ch == '.' ? 2 : ch == 'W' ? 9 : ch >= 128 ? 4 : 5;
        // The space is room only, as in real fonts.
        font.glyphs.push_back(
            SolidGlyph(width, ch == 'g' ? 9 : 7, ch == 'g' ? 3 : 1, ch == ' ' ? 0 : colour));
    }
    return font;
}

void LoadTestFonts(std::vector<CBitmapFontDesc> fonts) {
    LoadFontsFromBytes(EncodeBitmapFonts(fonts));
}

class BitmapFonts : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPixelState();
        LoadFixtureHues();
        LoadTestFonts({TestFont(), CBitmapFontDesc{}, TestFont(), TestFont(), TestFont(kColour)});
    }
    void TearDown() override { ResetPixelState(); }

    CPixelBuffer buffer{64, 24};
    Rect All() const { return Rect{0, 0, buffer.Width(), buffer.Height()}; }
    int32_t Lit(int32_t row) const {
        int32_t count = 0;
        for (int32_t x = 0; x < buffer.Width(); ++x)
            count += buffer.At(x, row) != 0;
        return count;
    }
    int32_t LastLitColumn(int32_t row) const {
        for (int32_t x = buffer.Width() - 1; x >= 0; --x)
            if (buffer.At(x, row) != 0) return x;
        return -1;
    }
};

TEST_F(BitmapFonts, LoadsSlotsAndHueModes) {
    EXPECT_TRUE(IsFontLoaded(0));
    EXPECT_FALSE(IsFontLoaded(1));
    EXPECT_TRUE(IsFontLoaded(4));
    EXPECT_FALSE(IsFontLoaded(5));
    EXPECT_FALSE(IsFontLoaded(25));
    EXPECT_FALSE(IsFontLoaded(-1));
    EXPECT_EQ(g_BitmapFonts[0]->hueMode, 1);
    EXPECT_EQ(g_BitmapFonts[4]->hueMode, 0);

    std::vector<CBitmapFontDesc> all(kBitmapFontCount, TestFont());
    LoadTestFonts(all);
    const int32_t modes[] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    for (int32_t font = 0; font < 12; ++font)
        EXPECT_EQ(g_BitmapFonts[font]->hueMode, modes[font]) << font;
    for (int32_t ch : {32, 65, 128, 200, 255})
        EXPECT_TRUE(FontHasGlyph(24, ch)) << ch;
    EXPECT_FALSE(FontHasGlyph(25, 'A'));
}

TEST_F(BitmapFonts, ShortFileGivesMissingGlyphsNotUninitialisedOnes) {
    const std::vector<uint8_t> whole =
        EncodeBitmapFonts(std::vector<CBitmapFontDesc>{TestFont(), TestFont()});
    // One font's bytes: the file of one font less the 24 presence bytes of the empty slots.
    const size_t font = EncodeBitmapFonts(std::vector<CBitmapFontDesc>{TestFont()}).size() - 24;
    struct Case {
        size_t cut;
        bool firstWhole;
        bool secondLoaded;
    };
    const Case cases[] = {
        {1, false, false},              // the presence byte alone
        {40, false, false},             // inside the first glyphs
        {font / 2, false, false},       // half the first font
        {font + 1 + 100, true, true},   // inside the second font
        {whole.size() - 1, true, true}, // both whole, one empty slot short
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.cut));
        LoadFontsFromBytes(part);
        ASSERT_TRUE(IsFontLoaded(0)) << c.cut;
        int32_t present = 0;
        int32_t firstMissing = 256;
        for (int32_t ch = 32; ch < 256; ++ch) {
            const bool has = FontHasGlyph(0, ch);
            if (!has && ch != 'X') firstMissing = std::min(firstMissing, ch);
            if (has) {
                EXPECT_LT(ch, firstMissing) << "a glyph after a cut one, cut " << c.cut;
            }
            present += has;
            // Whatever is there draws inside its own size.
            CPixelBuffer target(16, 16);
            DrawGlyph(0, 2, 10, 0, ch, target.Pixels(), 16, Rect{0, 0, 16, 16});
        }
        EXPECT_EQ(present == 223, c.firstWhole) << c.cut;
        EXPECT_EQ(IsFontLoaded(1), c.secondLoaded) << c.cut;
        EXPECT_FALSE(IsFontLoaded(2)) << c.cut;
    }
    LoadFontsFromBytes({});
    EXPECT_FALSE(IsFontLoaded(0));
}

TEST_F(BitmapFonts, WidthsOfEveryCharacterRange) {
    EXPECT_EQ(GetGlyphWidth(0, 'A'), 5);
    EXPECT_EQ(GetGlyphWidth(0, ' '), 3);
    EXPECT_EQ(GetGlyphWidth(0, 'X'), 0);
    EXPECT_EQ(GetGlyphWidth(0, 31), 0);
    EXPECT_EQ(GetGlyphWidth(0, 256), 0);
    EXPECT_EQ(GetGlyphWidth(0, 0xE9), 4);
    EXPECT_EQ(GetGlyphWidth(1, 'A'), 0);
    EXPECT_EQ(GetGlyphWidth(25, 'A'), 0);
    const char high[] = {'\xE9', '\xFF', 'A', 0};
    EXPECT_EQ(MeasureFontTextN(0, 3, high), 13);
    int32_t w = 0, h = 0, b = 0;
    EXPECT_EQ(MeasureFontText(0, high, w, h, b), 1);
    EXPECT_EQ(w, 13);
    EXPECT_EQ(CountFittingChars(0, high, 9), 2);
    EXPECT_EQ(CountFittingChars(0, high, 8), 1);
    EXPECT_EQ(MeasureFontText(25, high, w, h, b), 0);
    const char16_t wide[] = {0xE9, 0x263A, u'A', 0};
    EXPECT_EQ(DrawFontTextWide(0, 10, 0, 0, wide, buffer.Pixels(), buffer.Width(), All()), 1);
    EXPECT_EQ(Lit(9), 4 + 5); // the smiley has no glyph and takes no room
}

TEST_F(BitmapFonts, MeasuresAboveAndBelowTheBaseline) {
    int32_t w = 0, h = 0, b = 0;
    ASSERT_EQ(MeasureFontText(0, "Ag", w, h, b), 1);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6 + 3); // tallest part above (7 - 1) and deepest descent (3)
    EXPECT_EQ(b, 5);
}

TEST_F(BitmapFonts, GlyphSitsOnItsBaselineAndClipsLikeTheOriginal) {
    // Top row = y + descent - height + 1: baseline 10 puts 'A' (one row below it) on rows 5 to 11.
    EXPECT_EQ(DrawGlyph(0, 3, 10, 0, 'A', buffer.Pixels(), buffer.Width(), All()), 5);
    EXPECT_EQ(buffer.At(3, 5), kGrey);
    EXPECT_EQ(buffer.At(7, 11), kGrey);
    EXPECT_EQ(buffer.At(3, 4), 0);
    EXPECT_EQ(buffer.At(3, 12), 0);
    // Horizontally all or nothing.
    EXPECT_EQ(DrawGlyph(0, 60, 20, 0, 'A', buffer.Pixels(), buffer.Width(), All()), 0);
    EXPECT_EQ(DrawGlyph(0, 59, 20, 0, 'A', buffer.Pixels(), buffer.Width(), All()), 5);
    EXPECT_EQ(DrawGlyph(0, 20, 20, 0, 'A', buffer.Pixels(), buffer.Width(), Rect{21, 0, 64, 24}), 0);
    // Vertically cut: only rows from clip.top, and a glyph wholly below still counts as drawn.
    CPixelBuffer cut(16, 16);
    EXPECT_EQ(DrawGlyph(0, 0, 10, 0, 'A', cut.Pixels(), 16, Rect{0, 7, 16, 9}), 5);
    for (int32_t y = 0; y < 16; ++y) {
        EXPECT_EQ(cut.At(0, y), (y == 7 || y == 8) ? kGrey : 0) << y;
    }
    EXPECT_EQ(DrawGlyph(0, 0, 30, 0, 'A', cut.Pixels(), 16, Rect{0, 0, 16, 16}), 5);
    EXPECT_EQ(DrawGlyph(0, 0, 10, 0, 'X', cut.Pixels(), 16, Rect{0, 0, 16, 16}), 0);
}

TEST_F(BitmapFonts, HueModes) {
    // Font 0 hues only grey pixels, font 4 (coloured) every pixel by its red level.
    DrawGlyph(0, 0, 10, 1, 'A', buffer.Pixels(), buffer.Width(), All());
    EXPECT_EQ(buffer.At(0, 10), FixtureHueColour(0, 16)) << "hue argument 1 is hue 0";
    DrawGlyph(0, 10, 10, 6, 'A', buffer.Pixels(), buffer.Width(), All());
    EXPECT_EQ(buffer.At(10, 10), FixtureHueColour(5, 16));
    DrawGlyph(4, 20, 10, 6, 'A', buffer.Pixels(), buffer.Width(), All());
    EXPECT_EQ(buffer.At(20, 10), FixtureHueColour(5, 8));
    DrawGlyph(4, 30, 10, 0, 'A', buffer.Pixels(), buffer.Width(), All());
    EXPECT_EQ(buffer.At(30, 10), kColour);
    // Grey-only hueing leaves a coloured pixel alone.
    LoadTestFonts({TestFont(kColour)});
    DrawGlyph(0, 40, 10, 6, 'A', buffer.Pixels(), buffer.Width(), All());
    EXPECT_EQ(buffer.At(40, 10), kColour);
    // A 565 back buffer gets the converted colour.
    ApplyUse565Setting("on");
    DrawGlyph(0, 50, 10, 0, 'A', buffer.Pixels(), buffer.Width(), All());
    EXPECT_EQ(buffer.At(50, 10), ConvertTo565(kColour));
}

TEST_F(BitmapFonts, ShadingDarkensDownFromTheFirstDrawnRow) {
    const uint8_t on = 1;
    g_ShadedFontsOption = &on;
    const uint16_t white = 0x7FFF;
    LoadTestFonts({TestFont(white)});
    DrawGlyph(0, 0, 10, 0, 'A', buffer.Pixels(), buffer.Width(), All()); // rows 5 to 11
    for (int32_t r = 0; r < 7; ++r) {
        const int32_t level = 31 - ((r + 1) >> 1);
        EXPECT_EQ(buffer.At(0, 5 + r), (level << 10) | (level << 5) | level) << r;
    }
    // Cut at clip.top: the darkening starts again at the first drawn row.
    DrawGlyph(0, 10, 10, 0, 'A', buffer.Pixels(), buffer.Width(), Rect{0, 8, 64, 24});
    EXPECT_EQ(buffer.At(10, 8), 0x7FFF - 0 - (0 << 5) - (0 << 10));
    EXPECT_EQ(buffer.At(10, 9), (30 << 10) | (30 << 5) | 30);
    // Hued: the darkened red level picks the colour; grey-only fonts hue the grey darkened pixels.
    DrawGlyph(0, 20, 10, 3, 'A', buffer.Pixels(), buffer.Width(), All());
    EXPECT_EQ(buffer.At(20, 5), FixtureHueColour(2, 31));
    EXPECT_EQ(buffer.At(20, 11), FixtureHueColour(2, 28));
    g_ShadedFontsOption = nullptr;
}

TEST_F(BitmapFonts, TextStopsAtTheFirstGlyphThatDoesNotFit) {
    // "AB" from 0 with clip.right 8: 'B' would cross it, so only 'A' is drawn.
    EXPECT_EQ(DrawFontText(0, 10, 0, 0, "AB", buffer.Pixels(), buffer.Width(), Rect{0, 0, 8, 24}), 1);
    EXPECT_EQ(Lit(10), 5);
    // A missing glyph stops it as well.
    EXPECT_EQ(DrawFontText(0, 20, 0, 0, "AXB", buffer.Pixels(), buffer.Width(), All()), 1);
    EXPECT_EQ(Lit(20), 5);
}

TEST_F(BitmapFonts, MissingFontIsReportedOnce) {
    CMessageBoxRecorder boxes;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(DrawFontText(0, 10, 1, 0, "A", buffer.Pixels(), buffer.Width(), All()), 0);
        EXPECT_EQ(DrawFontTextEllipsis(0, 10, 25, 0, "A", buffer.Pixels(), buffer.Width(), All()), 0);
        EXPECT_EQ(DrawFontTextWide(0, 10, -1, 0, u"A", buffer.Pixels(), buffer.Width(), All()), 0);
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Missing Font!");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(Lit(10), 0);
    EXPECT_EQ(DrawFontTextWrapped(0, 0, 1, 0, "A", 50, buffer.Pixels(), buffer.Width(), All(), 0, 0, false),
              0);
}

TEST_F(BitmapFonts, EllipsisCutsOnlyWhatDoesNotFit) {
    // "AAAA" is 20 wide: from 2 it fits a clip.right of 22 whole, without dots.
    DrawFontTextEllipsis(2, 10, 0, 0, "AAAA", buffer.Pixels(), buffer.Width(), Rect{0, 0, 22, 24});
    EXPECT_EQ(Lit(10), 20);
    EXPECT_EQ(LastLitColumn(10), 21);
    // One pixel less: characters go until text and three dots (6) fit: "AA..." (16).
    CPixelBuffer cut(64, 24);
    DrawFontTextEllipsis(2, 10, 0, 0, "AAAA", cut.Pixels(), 64, Rect{0, 0, 21, 24});
    int32_t lit = 0;
    for (int32_t x = 0; x < 64; ++x)
        lit += cut.At(x, 10) != 0;
    EXPECT_EQ(lit, 16);
    for (int32_t x : {12, 14, 16})
        EXPECT_EQ(cut.At(x, 10), kGrey) << x; // three dots, 2 wide each
    EXPECT_EQ(cut.At(18, 10), 0);
    // Past a glyph that draws nothing it goes on (the pen does not move).
    CPixelBuffer gap(64, 24);
    DrawFontTextEllipsis(0, 10, 0, 0, "AXA", gap.Pixels(), 64, Rect{0, 0, 64, 24});
    EXPECT_EQ(gap.At(9, 10), kGrey);
    EXPECT_EQ(gap.At(10, 10), 0);
}

TEST_F(BitmapFonts, LongTextsAreCutAtTheWorkLine) {
    const std::string longText(1000, 'A');
    int32_t w = 0, h = 0, b = 0;
    CPixelBuffer wide(2000, 24);
    DrawFontTextEllipsis(0, 10, 0, 0, longText.c_str(), wide.Pixels(), 2000, Rect{0, 0, 2000, 24});
    int32_t lit = 0;
    for (int32_t x = 0; x < 2000; ++x)
        lit += wide.At(x, 10) != 0;
    EXPECT_EQ(lit, 255 * 5);
    const std::u16string longWide(1000, u'A');
    CPixelBuffer wide2(2000, 24);
    DrawFontTextWide(0, 10, 0, 0, longWide.c_str(), wide2.Pixels(), 2000, Rect{0, 0, 2000, 24});
    lit = 0;
    for (int32_t x = 0; x < 2000; ++x)
        lit += wide2.At(x, 10) != 0;
    EXPECT_EQ(lit, 256 * 5);
    ASSERT_EQ(WrapFontText(0, longText.c_str(), 100, w, h, b, 0), 1);
    EXPECT_EQ(h, 13 * 7); // 255 characters, 20 a line
    EXPECT_EQ(FindFontWrapPosition(0, longText.c_str(), 100000), -1);
    CPixelBuffer tall(120, 200);
    EXPECT_EQ(DrawFontTextWrapped(0, 0, 0, 0, longText.c_str(), 100, tall.Pixels(), 120, Rect{0, 0, 120, 200},
                                  0, 0, false),
              13 * 7);
}

TEST_F(BitmapFonts, FindWrapPosition) {
    struct Case {
        const char* text;
        int32_t width;
        int32_t expected;
    };
    // Widths: letters 5, space 3.
    const Case cases[] = {
        {"ab cd", 18, 1},     // a, b, space, c fit (18), d overflows: the character before the space
        {"ab cd", 40, -1},    // everything fits
        {"W", 8, -1},         // the first character alone is too wide: taken as fitting
        {"abcd", 12, 1},      // no space: the character before the one that overflowed
        {" abcd", 12, 1},     // a space at index 0 or 1 is no break
        {"abc d efg", 30, 4}, // the last space before the overflow wins
        {"abcd efg", 22, 3},  // the overflowing character may be the space itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFontWrapPosition(0, c.text, c.width), c.expected) << c.text << " " << c.width;
    EXPECT_EQ(FindFontWrapPosition(25, "ab cd", 1), -1);
}

TEST_F(BitmapFonts, WrappedTextIndentsCentresAndMeasures) {
    CPixelBuffer target(80, 60);
    // "aa bb cc" at width 15: three lines, lines after the first led by two spaces (6 pixels).
    const int32_t height = DrawFontTextWrapped(0, 0, 0, 0, "aa bb cc", 16, target.Pixels(), 80,
                                               Rect{0, 0, 80, 60}, 2, 10, false);
    EXPECT_EQ(height, 30);
    auto firstLit = [&](int32_t row) {
        for (int32_t x = 0; x < 80; ++x)
            if (target.At(x, row) != 0) return x;
        return -1;
    };
    EXPECT_EQ(firstLit(5), 0);
    EXPECT_EQ(firstLit(15), 6);
    EXPECT_EQ(firstLit(25), 6);
    int32_t w = 0, h = 0, b = 0;
    ASSERT_EQ(WrapFontText(0, "aa bb cc", 16, w, h, b, 2), 1);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 21);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(WrapFontText(0, nullptr, 16, w, h, b, 0), 0);
    // Centred in 40: the 10-wide line "aa" starts at 15.
    CPixelBuffer centred(80, 60);
    EXPECT_EQ(DrawFontTextWrapped(0, 0, 0, 0, "aa", 40, centred.Pixels(), 80, Rect{0, 0, 80, 60}, 0, 0, true),
              7);
    EXPECT_EQ(centred.At(15, 3), kGrey);
    EXPECT_EQ(centred.At(14, 3), 0);
}

TEST_F(BitmapFonts, AnIndentWiderThanTheLineEnds) {
    // Every line after the first would break inside its own indent and take nothing of the text;
    // the rest becomes the last line instead of looping.
    int32_t w = 0, h = 0, b = 0;
    ASSERT_EQ(WrapFontText(0, "aaaa bbbb cccc", 22, w, h, b, 20), 1);
    EXPECT_EQ(h, 14);
    CPixelBuffer target(80, 60);
    EXPECT_EQ(DrawFontTextWrapped(0, 0, 0, 0, "aaaa bbbb cccc", 22, target.Pixels(), 80, Rect{0, 0, 80, 60},
                                  20, 0, false),
              14);
}

TEST_F(BitmapFonts, PositionsInsideWrappedText) {
    // "aa bb cc" at 16: lines "aa" (0), "bb" (1), "cc" (2), each 7 high.
    struct Case {
        int32_t index;
        int32_t x, y;
    };
    const Case cases[] = {{0, 0, 0}, {1, 5, 0},  {2, 10, 0},  {3, 0, 7},
                          {4, 5, 7}, {6, 0, 14}, {8, 10, 14}, {50, 10, 14}};
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        MeasureWrappedFontText(0, c.index, "aa bb cc", 16, x, y);
        EXPECT_EQ(x, c.x) << c.index;
        EXPECT_EQ(y, c.y) << c.index;
    }
    int32_t x = 1, y = 1;
    MeasureWrappedFontText(25, 3, "aa bb", 16, x, y);
    EXPECT_EQ(x + y, 0);
    EXPECT_EQ(FitFontTextToBox(0, "aa bb cc", 16, 10, 7), 5);
    EXPECT_EQ(FitFontTextToBox(0, "aa bb cc", 16, 100, 100), 8);
    EXPECT_EQ(FitFontTextToBox(0, "aa bb cc", 16, 4, 0), 0);
}

} // namespace
