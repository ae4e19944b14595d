// The gump layer over the world frame. Gumps never stay in the back buffer: before any gump
// draws, the world pixels under every gump are saved in a buffer of the same size and ring
// layout; after the frame is presented they are put back, so the next world frame can
// scroll and repaint without knowing about windows.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"

// At most this many rectangles are restored per presented repaint; a rectangle past that
// is still saved but stays in the back buffer until the world repaints it.
inline constexpr int32_t kRestoreListSize = 0x8000;
extern int32_t g_RestoreCount;

// Set until the back buffer's drawing context exists (ResetGumpDC clears it): until then
// InvalidateGumpRect presents nothing.
extern bool g_GumpDCPending;

// Paints the gump layer over a rectangle of screen pixels. With present set it also
// presents the frame and puts the saved world pixels back. A rectangle that crosses the
// ring's wrap is cut into pieces so that every row copy stays inside the buffer.
void RepaintGumps(const Rect& rect, int32_t present);
// Steps the animations, lets the status gumps redraw and presents the whole back buffer.
void InvalidateGumpRect(const Rect& rect);

// During a repaint (g_BackBufferShift holds the ring shift of the piece being painted):
// saves the back-buffer pixels of a screen rectangle and lists it for restoring.
void SaveGumpLayerRect(const Rect& rect);
// Copies rows of sourcePitch pixels into a screen rectangle of the back buffer, skipping
// 0 pixels when transparent. Rows the buffer does not hold are left out.
void BlitToGumpLayer(const Rect& rect, const uint16_t* source, int32_t sourcePitch, bool transparent);
// The same with a span routine of the caller's (a blend) for every row.
void BlitSpanToGumpLayer(const Rect& rect, const uint16_t* source, int32_t sourcePitch,
                         void (*span)(uint16_t*, const uint16_t*, int32_t));

// The gump-layer buffer: 640 x 480 at start, grown to the back buffer when it is larger.
void AllocateGumpLayer();
void FreeGumpLayer();
// Puts every listed rectangle back, last first, and empties the list.
void RestoreGumpLayer();
