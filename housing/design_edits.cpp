// The house designer's edits: what its tools send to the server, and the same change made to
// the house's multi, its cached design, counts, floor markers and grid at once.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "housing/design_cache.h"
#include "housing/design_catalogs.h"
#include "housing/design_grid.h"
#include "housing/design_messages.h"
#include "housing/house_designer.h"
#include "housing/housing_func.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "windows/window_func.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

// EraseComponent refuses to take this piece away, and it is what goes back on the first floor
// where a flat tile or a staircase was removed.
constexpr uint16_t kBaseFloorPiece = 12788;
constexpr uint32_t kTileFlagWallBit = 0x10;
// A staircase is at most four pieces long, and its block piece at most three steps up.
constexpr int32_t kStaircaseCells = 4;
// Steps are numbered from 0, so a block can lie at steps 0, 1 and 2; RemoveStaircase gives up when
// it is still on a block beyond that.
constexpr int32_t kHighestBlockStep = 2;
constexpr int32_t kStepHeight = 5;

// Height 0 or 1 counts as flat, like a floor tile. This split decides what replaces what, which
// pieces hide a floor marker and what a staircase removal leaves behind.
bool IsTall(int32_t graphic) {
    return GetStaticTileHeight(graphic) > 1;
}
bool IsRoof(int32_t graphic) {
    return (GetStaticTileFlags(graphic) & kTileFlagRoof) != 0;
}

// Whether a new piece takes the place of one already there.
bool SameKind(int32_t existing, int32_t placed) {
    // A roof piece and a wall share a cell.
    if ((IsRoof(existing) && (GetStaticTileFlags(placed) & kTileFlagWallBit)) ||
        (IsRoof(placed) && (GetStaticTileFlags(existing) & kTileFlagWallBit)))
        return false;
    // Flat replaces flat and tall replaces tall, so laying a floor tile under a wall keeps the
    // wall.
    return IsTall(existing) == IsTall(placed);
}

// Coordinates are offsets from the house's position, not world coordinates; all values are
// narrowed to 16 bits.
HouseDesignComponent Component(int32_t graphic, int32_t x, int32_t y, int32_t z, int32_t hue = 0) {
    return {static_cast<uint16_t>(graphic), static_cast<uint16_t>(hue), static_cast<int16_t>(x),
            static_cast<int16_t>(y), static_cast<int16_t>(z)};
}

} // namespace

// How far below the bounds of its floor a roof piece is accepted. EraseComponent lowers both ends
// of its window by this, so a window of 7..26 becomes 4..23 for a roof piece and 1..20 for a
// low-clip one.
int32_t RoofShift(int32_t graphic) {
    if (!IsRoof(graphic)) return 0;
    return CHouseDesigner::IsLowClipGraphic(graphic) ? 6 : 3;
}

int32_t CHouseDesigner::GetStairDirection(int32_t graphic) const {
    return g_DesignCatalogs.GetStairDirection(graphic);
}

// Puts the house down again where it already stands, so that its changed list of pieces is laid
// out in the world anew. The edits call it after both the multi and the cached design have been
// changed.
void CHouseDesigner::RefreshHouse(CItem* house) const {
    if (!house) return;
    const uint32_t position = PackPosition(house->m_X, house->m_Y);
    house->PlaceAgain(position, house->m_Z);
    house->PlaceMultiComponents(position, house->m_Z);
}

// Answers true once for each change: the counts are stored while they are compared, so a second
// call with no edit in between gives false.
bool CHouseDesigner::CountsChanged() {
    const bool changed = m_LastShownCounts[0] != m_ComponentCount || m_LastShownCounts[1] != m_DoorPieceCount;
    m_LastShownCounts[0] = m_ComponentCount;
    m_LastShownCounts[1] = m_DoorPieceCount;
    return changed;
}

// Matches by address, not by graphic or place. An object that is no piece of the designed house
// gives null, which is what keeps the erase tool to this house.
MultiComponentNode* CHouseDesigner::FindHouseNode(const CSceneObject* object) const {
    const CItem* house = GetHouse();
    if (!object || !house || !house->m_Multi) return nullptr;
    for (MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next)
        if (node->piece == object) return node;
    return nullptr;
}

// Goes by the bounds of the multi's id, not by the pieces the house holds now, so a cell the owner
// has emptied still counts. Mobiles and items inside something else are passed over, and the first
// match in the world list wins.
CItem* CHouseDesigner::FindHouseAt(int32_t x, int32_t y) {
    for (CItem* item = g_WorldObjects.Head(); item; item = item->m_WorldNext) {
        if (!item->m_Multi || item->IsMobile() || item->m_Parent) continue;
        int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        if (!GetMultiBounds(item->m_Multi->m_MultiId, minX, minY, maxX, maxY)) continue;
        // The row south of the foundation belongs to the house.
        if (x >= item->m_X + minX && x <= item->m_X + maxX && y >= item->m_Y + minY &&
            y <= item->m_Y + maxY + 1)
            return item->m_Multi->m_Owner ? item->m_Multi->m_Owner : item;
    }
    return nullptr;
}

// One path for pieces placed by the player and those named by the server. The multi and the cache
// change first, for any house; the rest is done for the designed house alone.
void CHouseDesigner::AddComponent(uint32_t serial, const HouseDesignComponent& component) {
    CItem* house = FindObjectBySerial(serial);
    if (!house || !house->m_Multi) return;
    // A piece already there is looked for at the height it came with, before any raise.
    if (house->m_Multi->FindComponent(PackPosition(component.x, component.y), component.z, component.graphic))
        return;
    // While the roof page is open every piece added (placed here or by the server) goes in
    // at the roof offset.
    HouseDesignComponent placed = component;
    // With z 7 and a roof offset of 6, a low-clip piece goes in at 10 and any other at 13.
    // PlaceComponent sends the same offset and correction, so the two must be changed together.
    if (m_RoofPlacement)
        placed.z =
            static_cast<int16_t>(placed.z + m_RoofZOffset - (IsLowClipGraphic(placed.graphic) ? 3 : 0));
    // Multi and cache both get the raised piece, so a later removal must name the raised height to
    // find it in either.
    AddMultiComponent(house, placed);
    g_HouseDesignCache.AddComponent(serial, placed);
    RefreshHouse(house);
    // Another house's pieces leave the designed house's counts, markers and grid alone.
    if (serial != m_HouseSerial) return;
    // A flat piece covers the marker that stood in its cell. The marker is looked for at the
    // height the piece came with, not at the raised one.
    if (!IsTall(component.graphic))
        RemoveFloorMarker(house->m_X + component.x, house->m_Y + component.y, house->m_Z + component.z);
    // Graphics 0 and 1 are not counted. RemoveComponent makes the same test, which keeps the
    // counts in balance.
    if (placed.graphic > 1) {
        ++m_ComponentCount;
        if (IsDoorPiece(placed.graphic)) ++m_DoorPieceCount;
    }
    // The grid is filled from the whole house again, because one piece can change what carries
    // others well away from its own cell.
    if (m_Grid) m_Grid->RebuildFromHouse(serial);
}

// Undoes AddComponent in the same order: multi, cache, world, then the designed house's own
// records. The piece must match in place, height and graphic.
void CHouseDesigner::RemoveComponent(uint32_t serial, const HouseDesignComponent& component) {
    CItem* house = FindObjectBySerial(serial);
    if (!house || !house->m_Multi) return;
    // The piece goes with its preview mark, which must not outlive it.
    if (MultiComponentNode* node = house->m_Multi->FindComponent(PackPosition(component.x, component.y),
                                                                 component.z, component.graphic)) {
        if (node->piece == m_LastErased) m_LastErased = nullptr;
        DropPreviewEntry(node->piece);
    }
    // When the multi holds no such piece nothing else is touched, so a removal repeated for a
    // piece already gone does not lower the counts or add a marker.
    if (!house->m_Multi->RemoveComponent(component)) return;
    g_HouseDesignCache.RemoveComponent(serial, component);
    RefreshHouse(house);
    if (serial != m_HouseSerial) return;
    // A missing floor tile leaves a place where one can be laid again, so its marker returns.
    if (!IsTall(component.graphic))
        AddFloorMarker(house->m_X + component.x, house->m_Y + component.y, house->m_Z + component.z);
    if (component.graphic > 1) {
        // Held at zero, so the count stays usable even if it had fallen out of step with the
        // pieces.
        m_ComponentCount = std::max(m_ComponentCount - 1, 0);
        if (IsDoorPiece(component.graphic)) m_DoorPieceCount = std::max(m_DoorPieceCount - 1, 0);
    }
    if (m_Grid) m_Grid->RebuildFromHouse(serial);
}

// Clears what the new piece replaces, then adds it; nothing is sent here. The heights searched run
// from dz to dz + span - 1: dz 7 with a span of 20 covers 7..26, and a roof piece also looks 3
// lower, from 4.
void CHouseDesigner::PlaceComponentLocally(int32_t dx, int32_t dy, int32_t dz, uint16_t graphic,
                                           int32_t span) {
    CItem* house = GetHouse();
    if (!house || !house->m_Multi) return;
    const int32_t low = IsRoof(graphic) ? dz - 3 : dz;
    const int32_t high = dz + span - 1;
    // The pieces are copied out first because RemoveComponent changes the very list this loop
    // walks.
    std::vector<HouseDesignComponent> replaced;
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next) {
        if (!node->piece || node->x != dx || node->y != dy || node->z < low || node->z > high) continue;
        if (SameKind(node->piece->m_Graphic, graphic))
            replaced.push_back(
                Component(node->piece->m_Graphic, node->x, node->y, node->z, node->piece->m_Hue));
    }
    for (const HouseDesignComponent& old : replaced)
        RemoveComponent(m_HouseSerial, old);
    // The height goes in without the roof offset, since AddComponent adds it; adding it here as
    // well would raise the piece twice.
    AddComponent(m_HouseSerial, Component(graphic, dx, dy, dz));
}

// Lays a staircase piece by piece, each record's offsets added to the chosen cell. A multi without
// records changes nothing. The span of 40 lets each piece replace its own kind up to 39 above it,
// against 19 for a piece placed singly.
void CHouseDesigner::PlaceMultiLocally(int32_t multiId, int32_t dx, int32_t dy, int32_t dz) {
    const uint8_t* records = nullptr;
    int32_t count = 0;
    if (!GetMultiRecords(multiId, records, count)) return;
    for (int32_t n = 0; n < count; ++n) {
        const MultiDataRecord record = ReadMultiRecord(records, n);
        PlaceComponentLocally(record.x + dx, record.y + dy, record.z + dz, record.graphic, 40);
    }
}

// Tells the server and makes the change at once, without waiting for an answer. A negative
// m_CurrentComponent means nothing is chosen; a cell that CanPlaceAt refuses only refreshes the
// preview, and no message goes out.
void CHouseDesigner::PlaceComponent() {
    const CItem* house = GetHouse();
    if (!house || m_CurrentComponent < 0) return;
    StartPlacementPreview();
    const int32_t tx = m_CursorX, ty = m_CursorY;
    if (!CanPlaceAt(tx, ty)) {
        UpdatePreview(true);
        return;
    }
    const int32_t dx = tx - house->m_X, dy = ty - house->m_Y;
    int32_t low = 0, high = 0;
    // Both branches give a world height, made relative to the house below. A single stair piece
    // starts from GetBaseHeight, with -999 read as 0; other pieces start at the bottom of the
    // current floor.
    if (m_ToolMode == kModeStairPiece) {
        low = GetBaseHeight() == -999 ? 0 : GetBaseHeight();
    } else {
        GetFloorZRange(low, high, -1);
    }
    const int32_t dz = low - house->m_Z;
    const auto graphic = static_cast<uint16_t>(m_CurrentComponent);
    // Placing the same piece twice in one spot sends nothing. Roof pieces skip this test because
    // they end up at the roof offset, not at dz.
    if (!m_RoofPlacement && house->m_Multi &&
        house->m_Multi->FindComponent(PackPosition(dx, dy), dz, graphic))
        return;
    // The roof message carries a height as well as the cell: an offset of 9 is sent as 6 for a
    // low-clip piece and as 9 for another. The plain message leaves the height out.
    if (m_RoofPlacement)
        SendDesignCommand(19, {graphic, dx, dy, m_RoofZOffset - (IsLowClipGraphic(graphic) ? 3 : 0)});
    else
        SendDesignCommand(6, {graphic, dx, dy});
    PlaceComponentLocally(dx, dy, dz, graphic, 20);
}

// Here m_CurrentComponent holds a multi id, not a graphic. The server gets one message for the
// whole staircase, while the local change is made piece by piece.
void CHouseDesigner::PlaceMultiPiece() {
    const CItem* house = GetHouse();
    if (!house || m_CurrentComponent < 0) return;
    StartMultiPreview();
    const int32_t tx = m_CursorX, ty = m_CursorY;
    if (!CanPlaceAt(tx, ty)) {
        UpdatePreview(true);
        return;
    }
    int32_t low = 0, high = 0;
    GetFloorZRange(low, high, -1);
    const int32_t dx = tx - house->m_X, dy = ty - house->m_Y, dz = low - house->m_Z;
    SendDesignCommand(13, {m_CurrentComponent, dx, dy});
    PlaceMultiLocally(m_CurrentComponent, dx, dy, dz);
}

// Removes one piece of the designed house if it lies within the current floor's erase window, then
// tidies up after it: the rest of a staircase goes too, and a bare first floor gets its base piece
// back.
void CHouseDesigner::EraseComponent(CSceneObject* object) {
    if (!object || !object->IsWorldObject()) return;
    if (m_ToolMode == kModeErase) StartEraseTool();
    CItem* house = GetHouse();
    const MultiComponentNode* node = FindHouseNode(object);
    if (!house || !node) return;
    const CStaticObject* piece = node->piece;
    const uint16_t graphic = piece->m_Graphic;
    int32_t low = 0, high = 0;
    EraseWindow(low, high);
    const int32_t shift = RoofShift(graphic);
    if (piece->m_Z < low - shift || piece->m_Z > high - shift) return;
    if (graphic == kBaseFloorPiece) return;
    // Everything needed later is copied now, since the node and its piece must not be read once
    // RemoveComponent has run.
    const HouseDesignComponent component = Component(graphic, node->x, node->y, node->z, piece->m_Hue);
    const bool roof = IsRoof(graphic);
    const bool flat = !IsTall(graphic);
    SendDesignCommand(roof ? 20 : 5, {graphic, component.x, component.y, component.z});
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetFoundationBounds(x1, y1, x2, y2);
    // True in the last row of the foundation bounds. On the first floor a stair piece there is
    // erased by itself, without taking a staircase along.
    const bool frontStep = house->m_Y + component.y == y2;
    const int32_t floor = GetCurrentFloor();
    RemoveComponent(m_HouseSerial, component);
    // Works from the copied graphic and place, as the erased piece is already out of the list. On
    // upper floors the row does not matter.
    if (GetStairDirection(graphic) != -1 && (floor > 1 || !frontStep))
        RemoveStaircase(graphic, component.x, component.y, component.z);
    // The first floor is never bare: its base piece comes back where a floor tile went.
    if (floor == 1 && flat && !roof)
        AddComponent(m_HouseSerial, Component(kBaseFloorPiece, component.x, component.y, component.z));
}

// Finds the line of four cells a staircase covers from any one of its pieces: first its direction,
// then the cell of its lowest step, then a walk along the line. Nothing is sent; the caller has
// already sent its message for the erased piece.
void CHouseDesigner::RemoveStaircase(uint16_t graphic, int32_t dx, int32_t dy, int32_t dz) {
    const CItem* house = GetHouse();
    if (!house || !house->m_Multi) return;
    int32_t low = 0, high = 0;
    GetFloorZRange(low, high, -1);
    // A piece below its floor is no step of a staircase on it.
    if (house->m_Z + dz < low) return;
    int32_t direction = GetStairDirection(graphic);
    // The height above the floor gives the step: with the floor at 7 and the piece at 17 this is
    // 2.
    int32_t step = (house->m_Z + dz - low) / kStepHeight;
    int32_t z = dz;
    // A block does not tell which way the stairs run, so the search climbs the same cell by 5
    // until it meets a piece that does. From a block at step 1, another block above makes it step
    // 2 and a stair piece above that step 3, now with a direction.
    while (direction == 0) {
        if (step > kHighestBlockStep) return;
        z += kStepHeight;
        const MultiComponentNode* above = nullptr;
        for (const MultiComponentNode* node = house->m_Multi->m_Head; node && !above; node = node->next)
            if (node->piece && node->x == dx && node->y == dy && node->z == z &&
                IsTall(node->piece->m_Graphic))
                above = node;
        if (!above) return;
        direction = GetStairDirection(above->piece->m_Graphic);
        if (direction == -1) return;
        ++step;
    }
    // The start is moved back by the step number to the lowest step. For direction 3 with dy 4 and
    // step 2 the walk covers y 2, 3, 4, 5; for direction 1 it covers 6, 5, 4, 3.
    int32_t x = dx, y = dy, stepX = 0, stepY = 0;
    switch (direction) {
    case 1:
        y = dy + step, stepY = -1;
        break;
    case 3:
        y = dy - step, stepY = 1;
        break;
    case 2:
        x = dx - step, stepX = 1;
        break;
    case 4:
        x = dx + step, stepX = -1;
        break;
    default:
        return;
    }
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!GetFoundationBounds(x1, y1, x2, y2)) return;
    const bool firstFloor = GetCurrentFloor() == 1;
    for (int32_t n = 0; n < kStaircaseCells; ++n, x += stepX, y += stepY) {
        // A line that runs out of the house touches nothing outside it.
        const int32_t wx = house->m_X + x, wy = house->m_Y + y;
        if (wx < x1 || wx > x2 || wy < y1 || wy > y2) continue;
        // Takes every tall piece of the floor in this cell, not just stair pieces, and leaves flat
        // tiles.
        RemoveComponentsAt(x, y, false);
        // AddComponent ignores this where the base piece still lies.
        if (firstFloor) AddComponent(m_HouseSerial, Component(kBaseFloorPiece, x, y, low - house->m_Z));
    }
}

// Local only: no message is sent. Heights are limited to the current floor, made relative to the
// house to match the nodes; all set to false spares the flat pieces. Matches are gathered before
// removal because removing changes the list.
void CHouseDesigner::RemoveComponentsAt(int32_t dx, int32_t dy, bool all) {
    const CItem* house = GetHouse();
    if (!house || !house->m_Multi) return;
    int32_t low = 0, high = 0;
    GetFloorZRange(low, high, -1);
    low -= house->m_Z;
    high -= house->m_Z;
    std::vector<HouseDesignComponent> found;
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next) {
        const CStaticObject* piece = node->piece;
        if (!piece || node->x != dx || node->y != dy || node->z < low || node->z > high) continue;
        if (all || IsTall(piece->m_Graphic))
            found.push_back(Component(piece->m_Graphic, node->x, node->y, node->z, piece->m_Hue));
    }
    for (const HouseDesignComponent& component : found)
        RemoveComponent(m_HouseSerial, component);
}

// Takes the tool's next piece from one already standing. A graphic that no catalog shows leaves
// the current tool as it was.
void CHouseDesigner::PickComponent(CSceneObject* object) {
    if (!object || !object->IsWorldObject()) return;
    const int32_t graphic = static_cast<const CStaticObject*>(object)->m_Graphic;
    int32_t category = 0, style = 0, id = 0;
    bool alternate = false;
    if (!g_DesignCatalogs.FindComponentInCatalogs(graphic, category, style, id, alternate)) return;
    // The tool bar shows the piece's page and selects it there.
    if (ShowPickedHouseComponent(graphic, category, style, id, alternate)) return;
    constexpr int32_t kWalls = 1, kStairs = 4;
    // Without the tool bar a stairs graphic cannot be taken up as a single piece, so only the
    // preview is cleared.
    if (category == kStairs) {
        ClearPreview();
        return;
    }
    m_CurrentComponent = graphic;
    m_ToolMode = category == kWalls ? kModeWall : kModePlace;
    StartPlacementPreview();
}

// Sends a click to the tool in use. The placing tools ignore the object and use the cursor's cell;
// erase and pick work on the object. If the house is gone its serial is cleared, so later clicks
// stop at the first test.
void DesignerTargetCallback(CSceneObject* object) {
    CHouseDesigner* designer = g_HouseDesigner;
    if (!designer || !designer->m_HouseSerial) return;
    if (!designer->GetHouse()) {
        designer->m_HouseSerial = 0;
        return;
    }
    switch (designer->m_ToolMode) {
    case CHouseDesigner::kModePlace:
    case CHouseDesigner::kModeWall:
    case CHouseDesigner::kModeStairPiece:
        designer->PlaceComponent();
        break;
    case CHouseDesigner::kModeStairs:
        designer->PlaceMultiPiece();
        break;
    case CHouseDesigner::kModeErase:
        designer->EraseComponent(object);
        break;
    case CHouseDesigner::kModePick:
        designer->PickComponent(object);
        break;
    default:
        break;
    }
}

// The message is sent even with no designer open. Every visibility entry is zeroed before floor 1
// is set, so nothing chosen on the previous floor carries over.
void SendDesignFloor(int32_t floor) {
    SendDesignCommand(18, {floor});
    if (!g_HouseDesigner) return;
    std::fill(std::begin(g_HouseDesigner->m_FloorVisibility), std::end(g_HouseDesigner->m_FloorVisibility),
              0);
    g_HouseDesigner->SetFloorVisibility(1, 0, true);
}

// ---- the design messages ------------------------------------------------------------------

namespace {

// The piece goes into the house (and its cached design) whether or not it is being
// designed; only the designed house's counts, markers and grid follow.
template <typename Edit> void EditHouse(Edit edit) {
    // The open designer must do the edit when there is one, because its counts and grid may belong
    // to this house. Otherwise a temporary one runs it, since the multi and the cache being
    // changed do not belong to the designer.
    if (g_HouseDesigner) {
        edit(*g_HouseDesigner);
        return;
    }
    CHouseDesigner idle;
    edit(idle);
}

} // namespace

// Shares AddComponent with the player's own edits, so a piece already standing at the same place
// and height is not added twice.
void AddHouseDesignComponent(uint32_t houseSerial, uint16_t graphic, int16_t x, int16_t y, int8_t z) {
    EditHouse(
        [&](CHouseDesigner& designer) { designer.AddComponent(houseSerial, Component(graphic, x, y, z)); });
}

// A piece the house no longer holds is passed over by RemoveComponent.
void RemoveHouseDesignComponent(uint32_t houseSerial, uint16_t graphic, int16_t x, int16_t y, int8_t z) {
    EditHouse([&](CHouseDesigner& designer) {
        designer.RemoveComponent(houseSerial, Component(graphic, x, y, z));
    });
}

// Acts only for the designed house and while the player is in the design. The floors' visibility
// is applied before the markers are updated, and the tool bar is rebuilt last.
void RefreshHouseDesignFloors(uint32_t houseSerial) {
    CHouseDesigner* designer = g_HouseDesigner;
    if (!designer || designer->m_HouseSerial != houseSerial || !designer->IsPlayerInDesign()) return;
    designer->ApplyFloorVisibility();
    designer->UpdateMarkerVisibility();
    RebuildHouseCustomizationGump();
}

void FollowPlayerInHouseDesign() {
    if (!g_HouseDesigner) return;
    g_HouseDesigner->UpdateMarkerVisibility();
    RefreshHouseCustomizationFloors();
}
