// View sizes, the game palette, the death fade and the start-up gumps.
#pragma once

#include <cstdint>

void LoadGamePalette();
void FreeGamePalette();
void CreateStartupGumps();

// Exactly 800 x 600 selects that size, anything else 640 x 480.
void SetViewSize(int32_t width, int32_t height);
extern int32_t g_ViewWidth;  // 640 or 800
extern int32_t g_ViewHeight; // 480 or 600

inline int32_t GetViewWidth() { return g_ViewWidth; }
inline int32_t GetViewHeight() { return g_ViewHeight; }
