#include "graphics/world_frame.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "base/scoped_value.h"
#include "graphics/cell_index.h"
#include "graphics/death_fade.h"
#include "graphics/dirty_blocks.h"
#include "graphics/lighting.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "housing/house_designer.h"
#include "net/network_poll.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/game_state.h"
#include "world/multi_preview.h"
#include "world/scene_object.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace {

int64_t RingSize() {
    return int64_t{g_BackBufferWidth} * g_BackBufferHeight;
}

void ClearPixels(uint16_t* pixels, int32_t count) {
    std::fill(pixels, pixels + count, uint16_t{0});
}

// The art target of the world drawing, put back when the frame is done.
class CArtTargetScope {
public:
    CArtTargetScope()
        : m_Pixels(g_ArtTargetPixels), m_Pitch(g_ArtTargetPitch), m_Rows(g_ArtTargetRows),
          m_Origin(g_ArtTargetOrigin) {}
    ~CArtTargetScope() { SetArtTarget(m_Pixels, m_Pitch, m_Rows, m_Origin); }
    CArtTargetScope(const CArtTargetScope&) = delete;
    CArtTargetScope& operator=(const CArtTargetScope&) = delete;

private:
    uint16_t* m_Pixels;
    int32_t m_Pitch;
    int32_t m_Rows;
    int64_t m_Origin;
};

bool IsFoliage(const CSceneObject* object) {
    return object->IsWorldObject() && (object->GetTiledataFlags() & kTileFlagFoliage);
}

// One object's Draw; whatever drawing state it changes stays its own.
void DrawObject(CSceneObject* object, const Rect& rect) {
    ++g_PaintedObjectDraws;
    CScopedValue hue(g_DrawHue);
    CScopedValue blend(g_BlendTable);
    CArtTargetScope target;
    object->Draw(rect);
}

// Hidden foliage (above the roof cut-off, or in front of the player) is drawn see-through
// instead of being left out.
void DrawHiddenFoliage(CSceneObject* object, const Rect& rect) {
    const int32_t graphic = static_cast<CStaticObject*>(object)->GetTileGraphic();
    if (!g_StaticTiledata || graphic < 0 || graphic >= kTiledataCount) return;
    uint32_t& flags = g_StaticTiledata[graphic].flags;
    CScopedValue translucent(flags, flags | kTileFlagTranslucent);
    DrawObject(object, rect);
}

void PlacePreviewAtMouse() {
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    CGump* area = GetGameAreaGump();
    if (!area || GumpAtPoint(x, y, nullptr, 0) != area) return;
    if (g_HouseDesigner) {
        const int32_t mode = g_HouseDesigner->m_ToolMode;
        if (mode == 0 || mode == 2 || mode == 3 || mode == 4) {
            x -= g_GameAreaOffsetX;
            y -= g_GameAreaOffsetY;
            y += g_HouseDesigner->GetCursorHeightOffset();
        }
    }
    int32_t tileX = -1, tileY = -1;
    ScreenPointToTile(x, y, tileX, tileY);
    PlaceMultiPreviewAtCursor(tileX, tileY);
}

bool PreviewActive() {
    return g_MultiPreview && g_MultiPreview->HasPreviewList();
}

// The shift stays an offset from the buffer's start; a rectangle after the wrap point takes the
// negative one, so its pixels index the buffer's beginning.
int32_t RingShift(const Rect& rect) {
    const int64_t size = RingSize();
    const bool afterWrap = int64_t{rect.top} * g_BackBufferWidth + rect.left >= size - g_RingOffset;
    return static_cast<int32_t>(afterWrap ? g_RingOffset - size : g_RingOffset);
}

// Clears the view pixels of a rectangle that does not cross the wrap, through the shift in
// g_BackBufferShift.
void ClearShiftedRect(const Rect& rect) {
    const int64_t size = RingSize(), width = g_BackBufferWidth;
    for (int64_t y = rect.top; y < rect.bottom; ++y) {
        const int64_t start = g_BackBufferShift + y * width + rect.left;
        const int64_t end = start + (rect.right - rect.left);
        if (start < 0 || end > size || start >= end) continue;
        std::fill(g_BackBufferBase + start, g_BackBufferBase + end, uint16_t{0});
    }
}

} // namespace

void ScrollBackBuffer(int32_t dx, int32_t dy) {
    if (g_FullRepaintPending || !g_BackBuffer) return;
    if (std::abs(int64_t{dx}) >= GetViewWidth() || std::abs(int64_t{dy}) >= GetViewHeight()) {
        // Nothing of the old picture would stay in view.
        RepaintAll();
        return;
    }
    SetRingOffset(int64_t{g_RingOffset} - dx - int64_t{dy} * g_BackBufferWidth);
    // What comes into view holds pixels of the far side of the old picture.
    Rect strips[2];
    const int32_t count = GetUncoveredStrips(dx, dy, strips);
    for (int32_t i = 0; i < count; ++i)
        ClearViewRect(strips[i]);
    // The listed rectangles move with the content; those pushed out of view are dropped.
    int32_t kept = 0;
    for (int32_t i = 0; i < g_DirtyRectCount; ++i) {
        const Rect& rect = g_DirtyRects[i];
        const Rect moved{std::max(rect.left + dx, 0), std::max(rect.top + dy, 0),
                         std::min(rect.right + dx, GetViewWidth()),
                         std::min(rect.bottom + dy, GetViewHeight())};
        if (!moved.IsEmpty()) g_DirtyRects[kept++] = moved;
    }
    g_DirtyRectCount = kept;
    // The recorded blocks cannot move by a part of a block: the moved list stands for them.
    MarkDirtyBlocksOfList();
}

void ScrollWorldView(int32_t dx, int32_t dy) {
    ScrollBackBuffer(dx, dy);
    if (g_FullRepaintPending) return;
    Rect strips[2];
    const int32_t count = GetUncoveredStrips(dx, dy, strips);
    for (int32_t i = 0; i < count; ++i)
        AddDirtyRect(strips[i]);
}

int32_t GetUncoveredStrips(int32_t dx, int32_t dy, Rect (&strips)[2]) {
    const int32_t wv = GetViewWidth(), hv = GetViewHeight();
    int32_t count = 0;
    if (dx > 0)
        strips[count++] = Rect{0, 0, dx, hv};
    else if (dx < 0)
        strips[count++] = Rect{wv + dx, 0, wv, hv};
    const int32_t left = dx > 0 ? dx : 0, right = dx < 0 ? wv + dx : wv;
    if (dy > 0)
        strips[count++] = Rect{left, 0, right, dy};
    else if (dy < 0)
        strips[count++] = Rect{left, hv + dy, right, hv};
    return count;
}

void ClearViewRect(const Rect& rect) {
    if (!g_BackBufferBase) return;
    const int64_t size = RingSize();
    const int32_t left = std::max(rect.left, 0), right = std::min(rect.right, g_BackBufferWidth);
    const int32_t top = std::max(rect.top, 0), bottom = std::min(rect.bottom, g_BackBufferHeight);
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            const int64_t index = (g_RingOffset + int64_t{y} * g_BackBufferWidth + x) % size;
            g_BackBufferBase[index] = 0;
        }
    }
}

void PaintDirtyRect(const Rect& rect) {
    PaintDirtyRectCells(rect, nullptr);
}

void PaintDirtyRectCells(const Rect& rect, const CCellIndex* index, bool cleared) {
    if (!g_BackBuffer) return;
    const int32_t width = g_BackBufferWidth;
    SetArtTarget(g_BackBufferBase, width, g_BackBufferHeight, g_BackBufferShift);
    // A pixel no object draws (a hole in the land, the sky above the underground cut) shows
    // black as in a full repaint, not what an earlier frame left there (a figure that walked
    // off, a light applied once more).
    if (!cleared) ClearShiftedRect(rect);
    g_PaintedPixels += int64_t{rect.right - rect.left} * (rect.bottom - rect.top);
    // Sloped land draws a pixel past each edge of its tile's rectangle: an object whose
    // rectangle ends a pixel short of the dirty one may still draw into it. (The right and bottom
    // edges are counted as inside both rectangles, so only the left and top need the pixel.)
    const Rect world{rect.left + g_ViewScrollX - 1, rect.top + g_ViewScrollY - 1, rect.right + g_ViewScrollX,
                     rect.bottom + g_ViewScrollY};
    auto paintCell = [&world, &rect](int32_t n) {
        ++g_PaintedCellVisits;
        int32_t column = 0, row = 0;
        GetVisibleCell(n, column, row);
        CSceneObject* next = nullptr;
        for (CSceneObject* object = g_CellGrid.Head(column, row); object; object = next) {
            next = object->m_Next;
            if (!TouchesClosed(object->m_ScreenRect, world)) continue;
            if (!object->IsHidden())
                DrawObject(object, rect);
            else if (IsFoliage(object))
                DrawHiddenFoliage(object, rect);
        }
    };
    if (index)
        index->ForEachCellMeeting(world, paintCell);
    else
        for (int32_t n = 0; n < g_VisibleCellCount; ++n)
            paintCell(n);
}

namespace {

// How many visible cells ahead the block walk asks for the objects it will look at.
constexpr int32_t kPrefetchCells = 8;

// The dirty blocks of a coarse grid as a column mask per block row, tested against an object's
// world-screen rectangle with the reach the painter gives it (a pixel beyond each edge, its right
// and bottom edges its own): whether any dirty block may take a pixel of it. Views wider than 64
// blocks answer yes, and leave it to the grid.
class CCoarseRows {
public:
    CCoarseRows(const CDirtyBlocks& coarse, int32_t scrollX, int32_t scrollY)
        : m_ScrollX(scrollX), m_ScrollY(scrollY), m_Shift(coarse.Shift()) {
        m_Rows = coarse.RowCount();
        m_Columns = coarse.ColumnCount();
        if (m_Columns > 64) return;
        m_Masks.resize(static_cast<size_t>(m_Rows));
        for (int32_t row = 0; row < m_Rows; ++row)
            m_Masks[static_cast<size_t>(row)] = coarse.RowBits(row);
    }
    bool Meets(const Rect& r) const {
        if (m_Columns > 64) return true;
        // The view pixels reached: left - 1 to right + 1 and top - 1 to bottom + 1, inclusive.
        const int64_t left = int64_t{r.left} - m_ScrollX - 1, right = int64_t{r.right} - m_ScrollX + 1;
        const int64_t top = int64_t{r.top} - m_ScrollY - 1, bottom = int64_t{r.bottom} - m_ScrollY + 1;
        if (right < 0 || bottom < 0 || left > right || top > bottom) return false;
        const int64_t firstColumn = std::max<int64_t>(left, 0) >> m_Shift;
        const int64_t lastColumn = std::min<int64_t>(right >> m_Shift, m_Columns - 1);
        const int64_t firstRow = std::max<int64_t>(top, 0) >> m_Shift;
        const int64_t lastRow = std::min<int64_t>(bottom >> m_Shift, m_Rows - 1);
        if (firstColumn > lastColumn || firstRow > lastRow) return false;
        const uint64_t upTo = lastColumn >= 63 ? ~uint64_t{0} : (uint64_t{1} << (lastColumn + 1)) - 1;
        const uint64_t columns = upTo & ~((uint64_t{1} << firstColumn) - 1);
        for (int64_t row = firstRow; row <= lastRow; ++row)
            if (m_Masks[static_cast<size_t>(row)] & columns) return true;
        return false;
    }

private:
    int32_t m_ScrollX, m_ScrollY, m_Shift, m_Rows = 0, m_Columns = 0;
    std::vector<uint64_t> m_Masks;
};

void LightAndNote(const Rect& rect, LightingPath lighting) {
    if (g_OptionColoredLighting)
        ApplyColoredLighting(rect, lighting);
    else
        ApplyPlainLighting(rect, lighting);
    // The kept frame of the windows takes these pixels again.
    NoteWorldViewRect(rect);
}

// A crowd's rectangles overlap, and the list joins them into boxes that hold much more than
// they do. When the blocks of their union are clearly fewer pixels, the blocks take the list's
// place and are painted in one walk of the cells, each object drawn once, in the painting order,
// clipped to the rectangle that holds the dirty blocks it reaches (see below). Each dirty pixel
// then sees the same objects in the same order as when its rectangle is painted alone. Returns
// how many entries of the list the blocks became (0: the list stays as it is).
int32_t PaintDirtyBlocks(LightingPath lighting) {
    static CDirtyBlocks blocks;
    if (g_DirtyRectCount == 0 || !GetDirtyBlocks(blocks)) return 0;
    const int64_t listed = DirtyListPixels();
    if (blocks.Pixels() * 10 > listed * 9) return 0;
    // The blocks as plain rows of the ring. The list takes them in its wide form, with room for
    // as many rectangles again as the plain list holds, added while they are painted.
    static std::vector<Rect> rects;
    rects.clear();
    const int32_t limit = kDirtyRectLimit;
    blocks.ForEachRect([](const Rect& rect) {
        ForEachPieceAtWrap(rect, [](const Rect& piece) {
            if (!piece.IsEmpty()) rects.push_back(piece);
        });
    });
    const auto count = static_cast<int32_t>(rects.size());
    if (count == 0 || count > kWideDirtyRectLimit - limit) return 0;
    std::copy(rects.begin(), rects.end(), g_DirtyRects);
    g_DirtyRectCount = count;
    // Rectangles added while the blocks are painted are cut around them and painted after them.
    g_DirtyRectsPainted = count;
    for (const Rect& rect : rects) {
        CScopedValue shift(g_BackBufferShift, RingShift(rect));
        ClearShiftedRect(rect);
        g_PaintedPixels += int64_t{rect.right - rect.left} * (rect.bottom - rect.top);
    }
    const int32_t viewWidth = GetViewWidth(), viewHeight = GetViewHeight();
    const int32_t scrollX = g_ViewScrollX, scrollY = g_ViewScrollY;
    const Rect view{0, 0, viewWidth, viewHeight};
    auto drawIn = [](CSceneObject* object, bool foliage, const Rect& clip) {
        ForEachPieceAtWrap(clip, [&](const Rect& piece) {
            if (piece.IsEmpty() || g_FullRepaintPending) return;
            const int32_t shift = RingShift(piece);
            CScopedValue shifted(g_BackBufferShift, shift);
            SetArtTarget(g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight, shift);
            if (foliage)
                DrawHiddenFoliage(object, piece);
            else
                DrawObject(object, piece);
        });
    };
    // The same blocks 64 pixels wide and high, which turn away most objects at a look.
    static CDirtyBlocks coarse;
    coarse.Reset(viewWidth, viewHeight, 6);
    for (const Rect& rect : rects)
        coarse.Mark(rect);
    // An object is drawn once, clipped to the rectangle that holds the dirty blocks it reaches.
    // The clean blocks in that rectangle get pixels they must not keep: each is kept the first
    // time an object reaches into it and put back after the walk. (A draw changes only the pixels
    // it writes, from what they held, so the dirty pixels come out as when drawn block by block.)
    static CDirtyBlocks kept;
    kept.Reset(viewWidth, viewHeight);
    static std::vector<Rect> keptBlocks;
    static std::vector<uint16_t> keptPixels;
    keptBlocks.clear();
    keptPixels.clear();
    const int64_t ringSize = RingSize();
    // Calls copy(pixels, count) for the pieces of a view row's run through the ring.
    auto forEachRun = [ringSize](int32_t x, int32_t y, int32_t count, auto&& copy) {
        // The offset lies in the ring and the view pixel in the view: one turn at most.
        int64_t start = g_RingOffset + int64_t{y} * g_BackBufferWidth + x;
        if (start >= ringSize) start -= ringSize;
        const int64_t first = std::min<int64_t>(count, ringSize - start);
        copy(g_BackBufferBase + start, static_cast<int32_t>(first));
        if (first < count) copy(g_BackBufferBase, static_cast<int32_t>(count - first));
    };
    auto keep = [&](const Rect& block) {
        keptBlocks.push_back(block);
        for (int32_t y = block.top; y < block.bottom; ++y)
            forEachRun(block.left, y, block.right - block.left, [](const uint16_t* pixels, int32_t count) {
                keptPixels.insert(keptPixels.end(), pixels, pixels + count);
            });
    };
    auto draw = [&](CSceneObject* object, bool foliage) {
        // The pixels the object may draw: its rectangle with its right and bottom edges, and a
        // pixel beyond each edge for sloped land; a figure's boxes where they are known.
        const Rect& r = object->m_ScreenRect;
        const Rect reach = IntersectRect(
            Rect{r.left - scrollX - 1, r.top - scrollY - 1, r.right - scrollX + 2, r.bottom - scrollY + 2},
            view);
        if (reach.IsEmpty() || !coarse.AnyDirty(reach)) return;
        Rect area = reach;
        Rect boxes[2];
        if (const int32_t count = object->GetDrawnBoxes(boxes); count > 0) {
            area = Rect{};
            for (int32_t i = 0; i < count && i < 2; ++i)
                JoinRect(area, IntersectRect(Rect{boxes[i].left - scrollX, boxes[i].top - scrollY,
                                                  boxes[i].right - scrollX, boxes[i].bottom - scrollY},
                                             view));
            if (area.IsEmpty()) return;
        }
        bool allDirty = false;
        const Rect dirty = blocks.DirtyBounds(area, allDirty);
        if (!allDirty) {
            area = IntersectRect(dirty, area);
            if (area.IsEmpty()) return;
            kept.TakeBlocks(area, blocks, keep);
        }
        drawIn(object, foliage, area);
    };
    // Most objects of the view meet no dirty block. They are turned away on their rectangle
    // alone, before anything is asked of them (whether hidden is a call, and for statics a look
    // into the tile data): the world rows of the dirty coarse blocks, each with its columns.
    const CCoarseRows reject(coarse, scrollX, scrollY);
    // What the walk waits for is each object's memory, not the test: the objects of the cells
    // ahead are asked for while this cell's are looked at.
    auto headOf = [](int32_t n) {
        int32_t column = 0, row = 0;
        GetVisibleCell(n, column, row);
        return g_CellGrid.Head(column, row);
    };
    for (int32_t n = 0; n < g_VisibleCellCount && !g_FullRepaintPending; ++n) {
        ++g_PaintedCellVisits;
        if (n + kPrefetchCells < g_VisibleCellCount)
            if (const CSceneObject* ahead = headOf(n + kPrefetchCells)) __builtin_prefetch(ahead);
        if (n + kPrefetchCells / 2 < g_VisibleCellCount)
            if (const CSceneObject* ahead = headOf(n + kPrefetchCells / 2); ahead && ahead->m_Next)
                __builtin_prefetch(ahead->m_Next);
        CSceneObject* next = nullptr;
        for (CSceneObject* object = headOf(n); object; object = next) {
            next = object->m_Next;
            if (!reject.Meets(object->m_ScreenRect)) continue;
            if (!object->IsHidden())
                draw(object, false);
            else if (IsFoliage(object))
                draw(object, true);
        }
    }
    // A full repaint begun meanwhile (the list overflowed) paints the whole view instead.
    if (g_FullRepaintPending) return count;
    size_t at = 0;
    for (const Rect& block : keptBlocks)
        for (int32_t y = block.top; y < block.bottom; ++y)
            forEachRun(block.left, y, block.right - block.left, [&at](uint16_t* pixels, int32_t count) {
                std::copy_n(keptPixels.begin() + static_cast<std::ptrdiff_t>(at), count, pixels);
                at += static_cast<size_t>(count);
            });
    for (const Rect& rect : rects) {
        CScopedValue shift(g_BackBufferShift, RingShift(rect));
        if (g_OptionColoredLighting)
            ApplyColoredLighting(rect, lighting);
        else
            ApplyPlainLighting(rect, lighting);
    }
    // The kept frame of the windows takes these pixels again, told as a few larger blocks: it
    // keeps only a few dozen rectangles before it takes the whole screen again.
    coarse.ForEachRect([](const Rect& rect) { NoteWorldViewRect(rect); });
    return count;
}

} // namespace

void ComposeWorldFrame(LightingPath lighting) {
    if (PreviewActive()) PlacePreviewAtMouse();
    if (g_BackBuffer) {
        CArtTargetScope target;
        // One rectangle walks the cells directly; more look their cells up in an index of the
        // objects' extents, made once for the frame, so that each visits only what it meets.
        static CCellIndex index;
        bool indexed = false;
        bool fullRepaint = g_FullRepaintPending != 0;
        const int32_t wideBefore = g_WideDirtyRectLimit;
        CScopedValue wide(g_WideDirtyRectLimit, 1);
        int32_t i = fullRepaint ? 0 : PaintDirtyBlocks(lighting);
        if (i == 0) g_WideDirtyRectLimit = wideBefore;
        if (g_FullRepaintPending && !fullRepaint) {
            fullRepaint = true;
            i = 0;
        }
        // The list may grow while it is painted; what is added is painted in this frame too.
        for (; i < g_DirtyRectCount; ++i) {
            g_DirtyRectsPainted = i + 1;
            Rect rect = g_DirtyRects[i];
            rect.left = std::max(rect.left, 0);
            rect.top = std::max(rect.top, 0);
            rect.right = std::min(rect.right, GetViewWidth());
            rect.bottom = std::min(rect.bottom, GetViewHeight());
            if (rect.IsEmpty()) continue;
            CScopedValue shift(g_BackBufferShift, RingShift(rect));
            if (!indexed && g_DirtyRectCount > 1) {
                index.Build();
                indexed = true;
            }
            PaintDirtyRectCells(rect, indexed ? &index : nullptr, fullRepaint);
            LightAndNote(rect, lighting);
            if (!fullRepaint && g_FullRepaintPending) {
                // The list overflowed while this rectangle was painted: the view was cleared and
                // listed whole, ahead of the rectangles painted so far. Paint it from its start,
                // or the frame would show the cleared view.
                fullRepaint = true;
                i = -1;
            }
        }
    }
    // The pointer's kept pick and cell index look at what was drawn anew before it is forgotten.
    NoteWorldChangesForPointerPick();
    g_FullRepaintPending = 0;
    g_DirtyRectCount = 0;
    g_DirtyRectsPainted = 0;
    ForgetDirtyBlocks();
    if (PreviewActive()) {
        CScopedValue wide(g_WideDirtyRectLimit, 1);
        ClearPlacedStatics();
    }
}

void ComposeWorldUnderGumps() {
    if (g_FullRepaintPending) MarkGumpLayerAll();
    ComposeWorldFrame();
}

void DrawWorldFrame() {
    if (!g_GameConnection) {
        // No world to compose on the front-end screens, but their gumps still change (caret,
        // hover, notices) and the window must show them every frame, not only after a resize.
        RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
        return;
    }
    if (g_DeathFadeFrame)
        StepDeathFade();
    else
        ComposeWorldUnderGumps();
    DrawGumpLayerFrame();
    RefreshSpeechLineFrame();
}

void InvalidateRangeChanges(int32_t x1, int32_t y1, int32_t range1, int32_t x2, int32_t y2, int32_t range2,
                            bool alsoOutside) {
    const Rect view{g_ViewScrollX, g_ViewScrollY, g_ViewScrollX + GetViewWidth(),
                    g_ViewScrollY + GetViewHeight()};
    for (int32_t n = 0; n < g_VisibleCellCount; ++n) {
        int32_t column = 0, row = 0;
        GetVisibleCell(n, column, row);
        for (CSceneObject* object = g_CellGrid.Head(column, row); object; object = object->m_Next) {
            if (!RectsIntersect(object->m_ScreenRect, view)) continue;
            if (object->IsHidden() && !IsFoliage(object)) continue;
            const bool second = object->IsWithinRange(range2, x2, y2);
            if (object->IsWithinRange(range1, x1, y1) != second || (alsoOutside && !second))
                InvalidateScreenRect(*object);
        }
    }
}

void ClearBackBuffer() {
    MarkGumpLayerAll();
    if (g_BackBufferBase) std::fill(g_BackBufferBase, g_BackBufferBase + RingSize(), uint16_t{0});
}

void ClearBackBufferRows() {
    ForEachViewRowPiece(ClearPixels);
}

void ForEachViewRowPiece(void (*routine)(uint16_t* pixels, int32_t count)) {
    // The rows change outside the world's composition (a clear, the death fade).
    MarkGumpLayerAll();
    if (!g_BackBufferBase) return;
    const int64_t size = RingSize();
    const int32_t width = std::min(GetViewWidth(), g_BackBufferWidth);
    const int32_t rows = std::min(GetViewHeight(), g_BackBufferHeight);
    for (int32_t y = 0; y < rows; ++y) {
        const int64_t start = (g_RingOffset + int64_t{y} * g_BackBufferWidth) % size;
        const int64_t first = std::min<int64_t>(width, size - start);
        routine(g_BackBufferBase + start, static_cast<int32_t>(first));
        if (first < width) routine(g_BackBufferBase, static_cast<int32_t>(width - first));
    }
}
