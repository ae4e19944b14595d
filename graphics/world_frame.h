// Composition of the world frame from dirty rectangles.
#pragma once

#include <cstdint>

#include "graphics/rect.h"

// The view's scroll position in world-screen pixels.
extern int32_t g_ViewScrollX;
extern int32_t g_ViewScrollY;

// Linear index of the view's first pixel inside the ring back buffer (0 to W * H).
extern int32_t g_RingOffset;
// Where the game area lies in the window, relative to the ring start.
extern int32_t g_GameAreaOffsetX;
extern int32_t g_GameAreaOffsetY;
extern uint8_t g_FullRepaintPending;

// Asks for a rectangle of the view (view pixels) to be repainted.
void AddDirtyRect(const Rect& rect);
// Repaints the whole view.
void RepaintAll();
