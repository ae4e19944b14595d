// Drawing of the small controls straight into the gump layer: gump art through a span
// routine at a screen position, clipped to the dirty rectangle.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"
#include "graphics/pixel/span_routines.h"

class CPixelBuffer;

// Gump art id at screen (x, y) through span, clipped to update; 0 pixels stay see-through.
// Nothing is drawn for an art that is not there.
void DrawGumpArtToLayer(int32_t id, SpanRoutine span, int32_t x, int32_t y, const Rect& update);
// A whole pixel buffer at screen (x, y), 0 pixels see-through, clipped to update.
void DrawBufferToLayer(const CPixelBuffer& buffer, int32_t x, int32_t y, const Rect& update);
// The top-left width x height pixels of a buffer (never more than it holds) at screen (x, y),
// clipped to update: copied with 0 pixels see-through when transparent, or every row through
// blend instead when one is given.
void DrawBufferToLayer(const CPixelBuffer& buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                       const Rect& update, bool transparent, SpanRoutine blend);
