// The season of the world and the graphics land and statics show in it.
#pragma once

#include <cstdint>

// 0 to 4; set by the server's season message.
extern int32_t g_Season;

// The land graphic drawn in the current season.
uint16_t RemapArtForSeason(uint16_t graphic);
// The graphic a static shows in the current season.
uint16_t RemapStaticForSeason(uint16_t graphic);
