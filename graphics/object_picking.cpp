#include "graphics/object_picking.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/cell_index.h"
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

// The view a pick or an index was made for: another scroll, size or cell window makes both
// useless.
struct CPickView {
    int32_t scrollX = 0, scrollY = 0, viewWidth = 0, viewHeight = 0, cells = 0, ringX = 0, ringY = 0;
    static CPickView Now() {
        return CPickView{g_ViewScrollX,      g_ViewScrollY, GetViewWidth(), GetViewHeight(),
                         g_VisibleCellCount, g_CellRingX,   g_CellRingY};
    }
    bool operator==(const CPickView&) const = default;
};

// The last pick under the pointer and what it was picked with. Picking walks every visible
// cell; a pointer at rest over a world at rest would pick the same object every tick.
struct CPointerPick {
    bool known = false;
    // Something was drawn anew at the point since the pick.
    bool stale = false;
    int32_t x = 0, y = 0;
    CPickView view;
    CObjectHandle<CSceneObject> object;
};
CPointerPick g_PointerPick;

// The cells a moving pointer's picks look into: an index of the objects' extents, made by the
// first pick that needs it and kept while the view stays. What changes the picture lists a
// dirty rectangle before the frame is drawn, so an object can have come to cover a point only
// where one was listed since: the blocks of the view listed since the index was made are not
// looked up in it, and the first pick in one makes it again.
struct CPointerIndex {
    static constexpr int32_t kBlock = 64;
    bool built = false;
    CPickView view;
    CCellIndex index;
    int32_t columns = 0, rows = 0;
    std::vector<bool> changed; // per block of the view, drawn anew since the index was made
    std::vector<int32_t> cells;

    bool Changed(int32_t x, int32_t y) const {
        return changed[static_cast<size_t>(y / kBlock) * columns + x / kBlock];
    }
    void Build() {
        index.Build();
        view = CPickView::Now();
        columns = (view.viewWidth + kBlock - 1) / kBlock;
        rows = (view.viewHeight + kBlock - 1) / kBlock;
        changed.assign(static_cast<size_t>(columns) * rows, false);
        built = true;
    }
    void NoteChanged(const Rect& rect) {
        const int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
        const int32_t right = std::min(rect.right, view.viewWidth),
                      bottom = std::min(rect.bottom, view.viewHeight);
        if (left >= right || top >= bottom) return;
        for (int32_t row = top / kBlock; row <= (bottom - 1) / kBlock; ++row)
            for (int32_t column = left / kBlock; column <= (right - 1) / kBlock; ++column)
                changed[static_cast<size_t>(row) * columns + column] = true;
    }
};
CPointerIndex g_PointerIndex;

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

// Hits of the objects of visible cell n under the world point, the one drawn last first.
CSceneObject* HitInCell(int32_t n, int32_t px, int32_t py, bool skipLand) {
    int32_t column = 0, row = 0;
    GetVisibleCell(n, column, row);
    CSceneObject* tail = g_CellGrid.Head(column, row);
    if (!tail) return nullptr;
    while (tail->m_Next)
        tail = tail->m_Next;
    for (CSceneObject* object = tail; object; object = object->m_Prev) {
        const Rect& r = object->m_ScreenRect;
        if (px < r.left || px >= r.right || py < r.top || py >= r.bottom) continue;
        if (Hits(object, px, py, skipLand)) return object;
    }
    return nullptr;
}

// PickObjectAt(x, y, true) through the index: the same cells front to back, less those whose
// objects do not reach the point. False for a point drawn anew since the last frame, which no
// index can hold yet.
bool PickThroughIndex(int32_t x, int32_t y, CSceneObject*& picked) {
    CPointerIndex& kept = g_PointerIndex;
    if (ChangedAt(x, y)) return false; // drawn anew since the frame: not yet in any index
    if (!kept.built || !(kept.view == CPickView::Now()) || kept.Changed(x, y)) kept.Build();
    const int32_t px = x + g_ViewScrollX, py = y + g_ViewScrollY;
    kept.cells.clear();
    kept.index.ForEachCellMeeting(Rect{px, py, px, py}, [&](int32_t n) { kept.cells.push_back(n); });
    picked = nullptr;
    for (auto n = kept.cells.rbegin(); n != kept.cells.rend() && !picked; ++n) {
        ++g_PickedCellVisits;
        picked = HitInCell(*n, px, py, true);
    }
    return true;
}

} // namespace

int64_t g_PickedCellVisits = 0;

CSceneObject* PickObjectUnderPointer(int32_t x, int32_t y) {
    CPointerPick& last = g_PointerPick;
    if (last.known && !last.stale && last.x == x && last.y == y && last.view == CPickView::Now() &&
        !ChangedAt(x, y)) {
        if (!last.object.Get()) return nullptr;
        // Gone without a change of the picture there: picked again.
        if (CSceneObject* object = last.object.Live()) return object;
    }
    CSceneObject* object = nullptr;
    if (!PickThroughIndex(x, y, object)) object = PickObjectAt(x, y, true);
    last = CPointerPick{true, false, x, y, CPickView::Now(), object};
    return object;
}

void NoteWorldChangesForPointerPick() {
    CPointerPick& last = g_PointerPick;
    if (last.known && ChangedAt(last.x, last.y)) last.stale = true;
    CPointerIndex& kept = g_PointerIndex;
    if (!kept.built) return;
    if (g_FullRepaintPending || g_DeathFadeFrame || !(kept.view == CPickView::Now())) {
        kept.built = false;
        return;
    }
    for (int32_t i = 0; i < g_DirtyRectCount && i < kWideDirtyRectLimit; ++i)
        kept.NoteChanged(g_DirtyRects[i]);
}

void ForgetPointerPicks() {
    g_PointerPick = CPointerPick{};
    g_PointerIndex.built = false;
}

CSceneObject* PickObjectAt(int32_t x, int32_t y, bool skipLand) {
    const int32_t px = x + g_ViewScrollX, py = y + g_ViewScrollY;
    for (int32_t n = g_VisibleCellCount - 1; n >= 0; --n) {
        ++g_PickedCellVisits;
        if (CSceneObject* object = HitInCell(n, px, py, skipLand)) return object;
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
