/*
 * Holds the shifts and masks shared for 15-bit pixels, starting at the values a reset restores.
 */
#include "graphics/pixel_format.h"

int32_t g_RedShift = 10;
int32_t g_GreenShift = 5;
uint16_t g_BlendMask = 0x7BDE;
uint16_t g_QuarterMask = 0x739C;
uint16_t g_HalfMask = 0x3DEF;

void ResetPixelFormatConstants() {
    g_RedShift = 10;
    g_GreenShift = 5;
    g_BlendMask = 0x7BDE;
    g_QuarterMask = 0x739C;
    g_HalfMask = 0x3DEF;
}
