// The custom-house designer: its tools, floors and limits, and the design grid of the house
// being designed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/multi_components.h"

class CDesignFloorMarker;
class CDesignGrid;
class CItem;
class CSceneObject;
class CStaticObject;

// A house piece the designer draws in a marking hue (world position).
struct DesignPreviewEntry {
    uint16_t graphic = 0;
    uint16_t hue = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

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
    // The design is left: everything of the house forgotten and the server told so (the floor
    // markers are left to the world while the client is closing).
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
    // Whether either count differs from the last call's (the tool bar then draws them anew).
    bool CountsChanged();
    // What the design costs: 500 a component.
    int32_t GetDesignCount() const { return m_ComponentCount * 500; }

    // ---- edits (housing/design_edits.cpp) ----
    // A component (house-relative) joins or leaves the house's multi and its cached design;
    // counts, floor markers and the grid follow. While the roof page is open an added piece
    // is raised by the roof offset.
    void AddComponent(uint32_t serial, const HouseDesignComponent& component);
    void RemoveComponent(uint32_t serial, const HouseDesignComponent& component);
    // The tools' clicks: the tile under the cursor (SetCursorTile) or the clicked object.
    void PlaceComponent();
    void PlaceMultiPiece();
    void EraseComponent(CSceneObject* object);
    // The piece picked from the house becomes the tool's piece.
    void PickComponent(CSceneObject* object);
    // What a placement does to the house at once, before the server answers.
    void PlaceComponentLocally(int32_t dx, int32_t dy, int32_t dz, uint16_t graphic, int32_t span);
    void PlaceMultiLocally(int32_t multiId, int32_t dx, int32_t dy, int32_t dz);
    // The whole staircase an erased stair piece (house-relative) belonged to.
    void RemoveStaircase(uint16_t graphic, int32_t dx, int32_t dy, int32_t dz);
    // The components on a house-relative cell within the current floor (tall ones only
    // unless all is set).
    void RemoveComponentsAt(int32_t dx, int32_t dy, bool all);
    // The tile under the cursor, as the game area sees it (the height offset applied).
    void SetCursorTile(int32_t x, int32_t y) {
        m_CursorX = x;
        m_CursorY = y;
    }
    // The component of the house that is this object, or null.
    MultiComponentNode* FindHouseNode(const CSceneObject* object) const;
    // The first house whose foundation (rows up to the one south of it) holds the tile.
    static CItem* FindHouseAt(int32_t x, int32_t y);
    bool IsDoorOrTeleporterPiece(int32_t graphic) const { return IsDoorPiece(graphic); }
    int32_t GetStairDirection(int32_t graphic) const;

    // ---- tools and views (housing/design_view.cpp) ----
    // A tool takes the current component: the piece (or stairs multi) follows the cursor
    // and a target cursor waits for the clicks.
    void StartPlacementPreview();
    void StartMultiPreview();
    void StartEraseTool();
    // No marking, no piece at the cursor, no target cursor.
    void ClearPreview();
    // The marks follow the cursor: the tile under it (placing) or the object (erasing).
    void UpdatePreview(bool force, CSceneObject* hovered = nullptr);
    // The hue of a marked piece, or -1.
    int32_t GetPreviewHue(uint16_t graphic, int32_t x, int32_t y, int32_t z) const;
    // Objects above the player that are not the house's are left out while designing.
    bool ShouldHideObject(const CStaticObject* object) const;
    // Draw modes of a floor's pieces (all pieces when forced) by visibility state 0..6.
    void SetFloorVisibility(int32_t floor, int32_t state, bool force);
    void CycleFloorVisibility(int32_t floor);
    // The floor markers the player's height shows.
    void UpdateMarkerVisibility();
    void AddFloorMarker(int32_t x, int32_t y, int32_t z);
    void RemoveFloorMarker(int32_t x, int32_t y, int32_t z);
    void DeleteFloorMarkers();
    // A marker destroyed elsewhere is no longer the designer's.
    void ForgetFloorMarker(CDesignFloorMarker* marker);
    CDesignFloorMarker* FindFloorMarker(int32_t x, int32_t y, int32_t z) const;
    // The marker hue of the floor a height lies on (0 on the first).
    int32_t MarkerHueAt(int32_t z) const;
    const std::vector<DesignPreviewEntry>& PreviewEntries() const { return m_Preview; }
    const std::vector<CDesignFloorMarker*>& FloorMarkers() const { return m_Markers; }
    // Markers made so far, reused by every rebuild.
    size_t MarkerPoolSize() const { return m_Markers.size() + m_SpareMarkers.size(); }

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
    // The preview marks, the floor markers (owned) and the one shown in hue 52.
    std::vector<DesignPreviewEntry> m_Preview;
    std::vector<CDesignFloorMarker*> m_Markers;
    std::vector<CDesignFloorMarker*> m_SpareMarkers;
    CDesignFloorMarker* m_HighlightedMarker = nullptr;
    uint16_t m_HighlightedMarkerHue = 81;
    // The tile the last preview was built for, the tile under the cursor, the object the
    // erase tool last marked.
    int32_t m_PreviewX = -1;
    int32_t m_PreviewY = -1;
    int32_t m_CursorX = -1;
    int32_t m_CursorY = -1;
    const CSceneObject* m_LastErased = nullptr;

private:
    bool SetPreviewHue(const CStaticObject* piece, uint16_t hue);
    bool DropPreviewEntry(const CStaticObject* piece);
    void ClearPreviewEntries();
    void PreviewPlacement(int32_t tx, int32_t ty);
    void PreviewErase(CSceneObject* hovered);
    // The erase tool's height window: the current floor's, floor 1 from the base, floor 0 up
    // to the base + 26.
    void EraseWindow(int32_t& low, int32_t& high) const;
    // The house placed again with its pieces.
    void RefreshHouse(CItem* house) const;
    bool CanPlaceOne(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool CanPlaceStairs(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool IsDoorPiece(int32_t graphic) const;
    bool IsStairsPiece(int32_t graphic) const;
    int32_t EdgeBits(int32_t graphic) const;
};
// Null while no house is being designed.
extern CHouseDesigner* g_HouseDesigner;

// The designer's target cursor: places, erases or picks as its tool says.
void DesignerTargetCallback(CSceneObject* object);
// 0xD7 sub 18: the floor n (1..4) the server shows; every floor shown whole again.
void SendDesignFloor(int32_t floor);
// A height matched against a floor: roof pieces sit 3 (low-clip ones 6) below their floor.
int32_t RoofShift(int32_t graphic);
