// The shifts and masks of the 15-bit pixel format that span routines read.
#pragma once

#include <cstdint>

extern int32_t g_RedShift;
extern int32_t g_GreenShift;
extern uint16_t g_BlendMask;
extern uint16_t g_QuarterMask;
extern uint16_t g_HalfMask;

// Puts the shifts and masks back to their RGB555 values.
void ResetPixelFormatConstants();
