// View sizes, the game palette, the death fade and the start-up gumps.
#pragma once

#include <cstdint>

void LoadGamePalette();
void FreeGamePalette();
void CreateStartupGumps();

extern int32_t g_ViewWidth;
extern int32_t g_ViewHeight;
// Exactly 800 x 600 selects that size, anything else 640 x 480.
void SetViewSize(int32_t width, int32_t height);
