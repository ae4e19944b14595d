// Objects whose animations step each frame, and the seasons.
#pragma once

#include <cstdint>

class CMobile;

// 0 to 4; set by the server's season message.
extern int32_t g_Season;

// The graphic a static shows in the current season.
uint16_t RemapStaticForSeason(uint16_t graphic);
// Takes a mobile out of the animating list; 1 when a death link was released.
int RemoveAnimatingObject(CMobile* mobile, uint8_t flag);
