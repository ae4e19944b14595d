/*
 * Works out where a tile lies and whether it may lie there, from its position, orientation and the
 * other tiles. Position and orientation give a rectangle, the rectangle gives the first region it
 * touches, and that region gives a zone for the asking seat. Stack levels are worked out afresh
 * from the board's tiles on each call, so nothing is cached here. A drop goes through
 * PrepareMahjongTileDrop, which snaps the tile, pushes it out of a foreign rack and then sets its
 * level. CanMoveMahjongTile judges a finished move without adjusting it, so the new position must
 * already carry its grid place and level.
 */
#include "community/mahjong_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Region corners are inclusive, so the last coordinate on the board is 669, not 670.
constexpr int32_t kLastPixel = kMahjongBoardSize - 1;
constexpr int32_t kTileGrid = 5;

// The order is part of the rules: searches return the lowest matching index, and indices are
// compared directly with seat numbers and kMahjongWholeBoard. Moving an entry changes the zones.
constexpr std::array<MahjongRegion, kMahjongRegionCount> kRegions = {{
    {{0, 150}, {34, 519}},    // rack of seat 0 (left edge)
    {{150, 635}, {519, 669}}, // rack of seat 1 (bottom edge, the own seat)
    {{635, 150}, {669, 519}}, // rack of seat 2 (right edge)
    {{150, 0}, {519, 34}},    // rack of seat 3 (top edge)
    {{145, 180}, {179, 489}}, // inner strips on each seat's side
    {{180, 490}, {489, 524}},
    {{490, 180}, {524, 489}},
    {{180, 145}, {489, 179}},
    {{0, 150}, {144, 519}}, // side areas
    {{150, 525}, {519, 669}},
    {{525, 150}, {669, 519}},
    {{150, 0}, {519, 144}},
    {{170, 170}, {499, 499}}, // centre
    {{0, 0}, {669, 669}},     // whole board
}};

bool IsValidOrientation(uint8_t orientation) {
    return orientation <= 3;
}

bool Contains(const MahjongRegion& region, int32_t x, int32_t y) {
    return x >= region.min.x && x <= region.max.x && y >= region.min.y && y <= region.max.y;
}

// The first region the tile overlaps, or kMahjongNoRegion.
uint8_t FirstOverlappedRegion(uint8_t orientation, MahjongPoint position) {
    // The whole board comes last, so a tile of valid orientation that touches the board at all
    // finds some region. kMahjongNoRegion remains for a tile wholly off the board or without a
    // valid orientation.
    for (uint8_t i = 0; i < kMahjongRegionCount; ++i)
        if (MahjongTileIntersects(position, orientation, kRegions[i])) return i;
    return kMahjongNoRegion;
}

uint8_t ZoneOfRegion(uint8_t seat, uint8_t region) {
    // Region indices 0 to 3 equal the seat numbers of the viewer's frame, which is why region and
    // seat can be compared; a seat of the table's frame would pick the wrong rack.
    if (region < kMahjongSeatCount) return region == seat ? kMahjongZoneOwnRack : kMahjongZoneOtherRack;
    return 0;
}

bool IsOtherRack(uint8_t zone) {
    return (zone & kMahjongOtherRackBit) != 0;
}

bool OnGrid(MahjongPoint position) {
    // Negative multiples of 5 pass too (-30 % 5 is 0), so this test needs the whole-board check
    // beside it.
    return position.x % kTileGrid == 0 && position.y % kTileGrid == 0;
}

} // namespace

const std::array<MahjongRegion, kMahjongRegionCount>& GetMahjongRegions() {
    return kRegions;
}

uint8_t FindMahjongRegion(MahjongPoint point) {
    for (uint8_t i = 0; i < kMahjongRegionCount; ++i)
        if (Contains(kRegions[i], point.x, point.y)) return i;
    return kMahjongNoRegion;
}

uint8_t GetMahjongRegionSeat(uint8_t region) {
    switch (region) {
    case 4:
    case 8:
        return 0;
    case 6:
    case 10:
        return 2;
    case 7:
    case 11:
        return 3;
    default:
        return kMahjongNoSeat;
    }
}

MahjongPoint GetMahjongPieceSize(uint8_t orientation, int32_t width, int32_t height) {
    switch (orientation) {
    case 1:
    case 3:
        return {width, height, 0};
    case 0:
    case 2:
        return {height, width, 0};
    default:
        return {-1, -1, 0};
    }
}

MahjongPoint GetMahjongTileSize(uint8_t orientation) {
    return GetMahjongPieceSize(orientation, kMahjongTileWidth, kMahjongTileHeight);
}

MahjongPoint GetMahjongTileFarCorner(MahjongPoint position, uint8_t orientation) {
    // An invalid orientation has size -1 and would put the far corner before the position, so the
    // callers here check the orientation first.
    const MahjongPoint size = GetMahjongTileSize(orientation);
    return {position.x + size.x - 1, position.y + size.y - 1, position.z};
}

bool MahjongRangesOverlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    // Both ends count: 0 to 19 and 19 to 38 overlap in one pixel, while 0 to 19 and 20 to 39 only
    // lie side by side.
    return std::min(a2, b2) >= std::max(a1, b1);
}

bool MahjongTileIntersects(MahjongPoint position, uint8_t orientation, const MahjongRegion& region) {
    if (!IsValidOrientation(orientation)) return false;
    const MahjongPoint far = GetMahjongTileFarCorner(position, orientation);
    return MahjongRangesOverlap(position.x, far.x, region.min.x, region.max.x) &&
           MahjongRangesOverlap(position.y, far.y, region.min.y, region.max.y);
}

bool MahjongTileInside(MahjongPoint position, uint8_t orientation, const MahjongRegion& region) {
    if (!IsValidOrientation(orientation)) return false;
    const MahjongPoint far = GetMahjongTileFarCorner(position, orientation);
    // Two opposite corners are enough because tile and region are both upright rectangles.
    return Contains(region, position.x, position.y) && Contains(region, far.x, far.y);
}

uint8_t GetMahjongTileZone(uint8_t seat, uint8_t orientation, MahjongPoint position) {
    return ZoneOfRegion(seat, FirstOverlappedRegion(orientation, position));
}

uint8_t GetMahjongStackLevel(const CMahjongBoard* board, uint8_t excluded, uint8_t orientation,
                             MahjongPoint position) {
    if (!board || !IsValidOrientation(orientation)) return 0;
    const MahjongPoint far = GetMahjongTileFarCorner(position, orientation);
    int32_t level = 0;
    for (const auto& tile : board->GetTiles()) {
        if (!tile || tile->m_Number == excluded) continue;
        // A tile below the level found so far cannot raise it, so it is skipped before the overlap
        // test. This makes the result independent of the order of the tile list.
        if (!IsValidOrientation(tile->m_Orientation) || level > tile->m_Level) continue;
        const MahjongPoint other = tile->Position();
        const MahjongPoint otherFar = GetMahjongTileFarCorner(other, tile->m_Orientation);
        if (MahjongRangesOverlap(position.x, far.x, other.x, otherFar.x) &&
            MahjongRangesOverlap(position.y, far.y, other.y, otherFar.y))
            level = tile->m_Level + 1;
    }
    // The level travels as one byte: a stack of 256 tiles keeps its top at 255.
    return static_cast<uint8_t>(std::min(level, 255));
}

uint8_t GetMahjongStackLevel(uint8_t excluded, uint8_t orientation, MahjongPoint position) {
    return GetMahjongStackLevel(GetMahjongBoard(), excluded, orientation, position);
}

bool CanTakeMahjongTile(uint8_t seat, uint8_t orientation, MahjongPoint position, uint8_t number) {
    if (IsOtherRack(GetMahjongTileZone(seat, orientation, position))) return false;
    // A tile lying on this one makes the computed level higher than position.z, and a gap beneath
    // makes it lower. With this tile at level 0 and another on it at level 1, the result is 2 and
    // the take is refused.
    return GetMahjongStackLevel(number, orientation, position) == position.z;
}

bool IsFreeMahjongSpot(uint8_t seat, uint8_t orientation, MahjongPoint position) {
    // The stack is not looked at: a spot on top of other tiles counts as free.
    return OnGrid(position) && MahjongTileInside(position, orientation, kRegions[kMahjongWholeBoard]) &&
           !IsOtherRack(GetMahjongTileZone(seat, orientation, position));
}

bool CanMoveMahjongTile(uint8_t seat, uint8_t oldOrientation, MahjongPoint oldPosition,
                        uint8_t newOrientation, MahjongPoint newPosition, uint8_t number) {
    if (IsOtherRack(GetMahjongTileZone(seat, oldOrientation, oldPosition))) return false;
    if (GetMahjongStackLevel(number, oldOrientation, oldPosition) != oldPosition.z) return false;
    if (!OnGrid(newPosition)) return false;
    if (!MahjongTileInside(newPosition, newOrientation, kRegions[kMahjongWholeBoard])) return false;
    if (IsOtherRack(GetMahjongTileZone(seat, newOrientation, newPosition))) return false;
    // The moved tile is left out by its number, otherwise a short move overlapping its old place
    // would count the tile as lying on itself.
    return GetMahjongStackLevel(number, newOrientation, newPosition) == newPosition.z;
}

bool PushMahjongTileOutOfRack(uint8_t seat, uint8_t orientation, MahjongPoint& position, uint8_t number) {
    const uint8_t region = FirstOverlappedRegion(orientation, position);
    if (region == kMahjongNoRegion) return false;
    if (!IsOtherRack(ZoneOfRegion(seat, region))) return true;
    // Past the two checks above, region is the index of a rack, so it can be used on the table
    // directly.
    const MahjongRegion& rack = kRegions[region];
    const MahjongPoint size = GetMahjongTileSize(orientation);
    struct Candidate {
        int32_t distance;
        MahjongPoint position;
    };
    const int32_t x = position.x, y = position.y;
    // Each candidate changes one coordinate and keeps the other, so the caller must have snapped
    // the position or IsFreeMahjongSpot refuses it. An upright tile at (200, 20) in the top rack
    // has the distances 69, 14, 319 and 49, so it goes down first, to (200, 35).
    Candidate candidates[4] = {
        {std::abs(x + size.x - 1 - rack.min.x), {rack.min.x - size.x, y, 0}}, // to the left
        {std::abs(y - rack.max.y), {x, rack.max.y + 1, 0}},                   // downwards
        {std::abs(x - rack.max.x), {rack.max.x + 1, y, 0}},                   // to the right
        {std::abs(y + size.y - 1 - rack.min.y), {x, rack.min.y - size.y, 0}}, // upwards
    };
    // The sort is stable, so equal distances keep the order left, down, right, up and the result
    // is predictable.
    std::stable_sort(std::begin(candidates), std::end(candidates),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (Candidate& candidate : candidates) {
        const uint8_t level = GetMahjongStackLevel(number, orientation, candidate.position);
        if (IsFreeMahjongSpot(seat, orientation, candidate.position)) {
            position = candidate.position;
            position.z = level;
            return true;
        }
    }
    return false;
}

bool SnapMahjongPiece(uint8_t seat, uint8_t orientation, int32_t width, int32_t height, int32_t gridX,
                      int32_t gridY, MahjongPoint& position) {
    (void)seat;
    // The remainder keeps the sign, so 237 becomes 235 and -3 becomes 0. A grid of 0 leaves the
    // axis as it is and avoids a division by zero.
    if (gridX > 0) position.x -= position.x % gridX;
    if (gridY > 0) position.y -= position.y % gridY;
    const MahjongPoint size = GetMahjongPieceSize(orientation, width, height);
    // A piece of no valid orientation has no size: it only stays on the board's pixels.
    const int32_t w = std::max(size.x, 1);
    const int32_t h = std::max(size.y, 1);
    if (position.x < 0) position.x = 0;
    // Clamping comes after the grid step. The largest x is 670 minus the width: 650 for an upright
    // tile and 640 for a turned one, both still on the 5-pixel grid.
    if (position.x + w > kLastPixel) position.x = kLastPixel - w + 1;
    if (position.y < 0) position.y = 0;
    if (position.y + h > kLastPixel) position.y = kLastPixel - h + 1;
    position.z = 0;
    return true;
}

bool PrepareMahjongTileDrop(uint8_t seat, uint8_t orientation, MahjongPoint& position, uint8_t number) {
    if (!IsValidOrientation(orientation)) return false;
    // Snapping comes first because the push keeps one coordinate as it finds it. When the push
    // then fails, position has already been changed to the snapped place.
    SnapMahjongPiece(seat, orientation, kMahjongTileWidth, kMahjongTileHeight, kTileGrid, kTileGrid,
                     position);
    if (IsOtherRack(GetMahjongTileZone(seat, orientation, position)) &&
        !PushMahjongTileOutOfRack(seat, orientation, position, number))
        return false;
    // Snapping set z to 0, so the level is worked out here, once the final place is known, for
    // pushed and unpushed tiles alike.
    position.z = GetMahjongStackLevel(number, orientation, position);
    return true;
}
