// Lookup tables built once before the program starts (trigonometry, channel
// blending, grey levels, shading, the land diamond's rows) and the blitters that
// draw a static art image turned by an angle.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/pixel/rect.h"

// 8-bit angles: 256 steps a turn; values are sin and cos times 65536, truncated.
extern int32_t g_SineTable[256];
extern int32_t g_CosineTable[256];
// Eight 32 x 32 channel tables, [destination * 32 + source]; table 7 is all 0.
extern uint16_t g_RenderModeTables[8][32 * 32];
// Grey level 0-25 of any 16-bit pixel (red at half weight).
extern uint8_t g_GreyLevelTable[65536];
// [darkness * 32 + channel]: channel * (32 - darkness) / 32.
extern uint8_t g_ShadeTable[32 * 32];
// [channel * 32 + darkness]: the shade unshifted, shifted by the green and the red shift.
extern int32_t g_RadarShadeTables[3][32 * 32];
// The 44 rows of the land diamond: start column, width, end column, source offset.
extern int32_t g_LandRowStart[44];
extern int32_t g_LandRowWidth[44];
extern int32_t g_LandRowEnd[44];
extern int32_t g_LandRowOffset[44];

// True when the render mode draws without a blend table.
bool IsPlainRenderMode(int32_t mode);
// Makes the mode's table current (g_BlendTable) and returns mode & 0xF.
int32_t GetRenderModeTable(int32_t mode);
// The bounding box of the rectangle's corners turned by the angle about its centre.
void GetRotatedBounds(int32_t angle, Rect& rect);

// Where turned art is written: rows of `pitch` pixels, `rows` of them, with the
// view's origin `origin` pixels after `pixels`. The world view passes its back
// buffer and ring shift, which may point the origin anywhere; nothing is written
// outside pixels[0 .. pitch * rows).
struct TurnedArtTarget {
    uint16_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t rows = 0;
    int64_t origin = 0;
};

// Turned static art, written into the target and only inside it. `local` is the
// part of the image plane to cover, its top-left going to (x, y) of the view;
// `clip` is in view pixels.
void DrawRotatedArtBlended(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local,
                           int32_t x, int32_t y, int32_t angle, const Rect& clip);
void DrawRotatedArtHuedBlended(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local,
                               int32_t x, int32_t y, int32_t angle, const Rect& clip, int32_t hue);
void DrawRotatedArtGreyHued(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local,
                            int32_t x, int32_t y, int32_t angle, const Rect& clip, int32_t hue);
void DrawRotatedArt(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local, int32_t x,
                    int32_t y, int32_t angle, const Rect& clip);
