// Composition of the world frame from dirty rectangles.
#pragma once

#include <cstdint>

#include "graphics/rect.h"

// The view's scroll position in world-screen pixels.
extern int32_t g_ViewScrollX;
extern int32_t g_ViewScrollY;

// Asks for a rectangle of the view (view pixels) to be repainted.
void AddDirtyRect(const Rect& rect);
// Repaints the whole view.
void RepaintAll();
