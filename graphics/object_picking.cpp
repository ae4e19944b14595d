#include "graphics/object_picking.h"

#include <cstdlib>

#include "graphics/death_fade.h"
#include "graphics/dirty_rects.h"
#include "graphics/mobile_drawing.h"
#include "graphics/pixel/art.h"
#include "graphics/transparency_circle.h"
#include "housing/house_designer.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/scene_object.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kCensoredFleshArt = 24871;

bool OnLandDiamond(int32_t u, int32_t v) {
    return 20 < u + v && u + v < 66 && -22 <= v - u && v - u <= 22;
}

bool SeenThroughCircle(CSceneObject* object) {
    if (!g_OptionUseCircleTrans) return false;
    if (g_HouseDesigner && g_HouseDesigner->IsPlayerInDesign()) return false;
    return ShouldBlendThroughCircle(object);
}

bool HitsStatic(CStaticObject* object, int32_t px, int32_t py) {
    if (IsMarkerGraphic(object->m_ShownGraphic)) return false;
    const int32_t u = px - object->m_ScreenRect.left, v = py - object->m_ScreenRect.top;
    ArtData art = object->GetArtImage();
    if (g_ConfigCensorFlesh && object->IsFleshGraphic()) art = GetArtData(kCensoredFleshArt);
    if (art.empty()) return OnLandDiamond(u, v);
    if (GetArtPixel(art, u, v) != 0) return true;
    return object->ShowsPile() && GetArtPixel(art, u - 5, v - 5) != 0;
}

// The pick tests of one object whose rectangle holds the point.
bool Hits(CSceneObject* object, int32_t px, int32_t py, bool skipLand) {
    if (object->IsHidden() || object->IsDrawSlice() || object->IsEffect()) return false;
    const Rect& r = object->m_ScreenRect;
    if (object->IsLand()) {
        if (skipLand || (g_ViewUnderground && object->m_Z > g_UndergroundCutZ)) return false;
        return OnLandDiamond(px - r.left, py - r.top);
    }
    if (!object->IsWorldObject() || SeenThroughCircle(object)) return false;
    auto* item = static_cast<CStaticObject*>(object);
    if (item->m_RenderFlags == 8 || item->m_RenderFlags == 4) return false;
    if (item->IsCorpse())
        return item->m_Amount <= 999 && HitTestCorpseFrame(static_cast<CCorpse*>(item), px, py);
    if (item->IsMobile()) {
        auto* mobile = static_cast<CMobile*>(item);
        if (mobile->m_Graphic >= 1000) return false;
        return IsMobileSeated(mobile) ? mobile->HitTestPixel(px, py) : HitTestMobileFrames(mobile, px, py);
    }
    return HitsStatic(item, px, py);
}

// The last pick under the pointer and what it was picked with. Picking walks every visible
// cell; a pointer at rest over a world at rest would pick the same object every tick.
struct CPointerPick {
    bool known = false;
    // Something was drawn anew at the point since the pick.
    bool stale = false;
    int32_t x = 0, y = 0;
    int32_t scrollX = 0, scrollY = 0, viewWidth = 0, viewHeight = 0, cells = 0;
    CObjectHandle<CSceneObject> object;
};
CPointerPick g_PointerPick;

// Only a point of the view is listed when the picture changes there, and nothing is listed
// while the death fade runs.
bool ChangedAt(int32_t x, int32_t y) {
    if (g_FullRepaintPending || g_DeathFadeFrame || x < 0 || y < 0 || x >= GetViewWidth() ||
        y >= GetViewHeight())
        return true;
    for (int32_t i = 0; i < g_DirtyRectCount && i < kWideDirtyRectLimit; ++i) {
        const Rect& rect = g_DirtyRects[i];
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return true;
    }
    return false;
}

} // namespace

CSceneObject* PickObjectUnderPointer(int32_t x, int32_t y) {
    CPointerPick& last = g_PointerPick;
    if (last.known && !last.stale && last.x == x && last.y == y && last.scrollX == g_ViewScrollX &&
        last.scrollY == g_ViewScrollY && last.viewWidth == GetViewWidth() &&
        last.viewHeight == GetViewHeight() && last.cells == g_VisibleCellCount && !ChangedAt(x, y)) {
        if (!last.object.Get()) return nullptr;
        // Gone without a change of the picture there: picked again.
        if (CSceneObject* object = last.object.Live()) return object;
    }
    CSceneObject* object = PickObjectAt(x, y, true);
    last = CPointerPick{
        true,  false, x, y, g_ViewScrollX, g_ViewScrollY, GetViewWidth(), GetViewHeight(), g_VisibleCellCount,
        object};
    return object;
}

void NoteWorldChangesForPointerPick() {
    CPointerPick& last = g_PointerPick;
    if (last.known && ChangedAt(last.x, last.y)) last.stale = true;
}

CSceneObject* PickObjectAt(int32_t x, int32_t y, bool skipLand) {
    const int32_t px = x + g_ViewScrollX, py = y + g_ViewScrollY;
    for (int32_t n = g_VisibleCellCount - 1; n >= 0; --n) {
        int32_t column = 0, row = 0;
        GetVisibleCell(n, column, row);
        CSceneObject* tail = g_CellGrid.Head(column, row);
        if (!tail) continue;
        while (tail->m_Next)
            tail = tail->m_Next;
        for (CSceneObject* object = tail; object; object = object->m_Prev) {
            const Rect& r = object->m_ScreenRect;
            if (px < r.left || px >= r.right || py < r.top || py >= r.bottom) continue;
            if (Hits(object, px, py, skipLand)) return object;
        }
    }
    return nullptr;
}

CSceneObject* FindLandTileAt(int32_t x, int32_t y) {
    const int32_t px = x + g_ViewScrollX, py = y + g_ViewScrollY;
    CSceneObject* nearest = nullptr;
    int64_t best = 9999;
    for (int32_t n = g_VisibleCellCount - 1; n >= 0; --n) {
        int32_t column = 0, row = 0;
        GetVisibleCell(n, column, row);
        for (CSceneObject* object = g_CellGrid.Head(column, row); object; object = object->m_Next) {
            const Rect& r = object->m_ScreenRect;
            if (!object->IsLand() || px < r.left || px >= r.right || py < r.top || py >= r.bottom) continue;
            const int64_t centreX = (int64_t{r.left} + r.right) >> 1,
                          centreY = (int64_t{r.top} + r.bottom) >> 1;
            const int64_t distance = std::llabs(px - centreX) + std::llabs(py - centreY);
            if (distance < best) {
                best = distance;
                nearest = object;
            }
        }
    }
    return nearest;
}

CSceneObject* GetWorldObjectAt(int32_t x, int32_t y) {
    CSceneObject* object = PickObjectUnderPointer(x, y);
    return object && IsValidObject(object) ? object : nullptr;
}
