/*
 * Puts gump art and pixel buffers onto the gump layer, limited to the dirty rectangle. Art is
 * decoded into a scratch buffer and then takes the same path as a ready buffer, ending in the long
 * DrawBufferToLayer, which clips and picks the blit.
 */
#include "gump/control_drawing.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/gump_layer.h"

void DrawGumpArtToLayer(int32_t id, SpanRoutine span, int32_t x, int32_t y, const Rect& update) {
    if (id <= 0) return;
    const CGumpArt art = GetGumpArt(static_cast<uint32_t>(id));
    // The scratch buffer takes 16-bit sizes, so a larger art would be cut by the casts below.
    if (art.width <= 0 || art.height <= 0 || art.width > 0xFFFF || art.height > 0xFFFF) return;
    const Rect screen{x, y, x + art.width, y + art.height};
    // Tested before decoding, so art outside the dirty rectangle costs no decode.
    if (!RectsIntersect(screen, update)) return;
    // The back buffer is a ring; the layer blit knows its rows, so the art is decoded
    // into a scratch buffer first.
    CPixelBuffer scratch(static_cast<uint16_t>(art.width), static_cast<uint16_t>(art.height));
    DrawGumpArt(span, art, 0, 0, scratch.Pixels(), art.width, art.height);
    DrawBufferToLayer(scratch, x, y, update);
}

void DrawBufferToLayer(const CPixelBuffer& buffer, int32_t x, int32_t y, const Rect& update) {
    DrawBufferToLayer(buffer, x, y, buffer.Width(), buffer.Height(), update, true, nullptr);
}

void DrawBufferToLayer(const CPixelBuffer& buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                       const Rect& update, bool transparent, SpanRoutine blend) {
    width = std::min(width, static_cast<int32_t>(buffer.Width()));
    height = std::min(height, static_cast<int32_t>(buffer.Height()));
    if (width <= 0 || height <= 0) return;
    const Rect screen{x, y, x + width, y + height};
    if (!RectsIntersect(screen, update)) return;
    const Rect clip = IntersectRect(screen, update);
    // The first visible pixel: a buffer at (10, 10) with a clip starting at (14, 12) is read from
    // row 2, column 4.
    const uint16_t* source = buffer.Pixels() + static_cast<size_t>(clip.top - y) * buffer.Width() +
                             static_cast<size_t>(clip.left - x);
    if (blend)
        BlitSpanToGumpLayer(clip, source, buffer.Width(), blend);
    else
        BlitToGumpLayer(clip, source, buffer.Width(), transparent);
}
