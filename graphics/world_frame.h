// Composition of the world frame. The back buffer is a ring: view pixel (x, y) lies at
// index (g_RingOffset + y * W + x) modulo W * H, so scrolling the view moves one offset
// instead of the pixels. Each frame paints only the dirty rectangles, back to front, lights
// them, and lets the gump layer draw over the result and present it.
#pragma once

#include <cstdint>

#include "graphics/dirty_rects.h"
#include "graphics/lighting.h"
#include "graphics/pixel/rect.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h" // the ring: g_RingOffset, g_GameAreaOffsetX, g_GameAreaOffsetY
#include "world/view_size.h"  // g_ViewScrollX, g_ViewScrollY

// Scrolls the ring by dx, dy pixels (positive: the content moves right and down): the
// strips that come into view are cleared and the listed rectangles move with the content.
// A scroll by a whole view or more repaints everything.
void ScrollBackBuffer(int32_t dx, int32_t dy);
// The view rectangles a scroll uncovers: the column strip first, then the row strip beside
// it. Returns how many.
int32_t GetUncoveredStrips(int32_t dx, int32_t dy, Rect (&strips)[2]);
// Clears view pixels through the ring.
void ClearViewRect(const Rect& rect);

// Paints the objects that meet one dirty rectangle (view pixels), the ring shift of the
// rectangle already in g_BackBufferShift.
void PaintDirtyRect(const Rect& rect);
// Paints and lights every dirty rectangle, telling the kept frame of the windows each one, then
// empties the list. The lighting path is for the tests and benchmarks that hold the skipping
// path to the full one.
void ComposeWorldFrame(LightingPath lighting = LightingPath::Skipping);
// The frame of one world step: nothing without a game connection; a step of the death fade
// or the composed world; then the gump layer over what changed, presented when anything did.
void DrawWorldFrame();

// All W * H pixels to 0.
void ClearBackBuffer();
// Calls the routine on every view row in ring order, a row that crosses the buffer's end in
// two pieces.
void ForEachViewRowPiece(void (*routine)(uint16_t* pixels, int32_t count));
