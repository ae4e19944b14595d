#include "graphics/dirty_rects.h"

#include <algorithm>
#include <vector>

#include "graphics/death_fade.h"
#include "graphics/dirty_blocks.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "world/view_size.h"

Rect g_DirtyRects[kWideDirtyRectLimit];
int32_t g_DirtyRectCount = 0;
int32_t g_WideDirtyRectLimit = 0;
int32_t g_FullRepaintPending = 0;
int32_t g_DirtyRectsPainted = 0;

namespace {

// Beside the list, the blocks of the view every rectangle added since the last frame met: where
// the list joined rectangles into larger ones, the blocks still hold about their union. Whether
// the record holds every rectangle listed (not after the view changed size with some listed).
CDirtyBlocks g_MarkedBlocks;
bool g_MarkedBlocksHoldAll = true;

void MarkBlocks(const Rect& rect) {
    if (!g_MarkedBlocks.Fits(GetViewWidth(), GetViewHeight())) {
        g_MarkedBlocks.Reset(GetViewWidth(), GetViewHeight());
        g_MarkedBlocksHoldAll = g_DirtyRectCount == 0;
    }
    g_MarkedBlocks.Mark(rect);
}

bool OutsideView(const Rect& r) {
    return r.left >= GetViewWidth() || r.right <= 0 || r.top >= GetViewHeight() || r.bottom <= 0;
}

bool Overlaps(const Rect& r, const Rect& e) {
    return r.right > e.left && r.left < e.right && r.bottom > e.top && r.top < e.bottom;
}

int64_t Area(const Rect& r) {
    return int64_t{r.right - r.left} * (r.bottom - r.top);
}

bool CrossesWrap(const Rect& r) {
    const int64_t width = g_BackBufferWidth, height = g_BackBufferHeight;
    if (width <= 0 || height <= 0) return false;
    const int64_t wrap = width * height - g_RingOffset;
    return (r.top * width + r.left < wrap) != ((r.bottom - 1) * width + r.right - 1 < wrap);
}

// Two overlapping rectangles are better painted as the one that holds both when it adds few
// pixels (a mobile's rectangles before and after a step): cutting the new one around the old
// leaves up to four slivers, and a crowd's slivers fill the list.
bool WorthJoining(const Rect& r, const Rect& e, const Rect& joined) {
    const Rect shared = IntersectRect(r, e);
    const int64_t covered = Area(r) + Area(e) - (shared.IsEmpty() ? 0 : Area(shared));
    return Area(joined) * 4 <= covered * 5 && !CrossesWrap(joined);
}

// A full list is coarsened instead of giving up the whole view: every block of the view that a
// listed rectangle meets becomes dirty as a whole, and the blocks are listed again as runs
// along their rows, runs of equal columns in neighbouring rows joined. That is far fewer
// rectangles (at most a few dozen at 800 x 600), so merging goes on. A view mostly dirty anyway
// is repainted whole, one pass being cheaper than many pieces of it.
constexpr int32_t kCoarseWidth = 64, kCoarseHeight = 48;

bool CoarsenDirtyRects(int32_t limit) {
    const int32_t viewWidth = GetViewWidth(), viewHeight = GetViewHeight();
    const int32_t columns = (viewWidth + kCoarseWidth - 1) / kCoarseWidth;
    const int32_t rows = (viewHeight + kCoarseHeight - 1) / kCoarseHeight;
    if (columns <= 0 || rows <= 0) return false;
    static std::vector<uint8_t> dirty;
    dirty.assign(static_cast<size_t>(columns) * rows, 0);
    for (int32_t i = 0; i < g_DirtyRectCount; ++i) {
        const Rect& r = g_DirtyRects[i];
        for (int32_t y = r.top / kCoarseHeight; y <= (r.bottom - 1) / kCoarseHeight; ++y)
            for (int32_t x = r.left / kCoarseWidth; x <= (r.right - 1) / kCoarseWidth; ++x)
                dirty[static_cast<size_t>(y) * columns + x] = 1;
    }
    int32_t marked = 0;
    for (uint8_t cell : dirty)
        marked += cell;
    if (marked * 4 >= columns * rows * 3) return false;
    static std::vector<Rect> runs;
    runs.clear();
    for (int32_t y = 0; y < rows; ++y) {
        const int32_t top = y * kCoarseHeight, bottom = std::min(top + kCoarseHeight, viewHeight);
        for (int32_t x = 0; x < columns;) {
            if (!dirty[static_cast<size_t>(y) * columns + x]) {
                ++x;
                continue;
            }
            const int32_t first = x;
            while (x < columns && dirty[static_cast<size_t>(y) * columns + x])
                ++x;
            const Rect run{first * kCoarseWidth, top, std::min(x * kCoarseWidth, viewWidth), bottom};
            auto above = std::find_if(runs.begin(), runs.end(), [&run](const Rect& e) {
                return e.bottom == run.top && e.left == run.left && e.right == run.right;
            });
            if (above != runs.end())
                above->bottom = run.bottom;
            else
                runs.push_back(run);
        }
    }
    int32_t count = 0;
    bool fits = true;
    for (const Rect& run : runs)
        ForEachPieceAtWrap(run, [&](const Rect& piece) {
            if (piece.IsEmpty()) return;
            if (count < limit)
                g_DirtyRects[count++] = piece;
            else
                fits = false;
        });
    // Pieces of the old list are covered by the blocks, so the new list stands for it whole.
    if (!fits) return false;
    g_DirtyRectCount = count;
    return count < limit;
}

} // namespace

void AddDirtyRect(const Rect& rect) {
    if (g_FullRepaintPending || g_DeathFadeFrame || OutsideView(rect)) return;
    const Rect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, GetViewWidth()),
                 std::min(rect.bottom, GetViewHeight())};
    if (r.IsEmpty()) return;
    ForEachPieceAtWrap(r, [](const Rect& piece) { MergeDirtyRect(piece); });
}

void MergeDirtyRect(const Rect& rect) {
    MarkBlocks(rect);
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
        // While a frame is painted the list is only added to: entries move only before.
        if (g_DirtyRectCount >= limit && (g_DirtyRectsPainted > 0 || !CoarsenDirtyRects(limit))) {
            RepaintAll();
            continue;
        }
        int32_t hit = -1;
        for (int32_t i = 0; i < g_DirtyRectCount && hit < 0; ++i)
            if (Overlaps(r, g_DirtyRects[i])) hit = i;
        if (hit < 0) {
            g_DirtyRects[g_DirtyRectCount++] = r;
            continue;
        }
        const Rect e = g_DirtyRects[hit];
        // Already listed whole: a crowd's boxes mostly fall inside what the boxes before them
        // were joined into.
        if (r.left >= e.left && r.top >= e.top && r.right <= e.right && r.bottom <= e.bottom) continue;
        const Rect joined = BoundingRect(r, e);
        if (hit >= g_DirtyRectsPainted && WorthJoining(r, e, joined)) {
            // The joined rectangle replaces the entry and is merged again, as it may now meet others.
            g_DirtyRects[hit] = g_DirtyRects[--g_DirtyRectCount];
            pending.push_back(joined);
            continue;
        }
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
    ForgetDirtyBlocks();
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

void ForgetDirtyBlocks() {
    g_MarkedBlocks.Reset(GetViewWidth(), GetViewHeight());
    g_MarkedBlocksHoldAll = true;
}

void MarkDirtyBlocksOfList() {
    ForgetDirtyBlocks();
    for (int32_t i = 0; i < g_DirtyRectCount; ++i)
        g_MarkedBlocks.Mark(g_DirtyRects[i]);
}

bool GetDirtyBlocks(CDirtyBlocks& blocks) {
    if (!g_MarkedBlocksHoldAll || !g_MarkedBlocks.Fits(GetViewWidth(), GetViewHeight())) return false;
    // The list holds every dirty pixel and so does the record: the marked blocks the list meets
    // hold them too, and neither a stale mark nor a joined rectangle's margin adds to them.
    blocks.Reset(GetViewWidth(), GetViewHeight());
    for (int32_t i = 0; i < g_DirtyRectCount; ++i)
        blocks.Mark(g_DirtyRects[i]);
    blocks.KeepShared(g_MarkedBlocks);
    return true;
}

int64_t DirtyListPixels() {
    int64_t listed = 0;
    for (int32_t i = 0; i < g_DirtyRectCount; ++i)
        listed += int64_t{g_DirtyRects[i].right - g_DirtyRects[i].left} *
                  (g_DirtyRects[i].bottom - g_DirtyRects[i].top);
    return listed;
}
