// The gump layer's per-tick update and its repaints.
#pragma once

#include <cstdint>

struct Rect;

// Per interface step of the game tick: ticks every top-level gump.
void UpdateGumps();
// Repaints the gump layer over the rectangle (screen-buffer pixels); present 1
// also presents the frame.
void RepaintGumps(const Rect& rect, int32_t present);
// Repaints a rectangle of the gump layer and presents it.
void InvalidateGumpRect(const Rect& rect);
// Re-places the bark gumps, damage numbers and name labels over their objects.
void RefreshAttachedGumps();
