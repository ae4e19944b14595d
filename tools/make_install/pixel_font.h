// The built-in pixel font of the synthetic installation's bitmap and Unicode fonts.
#pragma once

#include <cstdint>

inline constexpr int kPixelFontWidth = 5;
inline constexpr int kPixelFontAbove = 7; // rows down to and including the baseline
inline constexpr int kPixelFontBelow = 2; // descender rows
inline constexpr int kPixelFontRows = kPixelFontAbove + kPixelFontBelow;

struct CPixelFontGlyph {
    bool present = false;
    uint8_t rows[kPixelFontRows] = {}; // bit 4 is the leftmost column
};

// The space, ASCII 33 to 126, the lower-case Latin-1 letters with grave, acute, circumflex,
// tilde and diaeresis, c with a cedilla, the inverted marks and the degree sign; absent
// otherwise.
CPixelFontGlyph PixelFontGlyph(char16_t ch);
