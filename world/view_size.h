// The game view onto the world: its size, 640 x 480 or 800 x 600, and its scroll position,
// which the player's step sets.
#pragma once

#include <cstdint>

extern int32_t g_ViewWidth;  // 640 or 800
extern int32_t g_ViewHeight; // 480 or 600

inline int32_t GetViewWidth() {
    return g_ViewWidth;
}
inline int32_t GetViewHeight() {
    return g_ViewHeight;
}
inline int32_t GetViewHalfWidth() {
    return g_ViewWidth / 2;
}
inline int32_t GetViewHalfHeight() {
    return g_ViewHeight / 2;
}

// The view's scroll position in world-screen pixels.
extern int32_t g_ViewScrollX;
extern int32_t g_ViewScrollY;
