// The game view's size and the small view services.
#pragma once

#include <cstdint>

extern int32_t g_ViewWidth;  // 640 or 800
extern int32_t g_ViewHeight; // 480 or 600

inline int32_t GetViewWidth() { return g_ViewWidth; }
inline int32_t GetViewHeight() { return g_ViewHeight; }
