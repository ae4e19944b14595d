// Frame composition: the ring position of the view and the repaint requests.
#pragma once

#include <cstdint>

// Linear index of the view's first pixel inside the ring back buffer (0 to W * H).
extern int32_t g_RingOffset;
// Where the game area lies in the window, relative to the ring start.
extern int32_t g_GameAreaOffsetX;
extern int32_t g_GameAreaOffsetY;
extern uint8_t g_FullRepaintPending;

// Schedules a repaint of the whole view.
void RepaintAll();
