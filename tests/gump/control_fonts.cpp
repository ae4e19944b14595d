/*
 * Builds a bitmap font file and a Unicode font file in memory and hands them to the font loaders.
 * Installing also paints one hue in a single colour, so tests can compare pixels with known
 * values. Removing drops the fonts and clears the hues, so the two calls belong in a pair around
 * each test.
 */
#include "control_fonts.h"

#include <vector>

#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"

namespace {

std::vector<uint8_t> BitmapFontFile() {
    std::vector<uint8_t> file;
    for (int32_t slot = 0; slot < kBitmapFontCount; ++slot) {
        file.push_back(1);
        for (int32_t ch = 32; ch < 256; ++ch) {
            // A width of 0 gives a height of 0 and no pixels, but the character still takes its
            // three header bytes.
            uint8_t width = ch <= 126 ? 6 : 0;
            if (ch == '*') width = 4;
            const uint8_t height = width ? 8 : 0;
            file.push_back(width);
            file.push_back(height);
            file.push_back(0); // descent
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    // The dark last column keeps neighbouring letters apart: 5 of 6 columns are
                    // lit.
                    bool lit = x < width - 1;
                    if (ch == ' ') lit = false;
                    if (ch == '_') lit = lit && y == height - 1;
                    const uint16_t pixel = lit ? kGlyphColour : 0;
                    file.push_back(static_cast<uint8_t>(pixel & 0xFF));
                    file.push_back(static_cast<uint8_t>(pixel >> 8));
                }
        }
    }
    return file;
}

std::vector<uint8_t> UnicodeFontFile() {
    std::vector<uint8_t> file(65536 * 4, 0);
    for (uint32_t ch = 33; ch <= 126; ++ch) {
        // Taken before the glyph is appended, so it points at the glyph's first byte; the first is
        // 262144, just past the table. Characters without a glyph, the space among them, keep
        // offset 0.
        const auto offset = static_cast<uint32_t>(file.size());
        for (int32_t i = 0; i < 4; ++i)
            file[ch * 4 + i] = static_cast<uint8_t>(offset >> (8 * i));
        file.push_back(0); // x offset
        file.push_back(4); // y offset
        file.push_back(5); // width
        file.push_back(7); // height
        for (int32_t row = 0; row < 7; ++row)
            file.push_back(ch == '_' ? (row == 6 ? 0xF8 : 0) : 0xF8);
    }
    return file;
}

// Every Unicode font slot is given this one buffer, which outlives the install call.
std::vector<uint8_t> g_UnicodeFile;

} // namespace

void InstallControlFonts() {
    LoadFontsFromBytes(BitmapFontFile());
    g_UnicodeFile = UnicodeFontFile();
    for (int32_t font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, g_UnicodeFile);
    ResetTextStyle();
    // Hues count from 1 and table entries from 0, so entry 901 is hue 902.
    for (uint16_t& colour : g_HueTable[901].colors)
        colour = kCaretColour;
}

void RemoveControlFonts() {
    FreeFonts();
    ResetUnicodeFonts();
    ClearHues();
}
