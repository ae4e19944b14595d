// Pictures of text in every font of the synthetic installation and in every style and hue mode,
// against the pictures a person has looked at (tests/fixtures/fonts_bitmap.png and
// fonts_unicode.png). QM_WRITE_FONT_PICTURES=1 writes them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text_utf16.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_state.h"
#include "graphics/pixel/unicode_fonts.h"
#include "support/art_fixtures.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "tools/make_install/install_writer.h"

namespace {

// Not 0, so a routine that wrote 0 around its glyphs would change the picture.
constexpr uint16_t kBackground = 0x0C63; // dark grey-blue

// Sets the whole buffer before any text is drawn, so that the picture does not depend on the
// buffer's initial contents.
void Fill(CPixelBuffer& buffer, uint16_t colour) {
    for (int32_t y = 0; y < buffer.Height(); ++y)
        for (int32_t x = 0; x < buffer.Width(); ++x)
            buffer.At(x, y) = colour;
}

// Comes last in a test, since it compares the finished buffer as RGB bytes. The last argument
// names the environment variable that turns writing on.
void ExpectMatchesPicture(const CPixelBuffer& buffer, const std::string& name) {
    const std::vector<uint8_t> actual =
        PixelsToRgb(std::span<const uint16_t>(buffer.Pixels(), buffer.PixelCount()), false);
    EXPECT_TRUE(
        MatchesCommittedPicture(name, buffer.Width(), buffer.Height(), actual, "QM_WRITE_FONT_PICTURES"));
}

// The text routines take their fonts, space width, text mode and shading from globals, so the
// fixture starts from a reset state and puts these settings back afterwards.
class FontPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPixelState();
        LoadFixtureHues();
        // Read after the reset, so TearDown restores the width that belongs to the reset state.
        savedSpace = GetSpaceWidth();
    }
    void TearDown() override {
        g_SpaceWidth = savedSpace;
        SetUnicodeTextMode(0);
        // The option is a pointer to a local variable of the test and must not outlive it.
        g_ShadedFontsOption = nullptr;
        ResetPixelState();
    }
    int32_t savedSpace = 8;
};

TEST_F(FontPictures, BitmapFontsInEveryFontHueAndShading) {
    std::vector<CBitmapFontDesc> fonts;
    for (int font = 0; font < kBitmapFontCount; ++font)
        fonts.push_back(SyntheticBitmapFont(font));
    LoadFontsFromBytes(EncodeBitmapFonts(fonts));
    // The loop below draws fonts 0 to 9, so the test stops here if the synthetic set has a
    // different extent.
    ASSERT_TRUE(IsFontLoaded(9));
    ASSERT_FALSE(IsFontLoaded(10));

    CPixelBuffer buffer(640, 480);
    Fill(buffer, kBackground);
    const Rect all{0, 0, 640, 480};
    // The top of the next text row; the single-line bitmap routines want a baseline instead, hence
    // y + base in their calls.
    int32_t y = 4;
    for (int32_t font = 0; font < 10; ++font) {
        char line[64];
        std::snprintf(line, sizeof line, "%d The quick brown fox jumps", font);
        int32_t w = 0, h = 0, base = 0;
        // Gives the baseline's distance from the top. For a glyph 7 high with descent 1 the base
        // is 5, and its top row is y + 5 + 1 - 7 + 1 = y.
        MeasureFontText(font, line, w, h, base);
        DrawFontText(4, y + base, font, 0, line, buffer.Pixels(), 640, all);
        // The same text hued: grey-only fonts keep their coloured pixels, the others take the hue.
        DrawFontTextEllipsis(340, y + base, font, 35, line, buffer.Pixels(), 640, Rect{0, 0, 636, 480});
        y += h + 3;
    }
    // Has to live until the pointer is cleared again, as the option refers to it rather than
    // holding a value.
    const uint8_t shaded = 1;
    g_ShadedFontsOption = &shaded;
    int32_t w = 0, h = 0, base = 0;
    // Only the height and base are used, so the measured text need not be the one drawn. The hued
    // text in font 9 shares this baseline.
    MeasureFontText(0, "Shaded 0", w, h, base);
    DrawFontText(4, y + base, 0, 0, "Shaded font 0", buffer.Pixels(), 640, all);
    // The hue argument is one above the hue's index: 12 selects hue 11.
    DrawFontText(340, y + base, 9, 12, "Shaded font 9, hued", buffer.Pixels(), 640, all);
    y += h + 3;
    g_ShadedFontsOption = nullptr;
    MeasureFontText(1, "A", w, h, base);
    // These bytes lie above 127 and are negative where char is signed, so they also exercise the
    // glyph lookup for the upper half of the font.
    DrawFontText(4, y + base, 1, 0,
                 "\xE0\xE1\xE2\xE3\xE4 \xE8\xE9\xEA\xEB \xEC\xED\xEE\xEF \xF1 \xF2\xF3\xF4\xF5\xF6 "
                 "\xF9\xFA\xFB\xFC \xFD\xFF \xE7 \xBF\xA1 10\xB0",
                 buffer.Pixels(), 640, all);
    // The 32 punctuation characters of ASCII, in code order.
    DrawFontText(340, y + base, 1, 0, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", buffer.Pixels(), 640, all);
    y += h + 6;
    const char* story = "Wrapped text in lines no wider than 200 pixels, every line after the first "
                        "indented by two spaces, and the same text centred.";
    // Takes the top of the text, not a baseline, and returns the height used. The 2 is the indent
    // in spaces, and the 0 after it sets no fixed line height.
    const int32_t left = DrawFontTextWrapped(4, y, 3, 0, story, 200, buffer.Pixels(), 640, all, 2, 0, false);
    const int32_t right =
        DrawFontTextWrapped(340, y, 6, 0, story, 200, buffer.Pixels(), 640, all, 0, 0, true);
    // The two columns may wrap into different heights, so the next row starts below the taller
    // one.
    y += std::max(left, right) + 8;
    MeasureFontText(4, "A", w, h, base);
    DrawFontTextEllipsis(4, y + base, 4, 0, "An ellipsis cuts this text where the room ends", buffer.Pixels(),
                         640, Rect{0, 0, 180, 480});
    // Bitmap fonts end at character 255, so U+263A draws nothing and takes no room, leaving only
    // the spaces around it.
    DrawFontTextWide(340, y + base, 7, 0, u"Wide text: na\u00efve caf\u00e9 \u263A gone", buffer.Pixels(),
                     640, all);
    ExpectMatchesPicture(buffer, "fonts_bitmap");
}

TEST_F(FontPictures, UnicodeFontsInEveryStyle) {
    // Declared outside the loop, so the font bytes stay alive until the last text is drawn.
    std::vector<uint8_t> files[3];
    for (int font = 0; font < 3; ++font) {
        files[font] = EncodeUnicodeFont(SyntheticUnicodeFont(font));
        SetUnicodeFontBytes(font, files[font]);
    }
    // Fixed here because the width of a space moves everything after it in the picture.
    g_SpaceWidth = 4;
    CPixelBuffer buffer(640, 480);
    Fill(buffer, kBackground);
    const Rect all{0, 0, 640, 480};
    struct Style {
        const char16_t* name;
        uint32_t bits;
        uint8_t textMode;
        uint16_t colour;
    };
    // 0x0038 is the italic, bold and underline bits together. Text mode is a separate global, so
    // it has its own field and no style bit.
    const Style styles[] = {
        {u"plain", 0, 0, 0x7FFF},           {u"italic", 0x0008, 0, 0x7FE0},    {u"bold", 0x0010, 0, 0x03FF},
        {u"underlined", 0x0020, 0, 0x7E10}, {u"all three", 0x0038, 0, 0x7FFF}, {u"text mode", 0, 1, 0x7FFF},
    };
    // Font choice: 0x0004 gives font 0, nothing font 1, 0x0002 font 2.
    const uint32_t fontBits[3] = {0x0004, 0, 0x0002};
    int32_t y = 2;
    for (int font = 0; font < 3; ++font) {
        // Font 1 gets six rows of one column, the others three rows of two. With 18 pixels a row
        // and 4 after each font, y goes from 2 to 230.
        const int32_t columns = font == 1 ? 1 : 2;
        for (size_t i = 0; i < std::size(styles); ++i) {
            const Style& style = styles[i];
            // Paired with RestoreTextStyle after the drawing, so one style does not carry over
            // into the next.
            SetTextStyle(fontBits[font] | style.bits);
            SetUnicodeTextMode(style.textMode);
            std::u16string text = u"Font " + std::u16string(1, static_cast<char16_t>(u'0' + font)) + u" " +
                                  style.name + u": the quick brown fox";
            const int32_t column = columns == 2 ? static_cast<int32_t>(i % 2) : 0;
            DrawUnicodeText(buffer.Pixels(), 640, text.c_str(), 4 + column * 320, y, style.colour, all);
            RestoreTextStyle();
            SetUnicodeTextMode(0);
            // With two columns y moves on only after the right one. This needs an even number of
            // styles; an odd one would leave the last row to be overdrawn by the next font.
            if (columns == 1 || column == 1) y += 18;
        }
        y += 4;
    }
    // This style, font 0, stays in force for the remaining texts until the restore before the
    // comparison.
    SetTextStyle(0x0004);
    // "Selected: " is 10 characters long, so 10 to 19 covers exactly the word "characters".
    DrawUnicodeTextSelected(buffer.Pixels(), 640, u"Selected: characters 10 to 19 in another colour", 4, y,
                            0x7FFF, all, 0x03E0, 10, 19);
    // From 340 to the clip edge at 500 there are 160 pixels for the text and its dots.
    DrawUnicodeTextEllipsis(buffer.Pixels(), 640, u"An ellipsis ends this text where the room does", 340, y,
                            0x7FFF, Rect{0, 0, 500, 480});
    y += 20;
    // Switched on for this one text only, so a caret in later texts is not taken as a colour code.
    g_UnicodeColorEscapes = true;
    DrawUnicodeText(buffer.Pixels(), 640, u"Escapes: ^Mmagenta^n, ^Llime^n, ^Rgrey^n, ^Ffaint^n.", 4, y,
                    0x7FFF, all);
    g_UnicodeColorEscapes = false;
    DrawUnicodeText(buffer.Pixels(), 640,
                    u"Latin: \u00e0\u00e9\u00ee\u00f5\u00fc \u00e7 \u00bf\u00a1 20\u00b0", 340, y, 0x7FFF,
                    all);
    y += 22;
    const char16_t* story = u"Wrapped Unicode text breaks at spaces into lines no wider than 280 pixels.\r\n"
                            u"A line end starts a new line.";
    // The wrap width of 280 comes before the buffer's row length of 640. Starting at 4 and 340,
    // the two columns end by 284 and 620, so they neither overlap nor leave the buffer.
    DrawUnicodeTextWrapped(buffer.Pixels(), 280, 640, story, 4, y, 0x7FFF, all, false);
    DrawUnicodeTextWrapped(buffer.Pixels(), 280, 640, story, 340, y, 0x7FE0, all, true);
    RestoreTextStyle();
    ExpectMatchesPicture(buffer, "fonts_unicode");
}

} // namespace
