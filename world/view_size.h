// The game view's size: 640 x 480 or 800 x 600.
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

// Exactly 800 x 600 selects that size, anything else 640 x 480; the screen buffers are
// then rebuilt for it.
void SetViewSize(int32_t width, int32_t height);
