// The support rules of house pieces ("suppinfo.txt") and the house designer's grid of the
// designed house's components, from which it learns which of them are carried.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

// Per-tile support flags, by tile id.
class CTileSupportTable {
public:
    // Flag numbers as the rules name them.
    enum Flag : int {
        kStored = 0,
        kCarriedDirectly = 1,
        kNorth1 = 2,
        kNorth2 = 3,
        kWest1 = 4,
        kWest2 = 5,
        kSouth1 = 6,
        kSouth2 = 7,
        kEast1 = 8,
        kEast2 = 9,
        kWestEdge = 10,
        kNorthEdge = 11,
        kCorner = 12,
        kCarriesAbove = 13,
        kFlagCount = 14,
    };

    // Empties the table and reads "suppinfo.txt" from the search paths; a missing file leaves
    // it empty.
    void Load();
    // The reading of Load on a file's text (tests, fuzzing).
    void Parse(std::string_view text);
    void Clear() { m_Flags.clear(); }
    size_t Size() const { return m_Flags.size(); }

    bool HasFlag(int32_t tile, int flag) const;
    // Whether self joins the neighbour that lies dx, dy away.
    bool CanConnect(int32_t self, int32_t neighbour, int32_t dx, int32_t dy) const;
    // Flat, or tall with a surface to stand on.
    static bool IsFloorLike(int32_t tile);
    bool HasWestEdgeFlag(int32_t tile) const { return HasFlag(tile, kWestEdge); }
    bool HasNorthEdgeFlag(int32_t tile) const { return HasFlag(tile, kNorthEdge); }
    bool HasCornerFlag(int32_t tile) const { return HasFlag(tile, kCorner); }

private:
    // One line after the first two; false when it is not a whole record.
    void ParseLine(std::string_view line);

    std::map<int32_t, uint16_t> m_Flags;
};
extern CTileSupportTable g_TileSupportTable;

// Graphics of roof pieces whose lower edge sits further down than the others'.
bool IsLowClipRoofGraphic(int32_t graphic);

class CDesignGrid {
public:
    static constexpr int32_t kColumns = 32;
    static constexpr int32_t kRows = 32;
    static constexpr int32_t kFloors = 4;

    struct Cell {
        uint8_t processed = 0;
        uint8_t wallTopSupport = 0;
        uint8_t floorSpanSupport = 0;
        uint8_t roofSupport = 0;
        uint8_t floorSupported = 0;
        uint8_t roofSupported = 0;
        uint8_t objectSupport = 0; // 0 none, 1 carried directly, 2 by a connected neighbour
        uint16_t floorGraphic = 0;
        uint16_t objectGraphic = 0;
        uint16_t roofGraphic = 0;
        uint8_t aboveRaisedSurface = 0;
        uint8_t stairsOrRaised = 0;
    };

    // Bounds are the foundation's (rows up to and including the one south of it).
    CDesignGrid(int32_t houseX, int32_t houseY, int32_t houseZ, int32_t x1, int32_t x2, int32_t y1,
                int32_t y2, int32_t floorCount);

    // The cell of a position (absolute unless relative is set) and its floor index; false
    // outside the grid or below its first floor.
    bool ToGridCell(int32_t x, int32_t y, int32_t z, bool relative, bool roof, bool lowClip, int32_t& gx,
                    int32_t& gy, int32_t& k) const;
    // Empties the graphics and marks of the foundation's cells.
    void Clear();
    // Puts one house-relative component into its cell; outside the grid nothing happens.
    void AddComponent(int16_t dx, int16_t dy, int16_t dz, uint16_t graphic);
    // Fills the grid from the house's components and works out what carries what; without
    // the house or its multi nothing changes.
    void RebuildFromHouse(uint32_t serial);
    // Works out the support marks of every floor from the graphics in the cells.
    void ComputeSupport();
    // Whether the component at its absolute position is carried (outside the grid: yes).
    bool IsComponentSupported(uint16_t graphic, int32_t x, int32_t y, int32_t z) const;
    // Every floor carried; the first fault is shown as a system message.
    bool IsLegal() const;
    bool IsFloorLegal(int32_t k) const;
    // The text of the first fault on a floor, or null.
    const char* FloorFault(int32_t k) const;

    Cell& At(int32_t gx, int32_t gy, int32_t k) { return m_Cells[(gx * kRows + gy) * kFloors + k]; }
    const Cell& At(int32_t gx, int32_t gy, int32_t k) const {
        return m_Cells[(gx * kRows + gy) * kFloors + k];
    }

    int32_t m_Width = 0;
    int32_t m_Depth = 0;
    int32_t m_FloorCount = 0;
    int32_t m_HouseX = 0;
    int32_t m_HouseY = 0;
    int32_t m_HouseZ = 0;
    int32_t m_X1 = 0;
    int32_t m_X2 = 0;
    int32_t m_Y1 = 0;
    int32_t m_Y2 = 0;

private:
    bool HasValidSize() const;
    // The columns, rows and floors that lie inside both the foundation and the cells.
    int32_t Columns() const;
    int32_t Rows() const;
    int32_t Floors() const;
    static bool InCells(int32_t gx, int32_t gy) { return gx >= 0 && gx < kColumns && gy >= 0 && gy < kRows; }

    void ResetFloorFlags(int32_t k);
    void MarkSupportFromWallsBelow(int32_t k);
    void MarkSupportAbove(int32_t gx, int32_t gy, int32_t k);
    void PropagateSpans(int32_t k);
    bool SpanFloor(int32_t gx, int32_t gy, int32_t k, int32_t dx, int32_t dy);
    bool SpanRoof(int32_t gx, int32_t gy, int32_t k, int32_t dx, int32_t dy);
    void MarkFloorSupport(int32_t k);
    void MarkRoofSupport(int32_t k);
    bool PassesEdgeGate(int32_t gx, int32_t gy, uint16_t object) const;
    void MarkObjectSupport(int32_t k);
    void MarkObjectSideSupport(int32_t k, uint8_t level);

    Cell m_Cells[kColumns * kRows * kFloors];
};
