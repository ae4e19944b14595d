// Whether a window shows a whole text: the pixels of the text's colour in the window's picture
// against those the same text lays down when nothing clips it; and where lines of text stand.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/rect.h"
#include "graphics/pixel/unicode_fonts.h"

// The pixels of one colour in a rectangle of a buffer (the rectangle kept inside the buffer).
inline int32_t CountColourPixels(const CPixelBuffer& buffer, const Rect& area, uint16_t colour) {
    int32_t count = 0;
    for (int32_t y = std::max(area.top, 0); y < std::min<int32_t>(area.bottom, buffer.Height()); ++y)
        for (int32_t x = std::max(area.left, 0); x < std::min<int32_t>(area.right, buffer.Width()); ++x)
            count += buffer.At(x, y) == colour ? 1 : 0;
    return count;
}

// The pixels a text wrapped at wrap lays down in the current Unicode font, unclipped.
inline int32_t UnclippedUnicodeInk(const char16_t* text, int32_t wrap, uint16_t colour) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureWrappedUnicodeText(text, wrap, width, height, baseline);
    // Room around the measured box for descenders and glyphs drawn past their advance.
    const int32_t pad = 32;
    CPixelBuffer scratch(static_cast<uint16_t>(std::max(width, wrap) + 2 * pad),
                         static_cast<uint16_t>(height + 2 * pad));
    DrawUnicodeTextWrapped(scratch.Pixels(), wrap, scratch.Width(), text, pad, pad, colour,
                           Rect{0, 0, scratch.Width(), scratch.Height()}, false);
    return CountColourPixels(scratch, Rect{0, 0, scratch.Width(), scratch.Height()}, colour);
}

// The rows of an area in which inked(x, y) holds for some pixel, gathered into bands of
// touching rows: (first row, last row) each, from the top down. A line of text is a band.
template <class Inked> std::vector<std::pair<int32_t, int32_t>> InkBands(const Rect& area, Inked&& inked) {
    std::vector<std::pair<int32_t, int32_t>> bands;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        bool row = false;
        for (int32_t x = area.left; x < area.right && !row; ++x)
            row = inked(x, y);
        if (!row) continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}
