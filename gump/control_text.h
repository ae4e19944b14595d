// The text measuring and drawing the controls share, over the bitmap fonts (8-bit text,
// a font number and a hue) and the Unicode fonts (UTF-16 text, a font number and a
// colour). Positions are pixels of the target buffer; y is the top of the text line.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"

class CPixelBuffer;

// Bitmap fonts.
int32_t FontTextWidthN(int32_t font, const char* text, int32_t count);
bool FontCanDraw(int32_t font, char16_t ch);
// Leading characters whose running width stays below width.
int32_t FontCountFitting(int32_t font, const char* text, int32_t width);
// Row of the baseline below the line's top, measured on "Aq".
int32_t FontLineBaseline(int32_t font);
void DrawFontLine(CPixelBuffer& buffer, int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                  const Rect& clip);
// Cut at clip.right and ended with three dots when it does not fit.
void DrawFontLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y, int32_t font, int32_t hue,
                          const char* text, const Rect& clip);
// Word-wrapped at wrapWidth from box's top-left corner, clipped to box.
void DrawWrappedFontText(CPixelBuffer& buffer, const Rect& box, int32_t font, int32_t hue, const char* text,
                         int32_t wrapWidth);
// Height of the wrapped text.
int32_t WrappedFontTextHeight(int32_t font, const char* text, int32_t wrapWidth);
// Where character index sits in the wrapped text.
void WrappedFontCharPosition(int32_t font, const char* text, int32_t index, int32_t wrapWidth, int32_t& x,
                             int32_t& y);
// The character index under (x, y) of the wrapped text.
int32_t WrappedFontIndexAt(int32_t font, const char* text, int32_t wrapWidth, int32_t x, int32_t y);

// Unicode fonts in the controls' text mode: each call makes font current for its duration
// (another number: the current font).
int32_t UnicodeTextWidthN(int32_t font, const char16_t* text, int32_t count);
bool UnicodeCanDraw(int32_t font, char16_t ch);
int32_t UnicodeCountFitting(int32_t font, const char16_t* text, int32_t width);
void DrawUnicodeLine(CPixelBuffer& buffer, int32_t x, int32_t y, int32_t font, const char16_t* text,
                     uint16_t colour, const Rect& clip);
void DrawUnicodeLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y, int32_t font, const char16_t* text,
                             uint16_t colour, const Rect& clip);
// Wrapped at the box's width.
void DrawWrappedUnicodeText(CPixelBuffer& buffer, const Rect& box, int32_t font, const char16_t* text,
                            uint16_t colour);
int32_t WrappedUnicodeTextHeight(int32_t font, const char16_t* text, int32_t wrapWidth);
void WrappedUnicodeCharPosition(int32_t font, const char16_t* text, int32_t index, int32_t wrapWidth,
                                int32_t& x, int32_t& y);
int32_t WrappedUnicodeIndexAt(int32_t font, const char16_t* text, int32_t wrapWidth, int32_t x, int32_t y);

// The three-piece bar of gump arts art, art + 1 (tiled) and art + 2 across width.
void DrawThreePieceBarInto(CPixelBuffer& buffer, int32_t art, int32_t width);
