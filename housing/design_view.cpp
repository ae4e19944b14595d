// What the house designer shows: the piece at the cursor and the house pieces it would
// replace, the piece the erase tool would take, the floors shown or hidden, and the floor
// markers of the upper floors.
#include <algorithm>

#include "housing/design_floor_marker.h"
#include "housing/house_designer.h"
#include "world/game_state.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/player.h"
#include "world/scene_object.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kMarkHue = 52;
constexpr uint16_t kBlockedHue = 38;
constexpr uint16_t kUnsupportedHue = 43;
// What GetBaseHeight gives when there is no base height; it has to be tested for before the result
// is used in sums.
constexpr int32_t kUnknownBase = -999;
// The markers of one floor cover at most the cells a design grid holds.
constexpr int32_t kMarkerSpan = 31;
// 4096 markers, tested when a single marker is added; the full rebuild is bounded by kMarkerSpan
// instead.
constexpr int32_t kMarkerLimit = 4 * 32 * 32;

// Draw modes: 0 normal, 8 see-through, 4 not drawn.
constexpr uint32_t kDrawNormal = 0, kDrawTranslucent = 8, kDrawHidden = 4;
// The draw mode of tall and of flat pieces in each visibility state.
constexpr uint32_t kVisibilityModes[7][2] = {
    {kDrawNormal, kDrawNormal},      {kDrawTranslucent, kDrawNormal}, {kDrawHidden, kDrawNormal},
    {kDrawNormal, kDrawTranslucent}, {kDrawNormal, kDrawHidden},      {kDrawTranslucent, kDrawTranslucent},
    {kDrawHidden, kDrawHidden},
};

// Heights 0 and 1 count as flat, 2 and more as tall.
bool IsTall(int32_t graphic) {
    return GetStaticTileHeight(graphic) > 1;
}

// Entries know a piece by graphic and position, not by pointer, so two equal pieces on one spot
// share a single entry.
bool Matches(const DesignPreviewEntry& entry, const CStaticObject* piece) {
    return entry.graphic == piece->m_Graphic && entry.x == piece->m_X && entry.y == piece->m_Y &&
           entry.z == piece->m_Z;
}

// Both ends are inclusive, and the window moves down by the piece's roof shift: with a shift of 3,
// a window of 7 to 26 admits heights 4 to 23.
bool InWindow(const CStaticObject* piece, int32_t low, int32_t high) {
    const int32_t shift = RoofShift(piece->m_Graphic);
    return piece->m_Z >= low - shift && piece->m_Z <= high - shift;
}

} // namespace

// ---- the tools ----------------------------------------------------------------------------

void CHouseDesigner::StartPlacementPreview() {
    if (m_CurrentComponent < 0) return;
    const MultiPreviewRecord piece{m_CurrentComponent, 0, 0, 0, 0};
    BuildMultiPreviewFromList(std::span(&piece, 1), 0, 0, 0);
    // The builder may leave no preview, hence the test. Only roof placement lifts the piece: with
    // a roof offset of 6, a low-clip graphic is drawn at 3 and another at 6.
    if (g_MultiPreview)
        g_MultiPreview->m_ZOffset =
            m_RoofPlacement ? m_RoofZOffset - (IsLowClipGraphic(m_CurrentComponent) ? 3 : 0) : 0;
    g_TargetCallback = DesignerTargetCallback;
    BeginTargetCursor();
    // Forgets the last previewed cell, so that the next UpdatePreview works even if the cursor has
    // not moved.
    m_PreviewX = m_PreviewY = -1;
}

void CHouseDesigner::StartMultiPreview() {
    if (m_CurrentComponent < 0) return;
    BuildMultiPreviewFromMulti(m_CurrentComponent, 0, 0, 0);
    if (g_MultiPreview) g_MultiPreview->m_ZOffset = 0;
    g_TargetCallback = DesignerTargetCallback;
    BeginTargetCursor();
    m_PreviewX = m_PreviewY = -1;
}

void CHouseDesigner::StartEraseTool() {
    g_TargetCallback = DesignerTargetCallback;
    BeginTargetCursor();
    m_LastErased = nullptr;
}

void CHouseDesigner::ClearPreview() {
    ClearPreviewEntries();
    if (m_HighlightedMarker) {
        // The marker gets its own hue back before the pointer is dropped; afterwards nothing would
        // know which marker to restore.
        m_HighlightedMarker->m_Hue = m_HighlightedMarker->m_ShownHue = m_HighlightedMarkerHue;
        InvalidateSceneObject(m_HighlightedMarker);
        m_HighlightedMarker = nullptr;
    }
    m_PreviewX = m_PreviewY = -1;
    m_LastErased = nullptr;
    // The target cursor is ended only while it belongs to the designer; a target request with
    // another callback stays open.
    if (g_TargetCallback == DesignerTargetCallback) {
        g_TargetCallback = nullptr;
        EndTargetCursor();
    }
    CancelMultiPreview();
    ClearPlacedStatics();
}

// ---- marks --------------------------------------------------------------------------------

bool CHouseDesigner::SetPreviewHue(const CStaticObject* piece, uint16_t hue) {
    // A piece has at most one entry: an existing one is recoloured, otherwise one is added at the
    // end. False means the hue was already right, and then nothing is redrawn.
    for (DesignPreviewEntry& entry : m_Preview)
        if (Matches(entry, piece)) {
            if (entry.hue == hue) return false;
            entry.hue = hue;
            InvalidateSceneObject(const_cast<CStaticObject*>(piece));
            return true;
        }
    m_Preview.push_back({piece->m_Graphic, hue, piece->m_X, piece->m_Y, piece->m_Z});
    InvalidateSceneObject(const_cast<CStaticObject*>(piece));
    return true;
}

bool CHouseDesigner::DropPreviewEntry(const CStaticObject* piece) {
    if (!piece) return false;
    const auto found =
        std::find_if(m_Preview.begin(), m_Preview.end(),
                     [piece](const DesignPreviewEntry& entry) { return Matches(entry, piece); });
    if (found == m_Preview.end()) return false;
    m_Preview.erase(found);
    InvalidateSceneObject(const_cast<CStaticObject*>(piece));
    return true;
}

// Entries are dropped by way of the house's pieces because a redraw needs the piece itself, not
// just its position. The loop stops once no entry is left, and the final clear takes those whose
// piece is no longer in the house.
void CHouseDesigner::ClearPreviewEntries() {
    const CItem* house = GetHouse();
    if (house && house->m_Multi)
        for (const MultiComponentNode* node = house->m_Multi->m_Head; node && !m_Preview.empty();
             node = node->next)
            if (node->piece) DropPreviewEntry(node->piece);
    m_Preview.clear();
}

// Gives -1 when the piece has no entry, which keeps it apart from an entry with hue 0.
int32_t CHouseDesigner::GetPreviewHue(uint16_t graphic, int32_t x, int32_t y, int32_t z) const {
    for (const DesignPreviewEntry& entry : m_Preview)
        if (entry.graphic == graphic && entry.x == x && entry.y == y && entry.z == z) return entry.hue;
    return -1;
}

// The erase tool follows the hovered object and ignores force. The placing tools follow the
// cursor's cell and do their work again only when it changes, unless force is set because
// something else has.
void CHouseDesigner::UpdatePreview(bool force, CSceneObject* hovered) {
    const CItem* house = GetHouse();
    if (!house || !house->m_Multi) return;
    switch (m_ToolMode) {
    case kModeErase:
        PreviewErase(hovered);
        break;
    case kModePlace:
    case kModeWall:
    case kModeStairs:
    case kModeStairPiece:
        if (!force && m_CursorX == m_PreviewX && m_CursorY == m_PreviewY) return;
        m_PreviewX = m_CursorX;
        m_PreviewY = m_CursorY;
        PreviewPlacement(m_CursorX, m_CursorY);
        break;
    default:
        break;
    }
}

void CHouseDesigner::PreviewPlacement(int32_t tx, int32_t ty) {
    const CItem* house = GetHouse();
    int32_t low = 0, high = 0;
    const int32_t floor = GetCurrentFloor();
    // A stair piece on the first floor is matched against the lowest heights only: with a base of
    // 7 the window is 7 to 13.
    if (m_ToolMode == kModeStairPiece && floor == 1 && GetBaseHeight() != kUnknownBase) {
        low = GetBaseHeight();
        high = low + 6;
    } else {
        GetFloorZRange(low, high, -1);
        // Stairs reach into the next floor, so the window grows by 20, the distance between two
        // floors.
        if (m_ToolMode == kModeStairs) high += 20;
    }
    bool marked = false;
    // For stairs the current component is a multi, not a tile graphic, so the mode must be tested
    // before a tile height is looked up.
    const bool flat = m_ToolMode != kModeStairs && !IsTall(m_CurrentComponent);
    int32_t left = tx, top = ty, right = tx, bottom = ty;
    if (m_ToolMode == kModeStairs) {
        int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        if (GetMultiBounds(m_CurrentComponent, minX, minY, maxX, maxY)) {
            left = tx + minX, top = ty + minY, right = tx + maxX, bottom = ty + maxY;
        } else {
            // A right edge below the left one makes the range empty, so no piece can fall within
            // it.
            right = left - 1; // no footprint
        }
    }
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next) {
        const CStaticObject* piece = node->piece;
        if (!piece) continue;
        bool mark = false;
        // A flat component marks nothing. Stairs mark what lies under their whole footprint, by
        // plain height; another tall piece marks only its own cell, with the roof shift applied,
        // and passes over pieces of the same graphic.
        if (!flat) {
            if (m_ToolMode == kModeStairs)
                mark = piece->m_X >= left && piece->m_X <= right && piece->m_Y >= top &&
                       piece->m_Y <= bottom && piece->m_Z >= low && piece->m_Z <= high;
            else
                mark = piece->m_X == tx && piece->m_Y == ty && InWindow(piece, low, high) &&
                       piece->m_Graphic != m_CurrentComponent;
        }
        const int32_t hue = GetPreviewHue(piece->m_Graphic, piece->m_X, piece->m_Y, piece->m_Z);
        if (mark) {
            marked = true;
            SetPreviewHue(piece, m_ToolMode == kModeStairs && hue != -1 && IsTall(piece->m_Graphic)
                                     ? kBlockedHue
                                     : kMarkHue);
        } else if (hue != -1 && hue != kUnsupportedHue) {
            // Removes what the previous cursor cell left behind; an entry with kUnsupportedHue
            // stays, since it is no mark of the preview.
            DropPreviewEntry(piece);
        }
    }
    // This has to come before the search below. If the same marker is found again, its current hue
    // is saved as its own, and without the restoring that would be kMarkHue.
    if (m_HighlightedMarker) {
        m_HighlightedMarker->m_Hue = m_HighlightedMarker->m_ShownHue = m_HighlightedMarkerHue;
        InvalidateSceneObject(m_HighlightedMarker);
        m_HighlightedMarker = nullptr;
    }
    // A marker lights up only where no house piece was marked, and only if it stands exactly at
    // the low end of the window.
    if (!marked) {
        if (CDesignFloorMarker* marker = FindFloorMarker(tx, ty, low)) {
            m_HighlightedMarker = marker;
            m_HighlightedMarkerHue = marker->m_Hue;
            marker->m_Hue = marker->m_ShownHue = kMarkHue;
            InvalidateSceneObject(marker);
        }
    }
    SetMultiPreviewHue(CanPlaceAt(tx, ty) ? 0 : kBlockedHue);
}

// Widens the floor's own range for erasing. Floor 1 reaches down to the base and floor 0 up to 26
// above it, one below the lowest markers: with a base of 7 that is 33. An unknown base leaves the
// range as it is.
void CHouseDesigner::EraseWindow(int32_t& low, int32_t& high) const {
    GetFloorZRange(low, high, -1);
    const int32_t base = GetBaseHeight();
    if (base == kUnknownBase) return;
    const int32_t floor = GetCurrentFloor();
    if (floor == 1) low = base;
    if (floor == 0) high = base + 26;
}

void CHouseDesigner::PreviewErase(CSceneObject* hovered) {
    // The work is done once for each change of the hovered object, not on every call.
    if (hovered == m_LastErased) return;
    m_LastErased = hovered;
    int32_t low = 0, high = 0;
    EraseWindow(low, high);
    const MultiComponentNode* target = FindHouseNode(hovered);
    // A piece outside the window counts as no target, so the loop below then also clears the mark
    // of the piece hovered before.
    if (target && !InWindow(target->piece, low, high)) target = nullptr;
    const CItem* house = GetHouse();
    // The house and its multi are used untested, as UpdatePreview has already checked both. The
    // target is skipped so that its entry is not dropped and then added again.
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next) {
        if (!node->piece || node == target) continue;
        const int32_t hue =
            GetPreviewHue(node->piece->m_Graphic, node->piece->m_X, node->piece->m_Y, node->piece->m_Z);
        if (hue != -1 && hue != kUnsupportedHue) DropPreviewEntry(node->piece);
    }
    if (target) SetPreviewHue(target->piece, kBlockedHue);
}

bool CHouseDesigner::ShouldHideObject(const CStaticObject* object) const {
    if (!object || !g_Player || object->IsPlacedStatic()) return false;
    // Anything up to 5 above the player stays visible: with the player at 7, an object at 12 is
    // kept and one at 13 goes on to the next tests.
    if (object->m_Z <= g_Player->m_Z + 5) return false;
    if (!IsPlayerInDesign()) return false;
    // The house's own pieces stay: they are the multi pieces standing on its foundation.
    if (object->IsMultiComponent()) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (GetFoundationBounds(x1, y1, x2, y2) && object->m_X >= x1 && object->m_X <= x2 &&
            object->m_Y >= y1 && object->m_Y <= y2)
            return false;
    }
    return true;
}

// ---- floors shown ---------------------------------------------------------------------------

void CHouseDesigner::SetFloorVisibility(int32_t floor, int32_t state, bool force) {
    const CItem* house = GetHouse();
    // The state picks a row of kVisibilityModes, so values outside 0 to 6 must be turned away
    // here.
    if (!house || !house->m_Multi || state < 0 || state > 6) return;
    int32_t low = 0, high = 0;
    // With force the window stays unset and is never consulted: every piece of the house takes the
    // mode, whatever its floor.
    if (!force) GetFloorZRange(low, high, floor);
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next) {
        CStaticObject* piece = node->piece;
        if (!piece || (!force && !InWindow(piece, low, high))) continue;
        // Column 0 is for tall pieces and column 1 for flat ones; state 2, for instance, hides the
        // walls and leaves the floor drawn normally.
        const uint32_t mode = kVisibilityModes[state][IsTall(piece->m_Graphic) ? 0 : 1];
        if (piece->m_RenderFlags == mode) continue;
        piece->m_RenderFlags = mode;
        InvalidateSceneObject(piece);
    }
}

// Floors 1 to 4 keep their states at indexes 0 to 3, and after state 6 the cycle returns to 0,
// where all is drawn normally.
void CHouseDesigner::CycleFloorVisibility(int32_t floor) {
    if (floor < 1 || floor > 4) return;
    int32_t& state = m_FloorVisibility[floor - 1];
    state = (state + 1) % 7;
    SetFloorVisibility(floor, state, false);
}

// Puts the stored states on the pieces again without advancing them. Floors go upwards, so a piece
// within two windows ends with the higher floor's mode.
void CHouseDesigner::ApplyFloorVisibility() {
    for (int32_t floor = 1; floor <= 4; ++floor)
        SetFloorVisibility(floor, m_FloorVisibility[floor - 1], false);
}

// ---- floor markers --------------------------------------------------------------------------

int32_t CHouseDesigner::MarkerHueAt(int32_t z) const {
    const int32_t base = GetBaseHeight();
    if (base == kUnknownBase) return 0;
    // The floor is worked out from the height above the base, so the hue does not depend on how
    // high the house stands.
    switch (FloorOfHeight(z - base)) {
    case 2:
        return 81;
    case 3:
        return 86;
    case 4:
        return 91;
    default:
        return 0;
    }
}

// Searches only the markers in use; spares still hold their old positions and must not be found by
// them.
CDesignFloorMarker* CHouseDesigner::FindFloorMarker(int32_t x, int32_t y, int32_t z) const {
    for (CDesignFloorMarker* marker : m_Markers)
        if (marker->m_MarkX == x && marker->m_MarkY == y && marker->m_MarkZ == z) return marker;
    return nullptr;
}

namespace {

// m_Removed tells whether the marker is in the world, so repeated calls change nothing. A player
// at height 34 sees the markers at 34 but not those at 54; without a player none are shown.
void ShowMarker(CDesignFloorMarker* marker) {
    const bool shown = g_Player && g_Player->m_Z >= marker->m_MarkZ;
    if (shown && marker->m_Removed)
        marker->PlaceInWorld(PackPosition(marker->m_MarkX, marker->m_MarkY), marker->m_MarkZ);
    else if (!shown && !marker->m_Removed)
        marker->RemoveFromWorld();
}

// A marker from the spares (or a new one) at the spot, shown when the player is that high.
void NewMarker(CHouseDesigner& designer, int32_t x, int32_t y, int32_t z) {
    const auto hue = static_cast<uint16_t>(designer.MarkerHueAt(z));
    CDesignFloorMarker* marker = nullptr;
    if (!designer.m_SpareMarkers.empty()) {
        marker = designer.m_SpareMarkers.back();
        designer.m_SpareMarkers.pop_back();
        marker->Reuse(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z), hue);
    } else {
        marker = new CDesignFloorMarker(&designer, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                        static_cast<int16_t>(z), hue);
    }
    // No search for a duplicate is made here: the caller must know that the spot is free.
    designer.m_Markers.push_back(marker);
    ShowMarker(marker);
}

} // namespace

// The bounds are inclusive on all sides, so a marker can be added in the first column and row,
// which the full rebuild leaves out.
void CHouseDesigner::AddFloorMarker(int32_t x, int32_t y, int32_t z) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Markers stand on the house: a piece the server names far away makes none.
    if (!GetFoundationBounds(x1, y1, x2, y2) || x < x1 || x > x2 || y < y1 || y > y2) return;
    if (static_cast<int32_t>(m_Markers.size()) >= kMarkerLimit || FindFloorMarker(x, y, z)) return;
    NewMarker(*this, x, y, z);
}

// The marker is kept as a spare, not destroyed. A highlighted one needs no restoring of its hue,
// since Reuse is given a new one.
void CHouseDesigner::RemoveFloorMarker(int32_t x, int32_t y, int32_t z) {
    const auto found =
        std::find_if(m_Markers.begin(), m_Markers.end(), [&](const CDesignFloorMarker* marker) {
            return marker->m_MarkX == x && marker->m_MarkY == y && marker->m_MarkZ == z;
        });
    if (found == m_Markers.end()) return;
    CDesignFloorMarker* marker = *found;
    m_Markers.erase(found);
    if (marker == m_HighlightedMarker) m_HighlightedMarker = nullptr;
    if (!marker->m_Removed) marker->RemoveFromWorld();
    m_SpareMarkers.push_back(marker);
}

// Both lists are emptied into a local one before anything is destroyed, so whatever happens during
// Destroy cannot disturb the loop.
void CHouseDesigner::DeleteFloorMarkers() {
    m_HighlightedMarker = nullptr;
    std::vector<CDesignFloorMarker*> markers;
    markers.swap(m_Markers);
    markers.insert(markers.end(), m_SpareMarkers.begin(), m_SpareMarkers.end());
    m_SpareMarkers.clear();
    for (CDesignFloorMarker* marker : markers) {
        // Cuts the way back to the designer before the marker goes.
        marker->m_Owner = nullptr;
        marker->Destroy();
    }
}

// Takes the marker out of every place where the designer keeps its pointer, so that none is left
// dangling; a marker in neither list does no harm.
void CHouseDesigner::ForgetFloorMarker(CDesignFloorMarker* marker) {
    std::erase(m_Markers, marker);
    std::erase(m_SpareMarkers, marker);
    if (m_HighlightedMarker == marker) m_HighlightedMarker = nullptr;
}

void CHouseDesigner::RebuildFloorMarkers() {
    // Every marker goes to the spares, to be placed again where the house needs one.
    for (CDesignFloorMarker* marker : m_Markers) {
        if (!marker->m_Removed) marker->RemoveFromWorld();
        m_SpareMarkers.push_back(marker);
    }
    m_Markers.clear();
    m_HighlightedMarker = nullptr;
    const CItem* house = GetHouse();
    const int32_t base = GetBaseHeight();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // If the house, its base or its bounds are unknown, all markers stay behind as spares.
    if (!house || base == kUnknownBase || !GetFoundationBounds(x1, y1, x2, y2)) return;
    // Gives one level for each floor above the first. With a base of 7 and three floors the top is
    // 54, so markers stand at 34 and 54; with one floor the top is 14 and the loop does not run.
    const int32_t top = base + 20 * GetFloorCount() - 13;
    // The first column and row and the row y2 get no markers. Bounds of 100 to 107 and 200 to 208
    // give columns 101 to 107 and rows 201 to 207, 49 markers a level.
    const int32_t lastX = std::min(x2, x1 + kMarkerSpan), lastY = std::min(y2 - 1, y1 + kMarkerSpan);
    for (int32_t z = base + 27; z <= top; z += 20)
        for (int32_t x = x1 + 1; x <= lastX; ++x)
            for (int32_t y = y1 + 1; y <= lastY; ++y)
                NewMarker(*this, x, y, z);
    if (!house->m_Multi) return;
    // Runs after the levels are filled: each flat piece takes away the marker at exactly its
    // position, which leaves markers where the floor is open. Tall pieces take none away.
    for (const MultiComponentNode* node = house->m_Multi->m_Head; node; node = node->next)
        if (node->piece && !IsTall(node->piece->m_Graphic))
            RemoveFloorMarker(house->m_X + node->x, house->m_Y + node->y, house->m_Z + node->z);
}

// Has to run when the player's height changes, as markers do not follow it by themselves.
void CHouseDesigner::UpdateMarkerVisibility() {
    for (CDesignFloorMarker* marker : m_Markers)
        ShowMarker(marker);
}
