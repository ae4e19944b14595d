// View sizes, the game palette, the death fade and the start-up gumps.
#pragma once

#include <cstdint>

void LoadGamePalette();
void FreeGamePalette();
void CreateStartupGumps();

extern int32_t g_ViewWidth;  // 640 or 800
extern int32_t g_ViewHeight; // 480 or 600

inline int32_t GetViewWidth() { return g_ViewWidth; }
inline int32_t GetViewHeight() { return g_ViewHeight; }
