// Unicode fonts: three 1-bit fonts over the whole 16-bit character range, mapped from
// "unifont.mul", "unifont1.mul" and "unifont2.mul" the first time any text needs them. They
// draw every UTF-16 text in one colour with the style effects of the text style word
// (graphics/pixel/unicode_text_style.h). The space advance and the text mode flag are the
// settings of base/text_utf16.h.
//
// Every glyph comes from an untrusted file: its offset, size and bitmap are checked against
// the file, and a glyph that does not fit counts as missing.
//
// Colours are 16-bit pixels already in the back buffer's format. Drawing writes rows of
// `pitch` pixels inside `clip` (right and bottom exclusive), which must lie inside the pixels
// passed. x is the pen start, y the top of the text line. Texts are zero-terminated; a null
// text draws and measures as empty. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/pixel/rect.h"
#include "graphics/pixel/unicode_text_style.h"

inline constexpr int32_t kUnicodeFontCount = 3;
inline constexpr int32_t kUnicodeLineHeight = 18;
// Wrapped routines work on lines of at most this many characters (terminator not counted).
inline constexpr int32_t kUnicodeWorkLineLength = 199;

// Set around the drawing of item labels: DrawUnicodeText then reads "^" colour escapes.
extern bool g_UnicodeColorEscapes;

// Maps the three font files found on the search paths (a missing one leaves its font null).
// Every glyph lookup calls it first while loading has not been tried.
void LoadUnicodeFonts();
bool AreUnicodeFontsLoaded();
bool IsUnicodeFontMapped(int32_t font);
// Tests and tools: font `font` reads these bytes (which must outlive its use) instead of a
// file; an empty span makes it missing. Marks loading as done.
void SetUnicodeFontBytes(int32_t font, std::span<const uint8_t> bytes);
// Unmaps every font and clears the loaded flag, the style and the current font.
void ResetUnicodeFonts();
uint8_t GetUnicodeTextMode();

// The bitmap of ch in the current font (rows of (width + 7) / 8 bytes, most significant bit
// first), or null. The space gives width = the space advance and no bitmap; a character
// without a glyph gives all zeros.
const uint8_t* GetUnicodeGlyph(char16_t ch, int32_t& xOffset, int32_t& yOffset, int32_t& width,
                               int32_t& height);
// True for the space and for characters with a glyph.
bool HasUnicodeGlyph(char16_t ch);
// The pen advance of ch.
int32_t GetUnicodeCharWidth(char16_t ch);
int32_t GetUnicodeTextWidth(const char16_t* text);
// The first n characters (0 when n <= 0; stops at the terminator).
int32_t GetUnicodeTextWidthN(int32_t n, const char16_t* text);
// Width of the spaces and characters with glyphs; height 18; baseline 0.
void MeasureUnicodeText(const char16_t* text, int32_t& width, int32_t& height, int32_t& baseline);
// Leading characters whose running advance stays below width.
int32_t CountFittingUnicodeChars(const char16_t* text, int32_t width);
// The index of the last character of the first line, or -2 when the text fits (or when its
// first character alone is too wide).
int32_t FindUnicodeLineBreak(const char16_t* text, int32_t width);
// The widest line, 18 x the number of lines, baseline 0.
void MeasureWrappedUnicodeText(const char16_t* text, int32_t wrapWidth, int32_t& width, int32_t& height,
                               int32_t& baseline);
// Where character n lies in the wrapped text: x on its line, y = 18 x its line number.
void MeasureWrappedUnicodeTextN(int32_t n, const char16_t* text, int32_t wrapWidth, int32_t& x, int32_t& y);
// The largest n whose wrapped position lies within the box.
int32_t FitUnicodeTextToBox(const char16_t* text, int32_t wrapWidth, int32_t boxWidth, int32_t boxHeight);

// Effects of DrawUnicodeGlyph: colour 1 right of and below every lit pixel (shadow), and also
// left of and above it (outline); the glyph's own pixels stay on top of them.
inline constexpr uint32_t kGlyphShadow = 0x1;
inline constexpr uint32_t kGlyphOutline = 0x2;
// One character of the current font and style with the pen at x and the line's top at y: its
// lit pixels (bold, italic and the text mode's half-bright first pixel of each row) and the
// effects, written only inside clip. No underline. Returns the pen advance (a space draws
// nothing and advances by the space width).
int32_t DrawUnicodeGlyph(uint16_t* pixels, int32_t pitch, char16_t ch, int32_t x, int32_t y, uint16_t colour,
                         const Rect& clip, uint32_t effects);

void DrawUnicodeText(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t x, int32_t y,
                     uint16_t colour, const Rect& clip);
// Characters at indexes selectionStart to selectionEnd (inclusive) take selectionColour.
void DrawUnicodeTextSelected(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t x, int32_t y,
                             uint16_t colour, const Rect& clip, uint16_t selectionColour,
                             int32_t selectionStart, int32_t selectionEnd);
// As DrawUnicodeText when the text fits up to clip.right; otherwise its end becomes "...".
void DrawUnicodeTextEllipsis(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t x, int32_t y,
                             uint16_t colour, const Rect& clip);
// Line by line, 18 pixels apart, each centred in wrapWidth when asked.
void DrawUnicodeTextWrapped(uint16_t* pixels, int32_t wrapWidth, int32_t pitch, const char16_t* text,
                            int32_t x, int32_t y, uint16_t colour, const Rect& clip, bool centred);
void DrawUnicodeTextWrappedSelected(uint16_t* pixels, int32_t wrapWidth, int32_t pitch, const char16_t* text,
                                    int32_t x, int32_t y, uint16_t colour, const Rect& clip,
                                    uint16_t selectionColour, int32_t selectionStart, int32_t selectionEnd);
