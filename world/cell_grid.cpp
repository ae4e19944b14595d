/*
 * Maintains the per-cell lists of scene objects as the view moves, and works out the order in
 * which visible cells are painted. RecentreCellGrid compares the wanted window corner with the
 * stored one and sends the columns and rows that drop out through PurgeCell, or the whole grid
 * after a long jump. The remaining functions walk the same lists to find a cell's top object, mark
 * land dirty or link objects again. List heads are handled by reference, because the object taken
 * out may be the first one.
 */
#include "world/cell_grid.h"

#include <cstdlib>
#include <vector>

#include "graphics/view_func.h"
#include "world/facets.h"
#include "world/mobile.h"
#include "world/scene_object.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"

CCellGrid g_CellGrid;
int32_t g_MapWidth = 0;
int32_t g_CellWindowX = -128;
int32_t g_CellWindowY = -128;
int32_t g_CellRingX = 0;
int32_t g_CellRingY = 0;
int32_t g_VisibleCells[kCellCount];
int32_t g_VisibleCellCount = 0;

namespace {

constexpr int32_t kWindowCentre = 32;

const bool g_CellVisitOrderBuilt = (BuildCellVisitOrder(), true);

// Taking a cell's objects out one at a time from the head: destroying one object may
// destroy others, so no pointer into the list is kept across a Destroy.
CSceneObject* FirstPurgeable(CSceneObject* head) {
    for (CSceneObject* e = head; e; e = e->m_Next)
        if (e->IsLand() || e->IsDynamic()) return e;
    return nullptr;
}

void TakeOut(CSceneObject* e, CSceneObject*& head) {
    if (e->m_Prev)
        e->m_Prev->m_Next = e->m_Next;
    else
        head = e->m_Next;
    if (e->m_Next) e->m_Next->m_Prev = e->m_Prev;
    e->m_Linked = 0;
    e->m_Next = e->m_Prev = nullptr;
}

void PurgeColumn(int32_t tileX) {
    // The ring column follows from the tile's low six bits, which also works left of the map: tile
    // -1 is column 63.
    for (int32_t row = 0; row < kCellGridSize; ++row)
        PurgeCell(tileX & 63, row);
}

void PurgeRow(int32_t tileY) {
    for (int32_t column = 0; column < kCellGridSize; ++column)
        PurgeCell(column, tileY & 63);
}

uint32_t LandIdOf(const CSceneObject* object) {
    return object->IsStretchedLand() ? static_cast<const CStretchedLand*>(object)->m_LandId
                                     : static_cast<const CLandTile*>(object)->m_LandId;
}

} // namespace

void BuildCellVisitOrder() {
    g_VisibleCellCount = 0;
    // Cells with the same column + row lie equally deep, so rising sums run from back to front,
    // and the limit on column - row cuts the band's sides. The 34 odd sums give 30 cells each and
    // the 33 even ones 29, together 1977.
    for (int32_t sum = 31; sum <= 97; ++sum) {
        for (int32_t column = 0; column < kCellGridSize; ++column) {
            const int32_t row = sum - column;
            if (row < 0 || row >= kCellGridSize || column - row < -29 || column - row > 29) continue;
            g_VisibleCells[g_VisibleCellCount++] = row * kCellGridSize + column;
        }
    }
}

void ClearCellGrid() {
    for (CSceneObject*& head : g_CellGrid.m_Heads)
        head = nullptr;
    g_CellRingX = g_CellRingY = 0;
    g_CellWindowX = g_CellWindowY = -128;
}

void PurgeCell(int32_t column, int32_t row) {
    CSceneObject*& head = g_CellGrid.Head(column, row);
    CSceneObject* player = nullptr;
    while (CSceneObject* e = FirstPurgeable(head)) {
        TakeOut(e, head);
        // The slices of a mobile or corpse go with it, wherever they lie: none may outlive
        // its owner, and an owner linked again makes new ones.
        if (e->IsContainer()) DestroyDrawSlices(static_cast<CContainerItem*>(e));
        // The player is only remembered here and linked again after the loop; linked at once, it
        // could be found again and the loop would not end.
        if (e->IsPlayer()) {
            RepaintAll();
            player = e;
        } else if (e->DeleteOnPurge()) {
            // The object is already out of the list, and the next round searches from the head
            // again.
            e->Destroy();
        }
    }
    if (player) player->LinkIntoCell();
}

void PurgeCellObjects(int32_t column, int32_t row) {
    CSceneObject*& head = g_CellGrid.Head(column, row);
    for (CSceneObject* e = head; e;) {
        // Read before Destroy, after which the object's own links can no longer be used.
        CSceneObject* const next = e->m_Next;
        if (e->IsLand()) {
            TakeOut(e, head);
            e->Destroy();
        }
        e = next;
    }
}

void PurgeCellGrid() {
    for (int32_t row = 0; row < kCellGridSize; ++row)
        for (int32_t column = 0; column < kCellGridSize; ++column)
            PurgeCell(column, row);
}

void RecentreCellGrid() {
    const int32_t nx = g_ViewX - kWindowCentre, ny = g_ViewY - kWindowCentre;
    int32_t ox = g_CellWindowX, oy = g_CellWindowY;
    if (nx == ox && ny == oy) return;
    // Without a valid facet both sizes are 0, so the shifts below add or subtract nothing.
    const int32_t wrapWidth = IsValidFacet(g_CurrentFacet) ? GetFacetWrapWidth(g_CurrentFacet) : 0;
    const int32_t wrapHeight = IsValidFacet(g_CurrentFacet) ? GetFacetWrapHeight(g_CurrentFacet) : 0;
    // Across the seam of a wrapping map the window moves by a tile, not by the map's width.
    if (ox + kWindowCentre < wrapWidth) {
        // With a wrap width of 5120, a window at 5080 whose view moves to x = 20 wants corner -12.
        // The old corner becomes -40, so dx is 28 instead of -5092 and only 28 columns are purged.
        // Both 5080 and -40 fall on ring column 24, so the remaining cells keep their places.
        if (ox >= wrapWidth - 64 && nx < 0) ox -= wrapWidth;
        if (ox < 0 && nx > wrapWidth - 64) ox += wrapWidth;
        if (oy >= wrapHeight - 64 && ny < 0) oy -= wrapHeight;
        if (oy < 0 && ny > wrapHeight - 64) oy += wrapHeight;
        g_CellWindowX = ox;
        g_CellWindowY = oy;
    }
    const int32_t dx = nx - ox, dy = ny - oy;
    // At a distance of 64 or more the old and new windows share no column or no row, so nothing in
    // the grid can stay.
    if (std::abs(dx) >= kCellGridSize || std::abs(dy) >= kCellGridSize) {
        PurgeCellGrid();
    } else {
        // Moving from 100 to 103 purges columns 100 to 102, whose ring cells are then free for the
        // entering columns 164 to 166.
        if (dx > 0)
            for (int32_t x = ox; x < nx; ++x)
                PurgeColumn(x);
        else
            for (int32_t x = nx; x < ox; ++x)
                PurgeColumn(x);
        if (dy > 0)
            for (int32_t y = oy; y < ny; ++y)
                PurgeRow(y);
        else
            for (int32_t y = ny; y < oy; ++y)
                PurgeRow(y);
    }
    g_CellWindowX = nx;
    g_CellWindowY = ny;
    g_CellRingX = nx & 63;
    g_CellRingY = ny & 63;
}

CSceneObject* GetTopObjectOfCell(int32_t column, int32_t row) {
    CSceneObject* tail = g_CellGrid.Head(column, row);
    if (!tail) return nullptr;
    while (tail->m_Next)
        tail = tail->m_Next;
    CSceneObject* before = tail->m_Prev;
    // A lone object is the top, whatever its flags.
    if (!before) return tail;
    // IsWorldObject is tested before the cast, which is valid only for world objects.
    const bool roofPiece = (before->GetTiledataFlags() & kTileFlagRoof) && before->IsWorldObject() &&
                           static_cast<CStaticObject*>(before)->IsMultiComponent();
    return roofPiece && (tail->GetTiledataFlags() & kTileFlagSurface) ? before : tail;
}

void InvalidateLandTiles(uint16_t landId) {
    // Walks all the cells, not just the visible band, so land outside the painted area is marked
    // as well.
    for (CSceneObject* head : g_CellGrid.m_Heads)
        for (CSceneObject* object = head; object; object = object->m_Next)
            if (object->IsLand() && (LandIdOf(object) & 0x7FFF) == (landId & 0x7FFFu))
                InvalidateSceneObject(object);
}

void RelinkObjectsByGraphic(uint16_t graphic) {
    // Collected first: linking again may put an object back into the list being walked.
    std::vector<CStaticObject*> found;
    for (CSceneObject* head : g_CellGrid.m_Heads) {
        for (CSceneObject* object = head; object; object = object->m_Next) {
            if (!object->IsWorldObject() || object->IsMobile()) continue;
            auto* item = static_cast<CStaticObject*>(object);
            if (item->GetTileGraphic() == graphic) found.push_back(item);
        }
    }
    for (CStaticObject* item : found) {
        // Taken out first, while the object still has its old place in the list; LinkIntoCell then
        // works out the draw priority anew from the current tile data.
        item->UnlinkFromCell();
        item->LinkIntoCell();
    }
}

bool IsMarkerGraphic(uint16_t graphic) {
    return graphic == 1 || (graphic >= 8600 && graphic <= 8610) || graphic == 8612 || graphic == 8636;
}
