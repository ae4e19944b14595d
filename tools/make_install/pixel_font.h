// The built-in pixel font of the synthetic installation's bitmap and Unicode fonts.
#pragma once

#include <cstdint>
#include <string_view>

struct CImage;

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
// The columns the glyph lights, first and last; false for a blank glyph.
bool PixelFontInkColumns(const CPixelFontGlyph& glyph, int& first, int& last);

// Text drawn into a picture at generation time (the captions of buttons, titles): the pixel
// font with proportional spacing, each pixel scaled, optionally doubled to the right (bold),
// with an optional shadow one step down and to the right (0: none).
struct CPixelTextStyle {
    uint16_t colour = 0x7FFF;
    uint16_t shadow = 0;
    int scaleX = 1;
    int scaleY = 1;
    bool bold = false;
};
// Width in pixels of the text as drawn, shadow included.
int PixelTextWidth(std::string_view text, const CPixelTextStyle& style);
// Height of the letters above the baseline (descenders hang below it).
int PixelTextCapHeight(const CPixelTextStyle& style);
// Draws the text with its cap height's top at y; pixels outside the picture are left out.
void DrawPixelText(CImage& image, int x, int y, std::string_view text, const CPixelTextStyle& style);
// Draws the text centred in the picture (by its cap height), moved by dx, dy.
void DrawCentredPixelText(CImage& image, std::string_view text, const CPixelTextStyle& style, int dx = 0,
                          int dy = 0);
