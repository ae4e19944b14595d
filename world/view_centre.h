// The view centre and terrain streaming: the current facet's sizes, the land tiles around
// the centre, the statics of the 6 x 6 blocks that cover them, the wrap of the world at the
// facet's wrap size, the underground state and the line of sight.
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

// The streamed facet's sizes in tiles (the map width is the cell grid's g_MapWidth). Positions
// with x at or beyond the wrap width form a region that never wraps.
extern int32_t g_MapHeight;
extern int32_t g_WrapWidth;
extern int32_t g_WrapHeight;
// Blocks across and down: the map size / 8.
extern int32_t g_MapBlocksX;
extern int32_t g_MapBlocksY;
// The facet whose sizes were applied last.
extern int32_t g_StreamedFacet;

inline constexpr int32_t kNoStreamWindow = -9999;
inline constexpr int kStreamWindowBlocks = 6;
inline constexpr int kLoadedBlockSlots = kStreamWindowBlocks * kStreamWindowBlocks;
// Land exists this far around the view centre.
inline constexpr int32_t kLandRadius = 18;
// Block coordinates of the stream window's north-west block; kNoStreamWindow for none.
extern int32_t g_StreamBlockX;
extern int32_t g_StreamBlockY;
// Blocks whose statics are instantiated now; -1 for a free slot.
extern int32_t g_LoadedBlocks[kLoadedBlockSlots];

// Set by the server (message 0xC6): every map block read is checked once per run.
extern uint8_t g_MapBlockCheck;
inline constexpr int32_t kMapBlockCheckEntries = 393216;
// One 4-bit entry per block number, two to a byte, the even block in the high nibble.
extern uint8_t g_MapBlockCheckTable[kMapBlockCheckEntries / 2];

struct TilePoint {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

// Start-up: the view centre as ResetViewCentre leaves it.
void InitViewCentre();
// Back to the start: tile (0, 0) at height 0 above ground, the first facet's sizes, no
// stream window, no server area, flat corner heights, no block checked.
void ResetViewCentre();
// Forgets the stream window and the server area and purges the cell grid.
void ResetMapStreaming();
// Forgets the stream window and the server area only: the next recentring loads every block.
void ForgetStreamWindow();
// Applies a facet's sizes (0 to 4), forgets the window, empties the walk queue and resets
// the world objects for the change. Nothing when it is the streamed facet already.
void SetFacet(int32_t facet);
// Moves the view centre by a step, sets its height, wraps, then refreshes the terrain.
void MoveViewCentre(int32_t dx, int32_t dy, int32_t z);
// Puts the view centre at x, y, z (x = -1 keeps the position), records the server area and
// refreshes the terrain.
void SetViewCentre(int32_t x, int32_t y, int32_t z, int32_t areaIndex);
// After a move of the view centre: the grid, the statics window, the land, the underground
// state.
void UpdateViewTerrain();
// Brings the statics of the window's blocks in and those outside it out.
void StreamMapBlocks();
// Moves every object of the grid by (dx, dy) tiles and relinks it where it now belongs.
void ShiftWorldObjects(int32_t dx, int32_t dy);

// Land tile creation for a cell of the window: the content read from the wrapped position,
// or, beyond the wrap width, from the position itself (580 outside the non-wrapping region).
void CreateLandWrapped(int32_t x, int32_t y);
void CreateLandBeyondWrap(int32_t x, int32_t y);

// The current facet's 196-byte map block (the patch record first), or null.
const uint8_t* GetMapBlock(int32_t block);
// The current facet's statics block (the patch entry first) with its byte length, or null.
const uint8_t* GetStaticsBlock(int32_t block, int32_t* length, int32_t* extra);
int8_t GetLandHeight(int32_t x, int32_t y);
const int8_t* GetLandCornerHeights(int32_t x, int32_t y);
// The season-mapped land id of a cell; 0x8001 outside the map or without a block record.
uint16_t GetLandTileId(int32_t x, int32_t y);
// Slope class 0 to 7 of a cell for the radar's shading.
int32_t ClassifyLandSlope(int32_t x, int32_t y, int32_t threshold, int32_t* sum);
// Tile distance with wrap-around; 9999 between the wrapping and the non-wrapping region.
int32_t GetWrappedDistance(const TilePoint& a, const TilePoint& b);
int32_t GetWrappedDistanceTo(int32_t fromX, int32_t fromY, int32_t x, int32_t y);

// True when nothing whose tile-data flags meet the mask blocks the straight line.
bool LineOfSight(const TilePoint& from, const TilePoint& to, uint32_t mask);

// Blocks checked so far in this run (tests).
int32_t GetCheckedMapBlockCount();
// True when the fold of a stretched cell runs from its top to its bottom corner:
// |z0 - z2| <= |z1 - z3|.
bool ChooseLandSplitDiagonal(const int8_t (&cornerZ)[4]);
