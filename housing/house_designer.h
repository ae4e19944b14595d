// The custom-house designer: its tools, floors and limits, and the design grid of the house
// being designed.
#pragma once

#include <cstdint>
#include <memory>

class CDesignGrid;
class CItem;

class CHouseDesigner {
public:
    CHouseDesigner();
    ~CHouseDesigner();

    // Tool modes.
    static constexpr int32_t kModeNone = -1;
    static constexpr int32_t kModePlace = 0;
    static constexpr int32_t kModeErase = 1;
    static constexpr int32_t kModeWall = 2;
    static constexpr int32_t kModeStairs = 3;
    static constexpr int32_t kModeStairPiece = 4;
    static constexpr int32_t kModePick = 5;
    static constexpr int32_t kModeIdle = 6;

    // The floor a height difference from the base lies on (0 is the foundation's).
    static int32_t FloorOfHeight(int32_t d);
    // The component limit of a foundation W columns wide and D rows deep with F floors.
    static int32_t MaxComponentsFor(int32_t width, int32_t depth, int32_t floors);
    // Whether the edge bits (1 west edge, 2 north edge, 4 corner) allow a piece at the cell of
    // a foundation whose north-west cell is x1, y1.
    static bool EdgeRuleAllows(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t edgeBits);
    // Roof pieces whose lower edge sits 6, not 3, below their floor.
    static bool IsLowClipGraphic(int32_t graphic);

    // The server opened a design of the house: a fresh grid, counts and floor markers.
    void BeginDesign(uint32_t serial);
    // The server ended the design.
    void EndDesign();
    // The design is left: everything of the house forgotten, and the server told so (unless
    // the client is closing).
    void ExitDesign();
    void SetMode(int32_t mode);
    // The roof pieces' height offset moved by delta, kept within -3..12.
    void AdjustRoofZ(int32_t delta);
    // The level the tool bar shows for the roof offset, 1..6.
    int32_t GetRoofLevel() const { return (m_RoofZOffset + 3) / 3 + 1; }
    // The hue a house piece is drawn in while a tool is set: 43 when nothing carries it; -1 for
    // its own.
    int32_t GetDesignHue(uint16_t graphic, int32_t x, int32_t y, int32_t z) const;

    // The house being designed, or null.
    CItem* GetHouse() const;
    // The house floor's height, taken from the house the first time it is needed; -999
    // while not known.
    int32_t GetBaseHeight() const;
    // The player's floor, 0 when the player is not in the design.
    int32_t GetCurrentFloor() const;
    // The height range of a floor (-1: the current one); both 0 while the base is not known.
    void GetFloorZRange(int32_t& low, int32_t& high, int32_t floor) const;
    // 3, or 4 for a foundation wider or deeper than 13 cells.
    int32_t GetFloorCount() const;
    // The foundation's cells, rows up to the one south of it; false without the house.
    bool GetFoundationBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;
    int32_t GetMaxComponents() const;
    int32_t GetMaxDoorPieces() const;
    // 4 x (the player's height value - the base height) in pixels.
    int32_t GetCursorHeightOffset() const;
    // A design tool is set and the player stands inside the house being designed.
    bool IsPlayerInDesign() const;
    // Whether the current component may be placed at the tile.
    bool CanPlaceAt(int32_t x, int32_t y) const;
    // After a design of the house arrived: floors shown as they were, components counted,
    // the floor markers made again.
    void ApplyFloorVisibility();
    void CountComponents();
    void RebuildFloorMarkers();

    std::unique_ptr<CDesignGrid> m_Grid;
    // -1 off; see the mode constants.
    int32_t m_ToolMode = kModeNone;
    int32_t m_CurrentComponent = -1;
    mutable int32_t m_BaseHeight = -999;
    int32_t m_FloorVisibility[4] = {};
    // The serial of the house being designed.
    uint32_t m_HouseSerial = 0;
    int32_t m_ComponentCount = 0;
    int32_t m_DoorPieceCount = 0;
    int32_t m_LastShownCounts[2] = {-1, -1};
    int32_t m_RoofZOffset = 0;
    bool m_RoofPlacement = false;
    // All four zero: not yet worked out.
    mutable int32_t m_Bounds[4] = {};

private:
    bool CanPlaceOne(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool CanPlaceStairs(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool IsDoorPiece(int32_t graphic) const;
    bool IsStairsPiece(int32_t graphic) const;
    int32_t EdgeBits(int32_t graphic) const;
};
// Null while no house is being designed.
extern CHouseDesigner* g_HouseDesigner;
