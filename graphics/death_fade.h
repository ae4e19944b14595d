// The fade to black after the player's death: while it runs the world is only darkened,
// one step per frame, and no dirty rectangle is taken.
#pragma once

#include "graphics/view_func.h"

#include <cstdint>

inline constexpr int32_t kDeathFadeTextFrame = 16;
inline constexpr int32_t kDeathFadeLastFrame = 32;

// 0 while no fade runs; the death message sets it to 1.
extern int32_t g_DeathFadeFrame;

// Lowers each colour channel of each pixel by one step, not below 0 (RGB555, or 565 with
// the option "use565").
void DarkenPixels(uint16_t* pixels, int32_t count);
// One frame of the fade: the view darkened; "You are dead." shown at frame 16; at 32 the
// fade ends, the world is repainted and the server is told.
void StepDeathFade();
