// Bitmap fonts: up to 25 fonts of small 16-bit glyph pictures for the characters 32 to 255,
// read from "fonts.mul" at start-up. They draw 8-bit texts (names, labels, captions) and,
// through DrawFontTextWide, UTF-16 texts limited to those characters.
//
// Character codes are taken as unsigned: pass 8-bit characters as uint8_t values (0 to 255),
// never as a sign-extended char. Texts are zero-terminated.
//
// Hues: the hue argument is hue number + 1, 0 meaning the glyph's own colours.
// Drawing writes rows of `pitch` pixels inside `clip` (right and bottom exclusive); the clip
// rectangle must lie inside the pixels the caller passes.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/pixel/rect.h"

inline constexpr int32_t kBitmapFontCount = 25;
inline constexpr int32_t kFirstFontChar = 32;
inline constexpr int32_t kFontGlyphCount = 224;
// Texts are worked on in lines of this many 8-bit characters (terminator not counted).
inline constexpr int32_t kFontWorkLineLength = 255;
// The UTF-16 text of DrawFontTextWide is cut to this many characters.
inline constexpr int32_t kFontWideLineLength = 256;

struct CBitmapGlyph {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint16_t> pixels; // width x height, row by row, top row first; 0 transparent
};

class CBitmapFont {
public:
    // 0: a hue replaces every pixel; 1: a hue replaces only grey pixels.
    int32_t hueMode = 0;
    // Character 32 + n; null for a glyph the file did not hold.
    std::unique_ptr<CBitmapGlyph> glyphs[kFontGlyphCount];
    // Rows of glyph n below the baseline.
    int32_t descents[kFontGlyphCount] = {};
};

// Null for an empty slot.
extern std::unique_ptr<CBitmapFont> g_BitmapFonts[kBitmapFontCount];

// The live "ShadedFonts" option; the settings code points it at its option at start-up.
// Null reads as off.
extern const uint8_t* g_ShadedFontsOption;

// Start-up: clears the table and loads "fonts.mul" through the search paths; a file that
// cannot be opened is a fatal report. Sets the hue modes of fonts 0 to 8.
void LoadFonts();
// The reading of LoadFonts on the file's bytes (tests, tools). A file that ends early leaves
// the glyphs it did not fully hold missing and the slots after it empty.
void LoadFontsFromBytes(std::span<const uint8_t> file);
// Frees every font and forgets that "Missing Font!" was shown.
void FreeFonts();

bool IsFontLoaded(int32_t font);
bool FontHasGlyph(int32_t font, int32_t ch);
// The glyph's width; 0 for an invalid font, a character outside 32 to 255 or a missing glyph.
int32_t GetGlyphWidth(int32_t font, int32_t ch);

// Draws one glyph with its left column at x and its baseline on row y. Returns its width, or
// 0 when nothing was drawn (no glyph, or it does not fit between clip.left and clip.right).
int32_t DrawGlyph(int32_t font, int32_t x, int32_t y, int32_t hue, int32_t ch, uint16_t* pixels,
                  int32_t pitch, const Rect& clip);

// Draws glyph by glyph from x along baseline y, stopping at the first glyph that draws
// nothing. 1, or 0 for an empty font slot ("Missing Font!" is shown the first time only).
int32_t DrawFontText(int32_t x, int32_t y, int32_t font, int32_t hue, const char* text, uint16_t* pixels,
                     int32_t pitch, const Rect& clip);
// At most 255 characters; a text wider than the room up to clip.right loses characters from
// its end until it fits with three dots, which follow it.
int32_t DrawFontTextEllipsis(int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                             uint16_t* pixels, int32_t pitch, const Rect& clip);
// The same for a UTF-16 text of at most 256 characters; characters above 255 draw nothing.
int32_t DrawFontTextWide(int32_t x, int32_t y, int32_t font, int32_t hue, const char16_t* text,
                         uint16_t* pixels, int32_t pitch, const Rect& clip);
// At most 255 characters in lines no wider than wrapWidth, lineHeight apart (the measured
// height when 0), lines after the first led by indent spaces, each centred in wrapWidth when
// asked. Returns the height used; 0 for an invalid font or a null text.
int32_t DrawFontTextWrapped(int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                            int32_t wrapWidth, uint16_t* pixels, int32_t pitch, const Rect& clip,
                            int32_t indent, int32_t lineHeight, bool centred);

// width: sum of the character widths; height: tallest part above the baseline plus deepest
// descent; baseline: the baseline's row counted from the top. 1, or 0 for an invalid font.
int32_t MeasureFontText(int32_t font, const char* text, int32_t& width, int32_t& height, int32_t& baseline);
// Breaks as DrawFontTextWrapped does: the widest line, the sum of the line heights (the
// measured heights) and the first line's baseline. 1, or 0 for an invalid font or null text.
int32_t WrapFontText(int32_t font, const char* text, int32_t wrapWidth, int32_t& width, int32_t& height,
                     int32_t& baseline, int32_t indent);
// -1 when the whole text fits (or its first character alone does not); otherwise the index of
// the first line's last character.
int32_t FindFontWrapPosition(int32_t font, const char* text, int32_t wrapWidth);
// Sum of the widths of the first n characters (stops at the terminator).
int32_t MeasureFontTextN(int32_t font, int32_t n, const char* text);
// Where character index lies in the wrapped text: x on its line, y the heights of the lines
// above it (0 and 0 for an invalid font).
void MeasureWrappedFontText(int32_t font, int32_t index, const char* text, int32_t wrapWidth, int32_t& x,
                            int32_t& y);
// The number of leading characters whose running width stays below width.
int32_t CountFittingChars(int32_t font, const char* text, int32_t width);
// The largest n whose wrapped position lies within the box.
int32_t FitFontTextToBox(int32_t font, const char* text, int32_t wrapWidth, int32_t boxWidth,
                         int32_t boxHeight);
