// The view centre and terrain streaming.
#pragma once

#include <cstdint>

// The view centre: the player's tile position and height.
extern int32_t g_ViewX;
extern int32_t g_ViewY;
extern int32_t g_ViewZ;
// Non-zero while the view centre is underground.
extern uint8_t g_ViewUnderground;
// The view z + 16 at which the underground state was entered or last changed.
extern int32_t g_UndergroundCutZ;

// The heights of cells (x, y), (x + 1, y), (x + 1, y + 1) and (x, y + 1), filled by
// GetLandCornerHeights; one shared buffer that each call overwrites.
extern int8_t g_LandCornerHeights[4];

struct TilePoint {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

// Start-up: the view centre as ResetViewCentre leaves it.
void InitViewCentre();
// Back to the start: tile (0, 0) at height 0, above ground, flat corner heights.
void ResetViewCentre();
const int8_t* GetLandCornerHeights(int32_t x, int32_t y);
// Moves the view centre by an accepted step, sets its height and wraps it.
void MoveViewCentre(int32_t dx, int32_t dy, int32_t z);
// True when nothing whose tile-data flags meet the mask blocks the straight line.
bool LineOfSight(const TilePoint& from, const TilePoint& to, uint32_t mask);
