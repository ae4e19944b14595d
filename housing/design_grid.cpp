/*
 * Works out which pieces of a designed house are carried and which hang in the air.
 * RebuildFromHouse sorts the house's pieces into cells, one floor, one object and one roof graphic
 * per cell and storey, and ComputeSupport then marks support from the lowest storey upward. The
 * legality questions only read those marks, so their answers are as fresh as the last rebuild.
 * What a wall can carry or join comes from g_TileSupportTable, which is shared and is loaded again
 * whenever a grid is constructed.
 */
#include "housing/design_grid.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "base/file_manager.h"
#include "world/journal.h"
#include "world/multi_components.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

CTileSupportTable g_TileSupportTable;

namespace {

// The order in which a line's fourteen numbers fill the flags.
constexpr int kLineFlagOrder[CTileSupportTable::kFlagCount] = {0, 1, 2, 3, 8, 9, 6, 7, 4, 5, 13, 10, 11, 12};
// Longer lines are cut here, as a fixed line buffer would.
constexpr size_t kMaxLineLength = 254;

// Graphics in this range mark their cell as stairs even when they are flat; other pieces need to
// be tall with a surface for that.
constexpr uint16_t kStairPieceFirst = 6173;
constexpr uint16_t kStairPieceLast = 6184;

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next whitespace-separated token, or an empty view at the end.
std::string_view NextToken(std::string_view& text) {
    // The view is moved past the token, so repeated calls walk along the line.
    size_t start = 0;
    while (start < text.size() && IsWhite(text[start]))
        ++start;
    size_t end = start;
    while (end < text.size() && !IsWhite(text[end]))
        ++end;
    std::string_view token = text.substr(start, end - start);
    text.remove_prefix(end);
    return token;
}

// A whole token as a 32-bit number: a sign, digits and nothing after them.
bool ReadNumber(std::string_view token, int32_t& value) {
    // std::from_chars takes no leading plus, so it is skipped here. "12a" fails because text is
    // left over, and a number too large for 32 bits fails as well.
    if (token.empty()) return false;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

bool IsTall(int32_t graphic) {
    return GetStaticTileHeight(graphic) > 1;
}
bool IsRoof(int32_t graphic) {
    return (GetStaticTileFlags(graphic) & kTileFlagRoof) != 0;
}
bool IsSurface(int32_t graphic) {
    return (GetStaticTileFlags(graphic) & kTileFlagSurface) != 0;
}

// The four direct neighbours; floors and spans never spread diagonally.
constexpr int32_t kDirections[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};

} // namespace

// These pieces sit lower than other roof pieces: ToGridCell moves the storey limits down by 6 for
// them instead of 3.
bool IsLowClipRoofGraphic(int32_t graphic) {
    switch (graphic) {
    case 1436:
    case 1454:
    case 1466:
    case 1481:
    case 1527:
    case 9953:
    case 9983:
    case 10425:
    case 10447:
        return true;
    default:
        return false;
    }
}

// The old rules go first, so a file that cannot be opened leaves an empty table. Every flag then
// reads as unset and no wall counts as carried, not even on the first storey.
void CTileSupportTable::Load() {
    Clear();
    FILE* file = OpenFileOnSearchPaths("suppinfo.txt", "rb");
    if (!file) return;
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    Parse(text);
}

// The last line needs no newline after it. A carriage return left at a line's end does no harm, as
// it counts as white space.
void CTileSupportTable::Parse(std::string_view text) {
    int32_t lineNumber = 0;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // The first two lines are headings, whatever they hold.
        if (lineNumber++ < 2) continue;
        ParseLine(line.substr(0, std::min(line.size(), kMaxLineLength)));
    }
}

// Expects a name without spaces, an id and fourteen numbers. A missing or unreadable number drops
// the whole line, so an id never gets half its flags.
void CTileSupportTable::ParseLine(std::string_view line) {
    if (NextToken(line).empty()) return; // the name, which nothing uses
    int32_t id = 0;
    if (!ReadNumber(NextToken(line), id)) return;
    uint16_t flags = 0;
    for (int i = 0; i < kFlagCount; ++i) {
        int32_t value = 0;
        if (!ReadNumber(NextToken(line), value)) return;
        // Any non-zero number sets the flag. The position is looked up, not used directly: the
        // fifth number of a line sets bit 8.
        if (value != 0) flags |= static_cast<uint16_t>(1u << kLineFlagOrder[i]);
    }
    m_Flags.emplace(id, flags); // the first line of an id wins
}

// Tile 0 stands for an empty cell and has no flags, whatever the file says; an unlisted tile has
// none either.
bool CTileSupportTable::HasFlag(int32_t tile, int flag) const {
    if (tile == 0 || flag < 0 || flag >= kFlagCount) return false;
    const auto found = m_Flags.find(tile);
    return found != m_Flags.end() && (found->second & (1u << flag));
}

// Two pieces join when each has the flag for the side facing the other, both of the same set. With
// the neighbour to the west, kWest1 needs kEast1 and kWest2 needs kEast2; kWest1 with kEast2 does
// not join. The offsets lead from self to the neighbour.
bool CTileSupportTable::CanConnect(int32_t self, int32_t neighbour, int32_t dx, int32_t dy) const {
    if (self == 0 || neighbour == 0 || !m_Flags.contains(self) || !m_Flags.contains(neighbour)) return false;
    const auto both = [&](int a, int b) { return HasFlag(self, a) && HasFlag(neighbour, b); };
    if (dx == -1 && (both(kWest1, kEast1) || both(kWest2, kEast2))) return true;
    if (dx == 1 && (both(kEast1, kWest1) || both(kEast2, kWest2))) return true;
    if (dy == -1) return both(kNorth1, kSouth1) || both(kNorth2, kSouth2);
    if (dy == 1) return both(kSouth1, kNorth1) || both(kSouth2, kNorth2);
    return false;
}

// The same split AddComponent uses for the floor slot: a tall piece still counts as a floor if it
// has a surface.
bool CTileSupportTable::IsFloorLike(int32_t tile) {
    return !IsTall(tile) || IsSurface(tile);
}

// Both bounds are inclusive, so x1 10 and x2 17 give a width of 8. The sizes are kept as given,
// even when they exceed the grid.
CDesignGrid::CDesignGrid(int32_t houseX, int32_t houseY, int32_t houseZ, int32_t x1, int32_t x2, int32_t y1,
                         int32_t y2, int32_t floorCount)
    : m_Width(x2 - x1 + 1), m_Depth(y2 - y1 + 1), m_FloorCount(floorCount), m_HouseX(houseX),
      m_HouseY(houseY), m_HouseZ(houseZ), m_X1(x1), m_X2(x2), m_Y1(y1), m_Y2(y2) {
    if (HasValidSize())
        for (int32_t k = 0; k < m_FloorCount; ++k)
            ResetFloorFlags(k);
    // Each design reads the rules afresh.
    g_TileSupportTable.Load();
}

// Columns, Rows and Floors clamp the sizes so that loops stay inside the cells, but a design that
// does not fit must not pass as legal; the legality checks ask here first.
bool CDesignGrid::HasValidSize() const {
    return m_Width >= 1 && m_Width <= kColumns && m_Depth >= 1 && m_Depth <= kRows && m_FloorCount >= 1 &&
           m_FloorCount <= kFloors;
}
int32_t CDesignGrid::Columns() const {
    return std::clamp(m_Width, 0, kColumns);
}
int32_t CDesignGrid::Rows() const {
    return std::clamp(m_Depth, 0, kRows);
}
int32_t CDesignGrid::Floors() const {
    return std::clamp(m_FloorCount, 0, kFloors);
}

// Turns a piece's place into a column, row and storey. False means the piece is below the first
// storey or outside the cells, and then the outputs are not to be used.
bool CDesignGrid::ToGridCell(int32_t x, int32_t y, int32_t z, bool relative, bool roof, bool lowClip,
                             int32_t& gx, int32_t& gy, int32_t& k) const {
    if (!relative) {
        x -= m_HouseX;
        y -= m_HouseY;
        z -= m_HouseZ;
    }
    // Goes from an offset to a world position and then to a distance from the first column, since
    // the house's own position need not be the corner of its bounds.
    gx = x + m_HouseX - m_X1;
    gy = y + m_HouseY - m_Y1;
    // Roof pieces sit a little below the storey they belong to, so the limits move down for them.
    // At height 24 a roof piece is in storey 1, because 27 - 3 is 24, while a wall at 24 is still
    // in storey 0.
    const int32_t e = lowClip ? 6 : roof ? 3 : 0;
    if (z >= 67 - e) {
        k = 3;
    } else if (z < 7 - e) {
        return false;
    } else if (z < 27 - e) {
        k = 0;
    } else if (z < 47 - e) {
        k = 1;
    } else {
        k = 2;
    }
    return InCells(gx, gy);
}

void CDesignGrid::Clear() {
    for (int32_t gx = 0; gx < Columns(); ++gx)
        for (int32_t gy = 0; gy < Rows(); ++gy)
            for (int32_t k = 0; k < Floors(); ++k) {
                Cell& cell = At(gx, gy, k);
                // Only what AddComponent fills is emptied; the support marks are reset storey by
                // storey in ComputeSupport.
                cell.floorGraphic = cell.objectGraphic = cell.roofGraphic = 0;
                cell.aboveRaisedSurface = cell.stairsOrRaised = 0;
            }
}

// Each slot holds one graphic, so of two pieces of a kind in one cell and storey the later one
// stays. Pieces ToGridCell refuses are left out.
void CDesignGrid::AddComponent(int16_t dx, int16_t dy, int16_t dz, uint16_t graphic) {
    const bool roof = IsRoof(graphic);
    int32_t gx = 0, gy = 0, k = 0;
    if (!ToGridCell(dx, dy, dz, true, roof, IsLowClipRoofGraphic(graphic), gx, gy, k)) return;
    Cell& cell = At(gx, gy, k);
    const bool tall = IsTall(graphic);
    const bool surface = IsSurface(graphic);
    // Only tall pieces without a surface are walls or roofs here; everything flat or with a
    // surface goes to the floor slot below.
    if (tall && !surface) {
        (roof ? cell.roofGraphic : cell.objectGraphic) = graphic;
        return;
    }
    cell.floorGraphic = graphic;
    if (graphic >= kStairPieceFirst && graphic <= kStairPieceLast) cell.stairsOrRaised = 1;
    // A raised surface reaches into the storey above. Marking that cell too keeps MarkFloorSupport
    // from accepting a floor there and the object passes from carrying a wall there.
    if (tall && surface) {
        cell.stairsOrRaised = 1;
        if (k + 1 < kFloors) {
            Cell& above = At(gx, gy, k + 1);
            above.stairsOrRaised = 1;
            above.aboveRaisedSurface = 1;
        }
    }
}

// Takes in the whole house each time. If the house is not found the grid keeps its last contents
// and marks.
void CDesignGrid::RebuildFromHouse(uint32_t serial) {
    CItem* house = FindObjectBySerial(serial);
    if (!house || !house->m_Multi) return;
    house->m_Multi->CopyToDesignGrid(*this);
    ComputeSupport();
}

// The order matters. Spans start from the support given by walls below, roofs and objects read the
// floors' result, and the side pass reads the objects' result. A storey must be finished before
// the next one starts, because the walls above ask for objectSupport here.
void CDesignGrid::ComputeSupport() {
    for (int32_t k = 0; k < Floors(); ++k) {
        ResetFloorFlags(k);
        MarkSupportFromWallsBelow(k);
        PropagateSpans(k);
        MarkFloorSupport(k);
        MarkRoofSupport(k);
        MarkObjectSupport(k);
        MarkObjectSideSupport(k, 2);
    }
}

void CDesignGrid::ResetFloorFlags(int32_t k) {
    const uint8_t base = k == 0 ? 1 : 0; // the foundation carries the first storey
    // Covers the full grid rather than the house's own size, since MarkSupportFromWallsBelow also
    // runs over all of it.
    for (int32_t gx = 0; gx < kColumns; ++gx)
        for (int32_t gy = 0; gy < kRows; ++gy) {
            Cell& cell = At(gx, gy, k);
            cell.processed = 0;
            cell.wallTopSupport = cell.floorSpanSupport = cell.roofSupport = base;
            cell.floorSupported = cell.roofSupported = cell.objectSupport = 0;
        }
}

void CDesignGrid::MarkSupportFromWallsBelow(int32_t k) {
    for (int32_t gx = 0; gx < kColumns; ++gx)
        for (int32_t gy = 0; gy < kRows; ++gy) {
            if (k == 0) {
                Cell& cell = At(gx, gy, 0);
                cell.processed = cell.wallTopSupport = cell.floorSpanSupport = cell.roofSupport = 1;
                continue;
            }
            const Cell& below = At(gx, gy, k - 1);
            // The wall must itself be carried. A wall hanging in the air therefore gives nothing
            // to the storey above, and the fault carries on upward.
            if (below.objectGraphic && below.objectSupport > 0 &&
                g_TileSupportTable.HasFlag(below.objectGraphic, CTileSupportTable::kCarriesAbove))
                MarkSupportAbove(gx, gy, k);
        }
}

// Spreads the support of one carried wall in the storey below. Its own cell comes first; a wall
// with the west edge flag at (3, 5) also carries (4, 5), and one with the north edge flag carries
// (3, 6). South is tried only when the east case does not apply.
void CDesignGrid::MarkSupportAbove(int32_t gx, int32_t gy, int32_t k) {
    const uint16_t wall = At(gx, gy, k - 1).objectGraphic;
    Cell& cell = At(gx, gy, k);
    cell.wallTopSupport = 1;
    if (gx + 1 < kColumns && g_TileSupportTable.HasWestEdgeFlag(wall)) {
        Cell& east = At(gx + 1, gy, k);
        east.floorSpanSupport = east.roofSupport = 1;
    } else if (gy + 1 < kRows && g_TileSupportTable.HasNorthEdgeFlag(wall)) {
        Cell& south = At(gx, gy + 1, k);
        south.floorSpanSupport = south.roofSupport = 1;
    }
    // A floor on top of the wall holds up its four neighbours, a roof all eight around it,
    // diagonals included.
    if (cell.floorGraphic)
        for (const auto& d : kDirections)
            if (InCells(gx + d[0], gy + d[1])) At(gx + d[0], gy + d[1], k).floorSpanSupport = 1;
    if (cell.roofGraphic)
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy)
                if ((dx || dy) && InCells(gx + dx, gy + dy)) At(gx + dx, gy + dy, k).roofSupport = 1;
}

// Sweeps the storey until a whole sweep finds no span. A cell not yet carried is left for a later
// sweep, because a span found elsewhere may reach it; a carried one is handled once and marked
// processed, which makes the loop end.
void CDesignGrid::PropagateSpans(int32_t k) {
    bool spanned = true;
    while (spanned) {
        spanned = false;
        for (int32_t gx = 0; gx < Columns(); ++gx)
            for (int32_t gy = 0; gy < Rows(); ++gy) {
                Cell& cell = At(gx, gy, k);
                if (k == 0) {
                    cell.processed = cell.wallTopSupport = cell.floorSpanSupport = cell.roofSupport = 1;
                    continue;
                }
                if (cell.processed) continue;
                if ((cell.wallTopSupport || cell.floorSpanSupport) && cell.floorGraphic) {
                    // The operator |= does not short-circuit, so all four directions are tried
                    // even after one has succeeded.
                    for (const auto& d : kDirections)
                        spanned |= SpanFloor(gx, gy, k, d[0], d[1]);
                    // A carried floor also lets the roof in its cell start spans, though the roof
                    // has no support mark of its own yet.
                    if (cell.roofGraphic)
                        for (const auto& d : kDirections)
                            spanned |= SpanRoof(gx, gy, k, d[0], d[1]);
                    cell.processed = 1;
                } else if (cell.roofSupport && cell.roofGraphic) {
                    for (const auto& d : kDirections)
                        spanned |= SpanRoof(gx, gy, k, d[0], d[1]);
                    cell.processed = 1;
                }
            }
    }
}

namespace {

// A walk of at most 18 cells over cells holding the piece, ending on a carried one.
constexpr int32_t kMaxSpan = 18;

// Walks from a carried cell over an unbroken row of pieces and marks them only if it meets another
// carried one. From column 2 over pieces at 3, 4 and 5, with 5 carried, it marks all three; a gap
// at 4, or no carried cell within reach, marks nothing.
template <typename Holds, typename Carried, typename Mark>
bool Span(CDesignGrid& grid, int32_t gx, int32_t gy, int32_t k, int32_t dx, int32_t dy, Holds holds,
          Carried carried, Mark mark) {
    for (int32_t step = 1; step <= kMaxSpan; ++step) {
        const int32_t x = gx + dx * step, y = gy + dy * step;
        if (x < 0 || x >= CDesignGrid::kColumns || y < 0 || y >= CDesignGrid::kRows) return false;
        if (!holds(grid.At(x, y, k))) return false;
        if (carried(grid.At(x, y, k))) {
            for (int32_t back = 1; back <= step; ++back)
                mark(grid.At(gx + dx * back, gy + dy * back, k));
            return true;
        }
    }
    return false;
}

} // namespace

// Floors span between cells carried by a wall or by another floor span. A roof's support does not
// count here, and SpanRoof likewise ignores floor spans.
bool CDesignGrid::SpanFloor(int32_t gx, int32_t gy, int32_t k, int32_t dx, int32_t dy) {
    return Span(
        *this, gx, gy, k, dx, dy, [](const Cell& c) { return c.floorGraphic != 0; },
        [](const Cell& c) { return c.wallTopSupport || c.floorSpanSupport; },
        [](Cell& c) { c.floorSpanSupport = 1; });
}

bool CDesignGrid::SpanRoof(int32_t gx, int32_t gy, int32_t k, int32_t dx, int32_t dy) {
    return Span(
        *this, gx, gy, k, dx, dy, [](const Cell& c) { return c.roofGraphic != 0; },
        [](const Cell& c) { return c.wallTopSupport || c.roofSupport; }, [](Cell& c) { c.roofSupport = 1; });
}

void CDesignGrid::MarkFloorSupport(int32_t k) {
    for (int32_t gx = 0; gx < Columns(); ++gx)
        for (int32_t gy = 0; gy < Rows(); ++gy)
            At(gx, gy, k).floorSupported = 0;
    // Column 0 and row 0 never carry a floor.
    for (int32_t gx = 1; gx < Columns(); ++gx)
        for (int32_t gy = 1; gy < Rows(); ++gy) {
            Cell& cell = At(gx, gy, k);
            // A floor directly over a raised surface is refused even where walls would carry it.
            if (!cell.floorGraphic || cell.aboveRaisedSurface) continue;
            // On the top storey a tall floor piece, such as a raised surface, is never accepted.
            if (k == m_FloorCount - 1 && IsTall(cell.floorGraphic)) continue;
            if (k == 0 || cell.wallTopSupport || cell.floorSpanSupport) cell.floorSupported = 1;
        }
}

// Must follow MarkFloorSupport, because a roof may rest on the carried floor of its own cell.
void CDesignGrid::MarkRoofSupport(int32_t k) {
    for (int32_t gx = 0; gx < Columns(); ++gx)
        for (int32_t gy = 0; gy < Rows(); ++gy) {
            Cell& cell = At(gx, gy, k);
            cell.roofSupported = 0;
            if (!cell.roofGraphic) continue;
            if (k == 0 || cell.wallTopSupport || cell.roofSupport || cell.floorSupported)
                cell.roofSupported = 1;
        }
}

// Column 0 and row 0 take only walls made for that edge, and their shared corner needs a piece
// with the corner, west and north flags together. Elsewhere any object passes.
bool CDesignGrid::PassesEdgeGate(int32_t gx, int32_t gy, uint16_t object) const {
    const CTileSupportTable& table = g_TileSupportTable;
    if (gx == 0 && gy == 0)
        return table.HasCornerFlag(object) && table.HasWestEdgeFlag(object) && table.HasNorthEdgeFlag(object);
    if (gx == 0) return table.HasWestEdgeFlag(object);
    if (gy == 0) return table.HasNorthEdgeFlag(object);
    return true;
}

// Level 1 support: the wall stands on a wall below or on a floor. Without the kCarriedDirectly
// flag it is left for the side pass, even on the first storey.
void CDesignGrid::MarkObjectSupport(int32_t k) {
    const auto floorAt = [&](int32_t x, int32_t y) { return InCells(x, y) && At(x, y, k).floorSupported; };
    const CTileSupportTable& table = g_TileSupportTable;
    for (int32_t gx = 0; gx < Columns(); ++gx)
        for (int32_t gy = 0; gy < Rows(); ++gy) {
            Cell& cell = At(gx, gy, k);
            cell.objectSupport = 0;
            const uint16_t wall = cell.objectGraphic;
            if (!wall || cell.stairsOrRaised || !PassesEdgeGate(gx, gy, wall)) continue;
            if (!table.HasFlag(wall, CTileSupportTable::kCarriedDirectly)) continue;
            // A wall on the edge may rest on the floor beside it. A north edge wall at (3, 0) uses
            // the floor at (3, 1), which it needs because row 0 never has a carried floor.
            if (cell.wallTopSupport || cell.floorSupported ||
                (table.HasNorthEdgeFlag(wall) && floorAt(gx, gy + 1)) ||
                (table.HasWestEdgeFlag(wall) && floorAt(gx + 1, gy)) ||
                (table.HasCornerFlag(wall) && floorAt(gx + 1, gy + 1)))
                cell.objectSupport = 1;
        }
}

// Gives support to pieces that hold on to a neighbour. With a wall of level 1 at (3, 1), a joining
// piece at (4, 1) gets level 2; one at (5, 1) finds only that 2 and stays at 0. Level 2 still
// counts as carried for the storey above.
void CDesignGrid::MarkObjectSideSupport(int32_t k, uint8_t level) {
    static constexpr int32_t kSides[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    for (int32_t gx = 0; gx < Columns(); ++gx)
        for (int32_t gy = 0; gy < Rows(); ++gy) {
            Cell& cell = At(gx, gy, k);
            if (!cell.objectGraphic || cell.objectSupport || cell.stairsOrRaised) continue;
            if (!PassesEdgeGate(gx, gy, cell.objectGraphic)) continue;
            for (const auto& side : kSides) {
                const int32_t x = gx + side[0], y = gy + side[1];
                if (!InCells(x, y)) continue;
                const Cell& neighbour = At(x, y, k);
                // Only pieces carried otherwise carry a neighbour: one pass, no chains.
                if (neighbour.objectSupport == 0 || neighbour.objectSupport >= level) continue;
                if (g_TileSupportTable.CanConnect(cell.objectGraphic, neighbour.objectGraphic, side[0],
                                                  side[1])) {
                    cell.objectSupport = level;
                    break;
                }
            }
        }
}

// Takes world coordinates, unlike AddComponent. A piece outside the grid, or one whose slot
// another graphic has taken, counts as supported because the grid holds no mark for it.
bool CDesignGrid::IsComponentSupported(uint16_t graphic, int32_t x, int32_t y, int32_t z) const {
    int32_t gx = 0, gy = 0, k = 0;
    if (!ToGridCell(x, y, z, false, IsRoof(graphic), IsLowClipRoofGraphic(graphic), gx, gy, k)) return true;
    const Cell& cell = At(gx, gy, k);
    if (graphic == cell.floorGraphic) return cell.floorSupported != 0;
    if (graphic == cell.roofGraphic) return cell.roofSupported != 0;
    if (graphic == cell.objectGraphic) return cell.objectSupport > 0;
    return true;
}

// Gives the first fault found, or null for none; a storey the house does not have counts as free
// of faults. Within a cell the object is tested before floor and roof.
const char* CDesignGrid::FloorFault(int32_t k) const {
    if (k < 0 || k >= m_FloorCount) return nullptr;
    // Must come before the loops, which use the unclamped width and depth.
    if (!HasValidSize()) return "Illegal Floor!";
    for (int32_t gx = 0; gx < m_Width; ++gx)
        for (int32_t gy = 0; gy < m_Depth; ++gy) {
            const Cell& cell = At(gx, gy, k);
            if (cell.objectGraphic && cell.objectSupport == 0) return "Illegal Object!";
            if (cell.floorGraphic && !cell.floorSupported) return "Illegal Floor!";
            if (cell.roofGraphic && !cell.roofSupported) return "Illegal Roof!";
        }
    return nullptr;
}

// Not a silent question: a fault is also shown to the player as a system message. A design of
// invalid size fails without one.
bool CDesignGrid::IsFloorLegal(int32_t k) const {
    if (k < 0 || k >= m_FloorCount) return true;
    if (!HasValidSize()) return false;
    if (const char* fault = FloorFault(k)) {
        ShowSystemMessage(946, 1, fault);
        return false;
    }
    return true;
}

// Stops at the lowest storey with a fault, so the player sees one message at most.
bool CDesignGrid::IsLegal() const {
    for (int32_t k = 0; k < m_FloorCount; ++k)
        if (!IsFloorLegal(k)) return false;
    return true;
}

// Clearing first drops pieces that have since been removed. Nodes hold offsets from the house, as
// AddComponent expects, and the order of the list decides which of two pieces keeps a shared slot.
void CMultiComponents::CopyToDesignGrid(CDesignGrid& grid) const {
    grid.Clear();
    for (const MultiComponentNode* node = m_Head; node; node = node->next)
        if (node->piece) grid.AddComponent(node->x, node->y, node->z, node->piece->m_Graphic);
}
