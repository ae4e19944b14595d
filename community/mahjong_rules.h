// Where pieces may lie on the mahjong board (the viewer's frame, own seat at the bottom): the
// board's regions, piece sizes, the stacking level of tiles, and the checks and adjustments a move
// goes through before it is sent. Tiles lie on a 5-pixel grid, wholly on the board, never go into
// or come out of another seat's rack, and only the top of a stack may be taken. The server has the
// last word; these only keep the player's own moves sensible.
//
// Every comparison is signed: a piece pushed off the left or top edge has a negative position and
// is refused, never wrapped.
#pragma once

#include <array>
#include <cstdint>

#include "community/mahjong.h"

struct MahjongRegion {
    MahjongPoint min; // inclusive
    MahjongPoint max; // inclusive
};

inline constexpr uint8_t kMahjongRegionCount = 14;
inline constexpr uint8_t kMahjongNoRegion = 255;
inline constexpr uint8_t kMahjongWholeBoard = 13;
// Zones of a tile: 0 anywhere else, 1 the own rack, 6 another seat's rack (bit 4 marks it).
inline constexpr uint8_t kMahjongZoneOwnRack = 1;
inline constexpr uint8_t kMahjongZoneOtherRack = 6;
inline constexpr uint8_t kMahjongOtherRackBit = 4;
inline constexpr uint8_t kMahjongNoSeat = 255;

// 0-3 the racks of seats 0-3, 4-7 the inner strips on each seat's side, 8-11 each seat's side
// area, 12 the centre, 13 the whole board. Racks come first, so a rack decides any overlap.
const std::array<MahjongRegion, kMahjongRegionCount>& GetMahjongRegions();

// First region holding the point, or kMahjongNoRegion.
uint8_t FindMahjongRegion(MahjongPoint point);
// The seat another player's area points at (regions 4 and 8: 0, 6 and 10: 2, 7 and 11: 3), or
// kMahjongNoSeat for the own side, the racks, the centre and the whole board.
uint8_t GetMahjongRegionSeat(uint8_t region);
// (width, height) for orientations 1 and 3, swapped for 0 and 2, (-1, -1) for anything else.
MahjongPoint GetMahjongPieceSize(uint8_t orientation, int32_t width, int32_t height);
MahjongPoint GetMahjongTileSize(uint8_t orientation);
// The last pixel the tile covers (position + size - 1), the level kept.
MahjongPoint GetMahjongTileFarCorner(MahjongPoint position, uint8_t orientation);
bool MahjongRangesOverlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2);
// The tile's rectangle overlaps the region; a tile of no valid orientation overlaps nothing.
bool MahjongTileIntersects(MahjongPoint position, uint8_t orientation, const MahjongRegion& region);
// The tile lies wholly inside the region; a tile of no valid orientation lies nowhere.
bool MahjongTileInside(MahjongPoint position, uint8_t orientation, const MahjongRegion& region);
// The zone of a tile for the seat (kMahjongZone... values).
uint8_t GetMahjongTileZone(uint8_t seat, uint8_t orientation, MahjongPoint position);

// The level a tile placed there would lie on: one above the highest tile it overlaps (the tile
// `excluded` left out), 0 on the bare board, at most 255. Walks the open board's tiles; without
// an open board every level is 0.
uint8_t GetMahjongStackLevel(uint8_t excluded, uint8_t orientation, MahjongPoint position);
uint8_t GetMahjongStackLevel(const CMahjongBoard* board, uint8_t excluded, uint8_t orientation,
                             MahjongPoint position);

// The tile may be picked up, turned or flipped: it is not in another seat's rack, nothing lies on
// it and it lies directly on what is below it (position.z is its level).
bool CanTakeMahjongTile(uint8_t seat, uint8_t orientation, MahjongPoint position, uint8_t number);
// A tile may be put there: on the 5-pixel grid, wholly on the board, not in another seat's rack.
bool IsFreeMahjongSpot(uint8_t seat, uint8_t orientation, MahjongPoint position);
// A move may be sent: the tile may be taken where it is and put where it goes, at that level.
bool CanMoveMahjongTile(uint8_t seat, uint8_t oldOrientation, MahjongPoint oldPosition,
                        uint8_t newOrientation, MahjongPoint newPosition, uint8_t number);
// A tile touching another seat's rack moves out of it to the nearest free side (its level set);
// false when no side is free (position unchanged). A tile outside those racks is left alone: true.
bool PushMahjongTileOutOfRack(uint8_t seat, uint8_t orientation, MahjongPoint& position, uint8_t number);
// Puts a piece on the grid (towards 0) and wholly on the board; z becomes 0. Always true.
bool SnapMahjongPiece(uint8_t seat, uint8_t orientation, int32_t width, int32_t height, int32_t gridX,
                      int32_t gridY, MahjongPoint& position);
// Where a dragged or turned tile would land: snapped, on the board, out of other racks, with its
// level. False when it lies in another seat's rack and cannot be pushed out, or has no valid
// orientation.
bool PrepareMahjongTileDrop(uint8_t seat, uint8_t orientation, MahjongPoint& position, uint8_t number);
