/*
 * Keeps the state of one custom-house design session and answers what may be built where.
 * BeginDesign stores the house serial, from which the foundation bounds, floor count, limits and
 * grid are derived, and EndDesign or ExitDesign clears them again. The placement checks combine
 * those values with the current tool, the player's height and the pieces in the house's multi.
 * Bounds and base height are worked out on first use and cached, so they must be reset when the
 * house changes. The free functions at the end reach the session through g_HouseDesigner and cope
 * with it being null.
 */
#include "housing/house_designer.h"

#include <algorithm>

#include "housing/design_catalogs.h"
#include "housing/design_grid.h"
#include "housing/design_messages.h"
#include "housing/housing_func.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

CHouseDesigner* g_HouseDesigner = nullptr;

namespace {

// Marks a base height not yet read; it must equal the header's initial value of m_BaseHeight.
constexpr int32_t kUnknownBase = -999;

bool IsTall(int32_t graphic) {
    return GetStaticTileHeight(graphic) > 1;
}
bool IsRoof(int32_t graphic) {
    return (GetStaticTileFlags(graphic) & kTileFlagRoof) != 0;
}

} // namespace

CHouseDesigner::CHouseDesigner() = default;

CHouseDesigner::~CHouseDesigner() {
    // A designer that goes without leaving its tools leaves no target cursor or piece at the
    // mouse that would call it.
    if (g_TargetCallback == DesignerTargetCallback) {
        g_TargetCallback = nullptr;
        g_TargetMode = 0;
        CancelMultiPreview();
    }
    DeleteFloorMarkers();
}

// The serial has to be set and the cached bounds zeroed before GetFoundationBounds runs, or the
// grid would be built on the previous house's cells. If the house is not found, the grid gets
// position 0, empty bounds and 3 floors.
void CHouseDesigner::BeginDesign(uint32_t serial) {
    g_DesignCatalogs.Load();
    m_HouseSerial = serial;
    m_ComponentCount = m_DoorPieceCount = 0;
    m_LastShownCounts[0] = m_LastShownCounts[1] = -1;
    std::fill(std::begin(m_Bounds), std::end(m_Bounds), 0);
    const CItem* house = GetHouse();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetFoundationBounds(x1, y1, x2, y2);
    // The grid takes both x bounds first, then both y bounds, unlike GetFoundationBounds.
    m_Grid = std::make_unique<CDesignGrid>(house ? house->m_X : 0, house ? house->m_Y : 0,
                                           house ? house->m_Z : 0, x1, x2, y1, y2, GetFloorCount());
    CountComponents();
    m_Grid->RebuildFromHouse(serial);
    m_ToolMode = kModeIdle;
    // Only the global designer touches the tool bar; any other instance leaves the interface
    // alone.
    if (this == g_HouseDesigner) OpenHouseCustomizationGump(50, 50);
    RebuildFloorMarkers();
}

void CHouseDesigner::EndDesign() {
    // The tool bar goes, and with it the tool; the server hears that the design is left.
    if (this == g_HouseDesigner) CloseHouseCustomizationGump();
    // With a tool still set, ExitDesign tells the server. With the mode already none that step is
    // skipped, so the resets below repeat its clearing for this path.
    if (m_ToolMode != kModeNone) {
        SetMode(kModeNone);
        ExitDesign();
    }
    m_HouseSerial = 0;
    m_ComponentCount = m_DoorPieceCount = 0;
    std::fill(std::begin(m_Bounds), std::end(m_Bounds), 0);
    m_Grid.reset();
    DeleteFloorMarkers();
}

void CHouseDesigner::ExitDesign() {
    m_HouseSerial = 0;
    m_ComponentCount = m_DoorPieceCount = 0;
    m_LastShownCounts[0] = m_LastShownCounts[1] = -1;
    std::fill(std::begin(m_Bounds), std::end(m_Bounds), 0);
    m_Grid.reset();
    // A client that is closing leaves the markers to the world that is taken down; the server
    // still hears that the design was left.
    if (!g_SuppressDisconnect) DeleteFloorMarkers();
    // Without a player the local state is still cleared, but no command is sent.
    if (!g_Player) return;
    SendDesignCommand(12);
}

// A real tool is merely stored; kModeNone also undoes what the tools changed. The serial is
// cleared last because GetHouse returns null from then on.
void CHouseDesigner::SetMode(int32_t mode) {
    m_ToolMode = mode;
    if (mode != kModeNone) return;
    SetFloorVisibility(0, 0, true);
    ClearPreview();
    // Forgetting the height makes GetBaseHeight read it afresh from the next house.
    m_BaseHeight = kUnknownBase;
    m_CurrentComponent = -1;
    m_HouseSerial = 0;
}

// The limits -3 and 12 give GetRoofLevel its ends: (-3 + 3) / 3 + 1 = 1 and (12 + 3) / 3 + 1 = 6.
void CHouseDesigner::AdjustRoofZ(int32_t delta) {
    m_RoofZOffset = std::clamp(m_RoofZOffset + delta, -3, 12);
    if (m_ToolMode == kModePlace || m_ToolMode == kModeWall || m_ToolMode == kModeStairPiece) {
        StartPlacementPreview();
        // Forced, since the offset changed while the cursor may still be on the same tile.
        UpdatePreview(true);
    }
    RebuildHouseCustomizationGump();
}

// A preview mark wins over the unsupported hue, so a marked piece that nothing carries shows its
// mark.
int32_t CHouseDesigner::GetDesignHue(uint16_t graphic, int32_t x, int32_t y, int32_t z) const {
    if (m_ToolMode == kModeNone) return -1;
    if (!m_Preview.empty() && IsPlayerInDesign())
        if (const int32_t hue = GetPreviewHue(graphic, x, y, z); hue != -1) return hue;
    if (m_Grid && !m_Grid->IsComponentSupported(graphic, x, y, z)) return 43;
    return -1;
}

// The steps match GetFloorZRange: 7 to 26 above the base is floor 1, 27 starts floor 2. Heights
// below the base count as floor 0.
int32_t CHouseDesigner::FloorOfHeight(int32_t d) {
    if (d < 7) return 0;
    if (d < 27) return 1;
    if (d < 47) return 2;
    if (d < 67) return 3;
    return 4;
}

// For 7 by 7 cells and 3 floors, inner is 36, giving 3 * (36 + 28 - 4) + 108 / 4 + 14 + 21 - 5 =
// 237. The division comes after the multiplication by floors and rounds down.
int32_t CHouseDesigner::MaxComponentsFor(int32_t width, int32_t depth, int32_t floors) {
    const int32_t inner = (width - 1) * (depth - 1);
    return floors * (inner + 2 * (width + depth) - 4) + floors * inner / 4 + 2 * depth + 3 * width - 5;
}

bool CHouseDesigner::EdgeRuleAllows(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t edgeBits) {
    // The corner is tested first because it lies on both edges and would otherwise be judged by
    // the west bit.
    if (x == x1 && y == y1) return (edgeBits & 4) != 0;
    if (x == x1) return (edgeBits & 1) != 0;
    if (y == y1) return (edgeBits & 2) != 0;
    return true;
}

bool CHouseDesigner::IsLowClipGraphic(int32_t graphic) {
    return IsLowClipRoofGraphic(graphic);
}

CItem* CHouseDesigner::GetHouse() const {
    return m_HouseSerial ? FindObjectBySerial(m_HouseSerial) : nullptr;
}

int32_t CHouseDesigner::GetBaseHeight() const {
    // While the house cannot be found the value stays unknown, and the next call tries again.
    if (m_BaseHeight == kUnknownBase)
        if (const CItem* house = GetHouse()) m_BaseHeight = house->m_Z;
    return m_BaseHeight;
}

int32_t CHouseDesigner::GetCurrentFloor() const {
    if (!IsPlayerInDesign() || !g_Player) return 0;
    const int32_t base = GetBaseHeight();
    if (base == kUnknownBase) return 0;
    return FloorOfHeight(g_Player->m_Z - base);
}

// Floor 0 spans base to base + 6, floor 1 base + 7 to base + 26, floor 2 base + 27 to base + 46,
// so the ranges meet without gap or overlap.
void CHouseDesigner::GetFloorZRange(int32_t& low, int32_t& high, int32_t floor) const {
    if (floor == -1) floor = GetCurrentFloor();
    const int32_t base = GetBaseHeight();
    if (base == kUnknownBase) {
        low = high = 0;
        return;
    }
    if (floor <= 0) {
        low = base;
        high = base + 6;
        return;
    }
    low = base + 20 * floor - 13;
    high = base + 20 * floor + 6;
}

int32_t CHouseDesigner::GetFloorCount() const {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!GetFoundationBounds(x1, y1, x2, y2)) return 3;
    // y2 already includes the extra south row, so y2 - y1 is the row count without + 1, while the
    // columns need it.
    return (x2 - x1 + 1 > 13 || y2 - y1 > 13) ? 4 : 3;
}

// On failure the outputs are left untouched, which is why callers start them at 0.
bool CHouseDesigner::GetFoundationBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    if (m_Bounds[0] || m_Bounds[1] || m_Bounds[2] || m_Bounds[3]) {
        x1 = m_Bounds[0];
        y1 = m_Bounds[1];
        x2 = m_Bounds[2];
        y2 = m_Bounds[3];
        return true;
    }
    const CItem* house = GetHouse();
    if (!house) return false;
    // Before the multi is attached, its id comes from the low 14 bits of the item's graphic.
    const int32_t multiId = house->m_Multi ? house->m_Multi->m_MultiId : (house->m_Graphic & 0x3FFF);
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (!GetMultiBounds(multiId, minX, minY, maxX, maxY)) return false;
    x1 = m_Bounds[0] = house->m_X + minX;
    y1 = m_Bounds[1] = house->m_Y + minY;
    x2 = m_Bounds[2] = house->m_X + maxX;
    // The row south of the foundation, where the front steps go, belongs to it.
    y2 = m_Bounds[3] = house->m_Y + maxY + 1;
    return true;
}

int32_t CHouseDesigner::GetMaxComponents() const {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!GetFoundationBounds(x1, y1, x2, y2)) return 0;
    return MaxComponentsFor(x2 - x1 + 1, y2 - y1, GetFloorCount());
}

int32_t CHouseDesigner::GetMaxDoorPieces() const {
    // Rounds down: a limit of 237 components allows 11 door pieces.
    return GetMaxComponents() / 20;
}

int32_t CHouseDesigner::GetCursorHeightOffset() const {
    if (!g_Player) return 0;
    const int32_t base = GetBaseHeight();
    if (base == kUnknownBase) return 0;
    return 4 * (g_Player->m_Z - base);
}

bool CHouseDesigner::IsPlayerInDesign() const {
    if (!m_HouseSerial || m_ToolMode == kModeNone || !g_Player) return false;
    const CItem* house = GetHouse();
    if (!house) return false;
    // Until the multi exists and has an owner, the position is not tested and the player counts as
    // inside.
    if (!house->m_Multi || !house->m_Multi->m_Owner) return true;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!GetFoundationBounds(x1, y1, x2, y2)) return false;
    return g_Player->m_X >= x1 && g_Player->m_X <= x2 && g_Player->m_Y >= y1 && g_Player->m_Y <= y2;
}

bool CHouseDesigner::IsDoorPiece(int32_t graphic) const {
    return g_DesignCatalogs.IsDoorOrTeleporterPiece(graphic);
}

bool CHouseDesigner::IsStairsPiece(int32_t graphic) const {
    return g_DesignCatalogs.IsStairsPiece(graphic);
}

// Packs the flags into the bit layout EdgeRuleAllows expects.
int32_t CHouseDesigner::EdgeBits(int32_t graphic) const {
    return (g_TileSupportTable.HasWestEdgeFlag(graphic) ? 1 : 0) |
           (g_TileSupportTable.HasNorthEdgeFlag(graphic) ? 2 : 0) |
           (g_TileSupportTable.HasCornerFlag(graphic) ? 4 : 0);
}

bool CHouseDesigner::CanPlaceAt(int32_t x, int32_t y) const {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!GetFoundationBounds(x1, y1, x2, y2)) return false;
    switch (m_ToolMode) {
    case kModePlace:
    case kModeWall:
        return CanPlaceOne(x, y, x1, y1, x2, y2);
    case kModeStairs:
        return CanPlaceStairs(x, y, x1, y1, x2, y2);
    case kModeStairPiece: {
        const int32_t floor = GetCurrentFloor();
        // Single stair pieces go only in the row south of the foundation, not in its westmost
        // column, and only from floor 0 or 1.
        return x > x1 && x <= x2 && y == y2 && floor <= 1 &&
               m_ComponentCount - m_DoorPieceCount < GetMaxComponents();
    }
    default:
        return false;
    }
}

bool CHouseDesigner::CanPlaceOne(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    // y2 itself is refused, as that row is kept for the front steps.
    if (x < x1 || x > x2 || y < y1 || y >= y2) return false;
    const CItem* house = GetHouse();
    if (!house || !house->m_Multi || !g_Player) return false;
    const int32_t playerZ = g_Player->m_Z;
    const CStaticObject* flat = nullptr;
    const CStaticObject* tall = nullptr;
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next) {
        const CStaticObject* piece = node->piece;
        // Only pieces at exactly the player's height matter, so the player's level selects the
        // floor being edited.
        if (!piece || piece->m_X != x || piece->m_Y != y || piece->m_Z != playerZ) continue;
        if (IsStairsPiece(piece->m_Graphic)) return false;
        if (!IsTall(piece->m_Graphic) && !IsRoof(piece->m_Graphic))
            flat = piece;
        else
            tall = piece;
    }
    const int32_t current = m_CurrentComponent;
    const bool currentDoor = IsDoorPiece(current);
    const bool currentFloorLike = CTileSupportTable::IsFloorLike(current);
    const int32_t bits = EdgeBits(current);
    // A floor replaces a floor.
    if (flat && CTileSupportTable::IsFloorLike(flat->m_Graphic) && currentFloorLike &&
        IsDoorPiece(flat->m_Graphic) == currentDoor)
        return true;
    // Replacing a piece of the same kind skips the count limits, so a full design can still be
    // altered; unlike floors, it must still pass the edge rule.
    if (tall && !CTileSupportTable::IsFloorLike(tall->m_Graphic) && !currentFloorLike &&
        IsDoorPiece(tall->m_Graphic) == currentDoor)
        return EdgeRuleAllows(x, y, x1, y1, bits);
    if (!currentDoor) {
        // m_ComponentCount includes door pieces, which have their own limit, so they are
        // subtracted here.
        if (m_ComponentCount - m_DoorPieceCount >= GetMaxComponents()) return false;
        return EdgeRuleAllows(x, y, x1, y1, bits);
    }
    if (m_DoorPieceCount >= GetMaxDoorPieces()) return false;
    return EdgeRuleAllows(x, y, x1, y1, bits);
}

bool CHouseDesigner::CanPlaceStairs(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2,
                                    int32_t y2) const {
    if (m_CurrentComponent == -1) return false;
    const int32_t floor = GetCurrentFloor();
    if (floor == GetFloorCount()) return false;
    const uint8_t* records = nullptr;
    int32_t count = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (!GetMultiRecords(m_CurrentComponent, records, count) ||
        !GetMultiBounds(m_CurrentComponent, minX, minY, maxX, maxY))
        return false;
    // One record of the multi is left out of the count. With a limit of 237 and 220 used, 17
    // records fit (236) but 18 do not (237).
    if (m_ComponentCount - m_DoorPieceCount + count - 1 >= GetMaxComponents()) return false;
    const int32_t left = x + minX, top = y + minY, right = x + maxX, bottom = y + maxY;
    // The stairs must stay clear of the west and north edge cells and of the south step row.
    if (left <= x1 || top <= y1 || right > x2 || bottom >= y2) return false;
    int32_t low = 0, high = 20;
    const int32_t base = GetBaseHeight();
    if (base != kUnknownBase) {
        int32_t unused = 0;
        GetFloorZRange(low, unused, -1);
        // This is the top of the floor above: from floor 1, base + 7 to base + 46 must hold no
        // tall piece within the stairs' footprint.
        high = base + 20 * floor + 26;
    }
    const CItem* house = GetHouse();
    if (!house || !house->m_Multi) return false;
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next) {
        const CStaticObject* piece = node->piece;
        if (!piece || !IsTall(piece->m_Graphic)) continue;
        if (piece->m_X >= left && piece->m_X <= right && piece->m_Y >= top && piece->m_Y <= bottom &&
            piece->m_Z >= low && piece->m_Z <= high)
            return false;
    }
    return true;
}

void CHouseDesigner::CountComponents() {
    m_ComponentCount = m_DoorPieceCount = 0;
    const CItem* house = GetHouse();
    if (!house || !house->m_Multi) return;
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next) {
        // Graphics 0 and 1 are not counted as components.
        if (!node->piece || node->piece->m_Graphic <= 1) continue;
        ++m_ComponentCount;
        if (IsDoorPiece(node->piece->m_Graphic)) ++m_DoorPieceCount;
    }
}

void BeginHouseDesign(uint32_t houseSerial) {
    if (!g_HouseDesigner) g_HouseDesigner = new CHouseDesigner;
    g_HouseDesigner->BeginDesign(houseSerial);
}

void EndHouseDesign() {
    if (!g_HouseDesigner) return;
    // Must run before the pointer is cleared, because EndDesign closes the tool bar only when it
    // is the global designer.
    g_HouseDesigner->EndDesign();
    delete g_HouseDesigner;
    g_HouseDesigner = nullptr;
}

bool IsPlayerInHouseDesign() {
    return g_HouseDesigner && g_HouseDesigner->IsPlayerInDesign();
}

bool GetDesignToolPlacementHeight(int32_t x, int32_t y, int32_t& height) {
    if (!g_HouseDesigner) return false;
    int32_t low = 0, high = 0;
    const int32_t mode = g_HouseDesigner->m_ToolMode;
    // Placing, wall and stairs tools use the bottom of the current floor.
    if (mode == 0 || mode == 2 || mode == 3) {
        g_HouseDesigner->GetFloorZRange(low, high, -1);
        height = low;
        return true;
    }
    if (mode == 4) {
        if (g_HouseDesigner->CanPlaceAt(x, y)) {
            // A stair piece that fits stands at the base height, whichever floor the player is on;
            // elsewhere the top of the current floor is given.
            g_HouseDesigner->GetFloorZRange(low, high, 0);
            height = low;
            return true;
        }
        g_HouseDesigner->GetFloorZRange(low, high, -1);
        height = high;
        return true;
    }
    return false;
}
