#include "graphics/world_frame.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/scoped_value.h"
#include "graphics/cell_index.h"
#include "graphics/death_fade.h"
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

void PaintDirtyRectCells(const Rect& rect, const CCellIndex* index) {
    if (!g_BackBuffer) return;
    const int32_t width = g_BackBufferWidth;
    SetArtTarget(g_BackBufferBase, width, g_BackBufferHeight, g_BackBufferShift);
    if (g_ViewUnderground) {
        // No land is drawn above the underground cut.
        const int64_t size = RingSize();
        for (int64_t y = rect.top; y < rect.bottom; ++y) {
            const int64_t start = g_BackBufferShift + y * width + rect.left;
            const int64_t end = start + (rect.right - rect.left);
            if (start < 0 || end > size || start >= end) continue;
            std::fill(g_BackBufferBase + start, g_BackBufferBase + end, uint16_t{0});
        }
    }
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

void ComposeWorldFrame(LightingPath lighting) {
    if (PreviewActive()) PlacePreviewAtMouse();
    if (g_BackBuffer) {
        CArtTargetScope target;
        const int64_t width = g_BackBufferWidth, size = RingSize();
        // One rectangle walks the cells directly; more look their cells up in an index of the
        // objects' extents, made once for the frame, so that each visits only what it meets.
        static CCellIndex index;
        bool indexed = false;
        bool fullRepaint = g_FullRepaintPending != 0;
        // The list may grow while it is painted; what is added is painted in this frame too.
        for (int32_t i = 0; i < g_DirtyRectCount; ++i) {
            g_DirtyRectsPainted = i + 1;
            Rect rect = g_DirtyRects[i];
            rect.left = std::max(rect.left, 0);
            rect.top = std::max(rect.top, 0);
            rect.right = std::min(rect.right, GetViewWidth());
            rect.bottom = std::min(rect.bottom, GetViewHeight());
            if (rect.IsEmpty()) continue;
            // The shift stays an offset from the buffer's start; a rectangle after the wrap
            // point takes the negative one, so its pixels index the buffer's beginning.
            const bool afterWrap = rect.top * width + rect.left >= size - g_RingOffset;
            CScopedValue shift(g_BackBufferShift,
                               static_cast<int32_t>(afterWrap ? g_RingOffset - size : g_RingOffset));
            if (!indexed && g_DirtyRectCount > 1) {
                index.Build();
                indexed = true;
            }
            PaintDirtyRectCells(rect, indexed ? &index : nullptr);
            if (g_OptionColoredLighting)
                ApplyColoredLighting(rect, lighting);
            else
                ApplyPlainLighting(rect, lighting);
            // The kept frame of the windows takes these pixels again.
            NoteWorldViewRect(rect);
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
