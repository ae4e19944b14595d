// Where the player can stand: the blockers, surfaces, bridges and stairs of a grid cell, the
// heights reachable from the cell a step starts on, and the height chosen on the next cell.
// The rules read the cell lists, the tile data and a few fields of the player; they change
// nothing.
#pragma once

#include <cstdint>

class CSceneObject;

inline constexpr int32_t kMaxCellSurfaces = 256;

// Bits of a surface entry's kind.
inline constexpr uint16_t kSurfaceBlocks = 1;
inline constexpr uint16_t kSurfaceStandable = 2;
inline constexpr uint16_t kSurfaceClimbable = 4; // a bridge or stair, stepped onto below its top

struct CellSurface {
    uint16_t kind = 0;
    int16_t bottom = 0;
    int16_t top = 0;
    int16_t height = 0;
    const CSceneObject* object = nullptr; // null for mobiles
};

// How the player collects a cell: 0 normal, 1 ghost (or body 987), 3 riding the sea
// mount, which stands only on wet tiles.
inline constexpr int32_t kSurfaceModeNormal = 0;
inline constexpr int32_t kSurfaceModeGhost = 1;
inline constexpr int32_t kSurfaceModeSeaMount = 3;

// The steps of the eight directions, 0 north clockwise to 7 north-west.
inline constexpr int32_t kDirectionDX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int32_t kDirectionDY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The mode that the player's state asks for.
int32_t GetPlayerSurfaceMode();
// Fills entries (room for kMaxCellSurfaces) with the objects of cell (x, y) that stand
// exactly at (x, y); the number filled.
int32_t CollectCellSurfaces(int32_t x, int32_t y, int32_t mode, CellSurface* entries);
// For a step in direction d onto (x, y) from height z: the lowest height the mover stands
// above and the highest height it can reach (the + 2 of a step included).
void GetSourceHeights(int32_t x, int32_t y, int32_t z, int32_t d, int32_t mode, int32_t& low, int32_t& high);
// Whether the player, at height z on the cell before (x, y) in direction d, can stand on
// (x, y), and at which height.
bool FindStandingZ(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& newZ);
