#include "graphics/dirty_rects.h"

#include <algorithm>
#include <vector>

#include "graphics/death_fade.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "world/view_size.h"

Rect g_DirtyRects[kWideDirtyRectLimit];
int32_t g_DirtyRectCount = 0;
int32_t g_WideDirtyRectLimit = 0;
int32_t g_FullRepaintPending = 0;

namespace {

bool OutsideView(const Rect& r) {
    return r.left >= GetViewWidth() || r.right <= 0 || r.top >= GetViewHeight() || r.bottom <= 0;
}

bool Overlaps(const Rect& r, const Rect& e) {
    return r.right > e.left && r.left < e.right && r.bottom > e.top && r.top < e.bottom;
}

} // namespace

void AddDirtyRect(const Rect& rect) {
    if (g_FullRepaintPending || g_DeathFadeFrame || OutsideView(rect)) return;
    const Rect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, GetViewWidth()),
                 std::min(rect.bottom, GetViewHeight())};
    if (r.IsEmpty()) return;
    const int64_t width = g_BackBufferWidth, height = g_BackBufferHeight;
    if (width <= 0 || height <= 0) {
        MergeDirtyRect(r);
        return;
    }
    const int64_t start = r.top * width + r.left;
    const int64_t end = (r.bottom - 1) * width + r.right - 1;
    const int64_t wrap = width * height - g_RingOffset;
    if ((start < wrap) == (end < wrap)) {
        MergeDirtyRect(r);
        return;
    }
    const int32_t wrapRow = static_cast<int32_t>(wrap / width);
    const int32_t wrapColumn = static_cast<int32_t>(wrap % width);
    if (wrapColumn <= r.left) {
        MergeDirtyRect(Rect{r.left, r.top, r.right, wrapRow});
        MergeDirtyRect(Rect{r.left, wrapRow, r.right, r.bottom});
    } else if (wrapColumn >= r.right) {
        MergeDirtyRect(Rect{r.left, r.top, r.right, wrapRow + 1});
        MergeDirtyRect(Rect{r.left, wrapRow + 1, r.right, r.bottom});
    } else {
        MergeDirtyRect(Rect{r.left, r.top, wrapColumn, wrapRow + 1});
        MergeDirtyRect(Rect{wrapColumn, r.top, r.right, wrapRow});
        MergeDirtyRect(Rect{wrapColumn, wrapRow, r.right, r.bottom});
        MergeDirtyRect(Rect{r.left, wrapRow + 1, wrapColumn, r.bottom});
    }
}

void MergeDirtyRect(const Rect& rect) {
    // The parts still to merge, worked off depth first in the order left, right, above,
    // below of each cut, as a recursion would, but without its unbounded depth.
    static std::vector<Rect> pending;
    pending.clear();
    pending.push_back(rect);
    while (!pending.empty()) {
        const Rect r = pending.back();
        pending.pop_back();
        if (g_FullRepaintPending) break;
        if (r.right <= r.left || r.bottom <= r.top || OutsideView(r)) continue;
        const int32_t limit = g_WideDirtyRectLimit ? kWideDirtyRectLimit : kDirtyRectLimit;
        if (g_DirtyRectCount >= limit) {
            RepaintAll();
            continue;
        }
        const Rect* hit = nullptr;
        for (int32_t i = 0; i < g_DirtyRectCount && !hit; ++i)
            if (Overlaps(r, g_DirtyRects[i])) hit = &g_DirtyRects[i];
        if (!hit) {
            g_DirtyRects[g_DirtyRectCount++] = r;
            continue;
        }
        const Rect e = *hit;
        const int32_t top = std::max(r.top, e.top), bottom = std::min(r.bottom, e.bottom);
        if (e.bottom < r.bottom) pending.push_back(Rect{r.left, e.bottom, r.right, r.bottom});
        if (e.top > r.top) pending.push_back(Rect{r.left, r.top, r.right, e.top});
        if (e.right < r.right) pending.push_back(Rect{e.right, top, r.right, bottom});
        if (e.left > r.left) pending.push_back(Rect{r.left, top, e.left, bottom});
    }
    pending.clear();
}

void RepaintAll() {
    if (g_FullRepaintPending || g_DeathFadeFrame || !g_BackBuffer) return;
    SetRingOffset(0);
    g_DirtyRectCount = 0;
    const Rect view{0, 0, GetViewWidth(), GetViewHeight()};
    if (!view.IsEmpty()) g_DirtyRects[g_DirtyRectCount++] = view;
    g_FullRepaintPending = 1;
    ClearBackBuffer();
}

void ClearBackgroundAndRepaint() {
    g_FullRepaintPending = 0;
    RepaintAll();
}
