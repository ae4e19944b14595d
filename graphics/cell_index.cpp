/*
 * Fills the bins with cell bits and holds the painter's counters. Build sets the area and grid
 * size that Bins relies on, so it must run before any lookup and again once the view scrolls.
 */
#include "graphics/cell_index.h"

#include <algorithm>

#include "world/cell_grid.h"
#include "world/scene_object.h"
#include "world/view_size.h"

int64_t g_PaintedCellVisits = 0;
int64_t g_PaintedObjectDraws = 0;
int64_t g_PaintedPixels = 0;

void CCellIndex::Build() {
    // The world pixels any dirty rectangle can reach, edges included: the view's.
    m_Area =
        Rect{g_ViewScrollX, g_ViewScrollY, g_ViewScrollX + GetViewWidth(), g_ViewScrollY + GetViewHeight()};
    // The extra bin holds the closing edge: a 640-pixel width needs 11 columns, because offset 640
    // falls in bin 10.
    m_Columns = (m_Area.right - m_Area.left) / kBinSize + 1;
    m_Rows = (m_Area.bottom - m_Area.top) / kBinSize + 1;
    // Rounded up to whole 64-bit words: 65 cells need 2.
    m_Words = (g_VisibleCellCount + 63) / 64;
    m_Bits.assign(static_cast<size_t>(m_Columns) * m_Rows * m_Words, 0);
    for (int32_t n = 0; n < g_VisibleCellCount; ++n) {
        int32_t column = 0, row = 0;
        GetVisibleCell(n, column, row);
        CSceneObject* object = g_CellGrid.Head(column, row);
        if (!object) continue;
        Rect bounds = object->m_ScreenRect;
        // The whole chain shares one rectangle, so a cell can be visited although none of its
        // objects meets the dirty rectangle.
        for (object = object->m_Next; object; object = object->m_Next) {
            const Rect& r = object->m_ScreenRect;
            bounds = BoundingRect(bounds, r);
        }
        if (!TouchesClosed(bounds, m_Area)) continue;
        int32_t firstColumn, lastColumn, firstRow, lastRow;
        Bins(bounds, firstColumn, lastColumn, firstRow, lastRow);
        // Cell 70 is bit 6 of word 1.
        const uint64_t bit = uint64_t{1} << (n & 63);
        for (int32_t y = firstRow; y <= lastRow; ++y)
            for (int32_t x = firstColumn; x <= lastColumn; ++x)
                m_Bits[(static_cast<size_t>(y) * m_Columns + x) * m_Words + (n >> 6)] |= bit;
    }
}

void CCellIndex::Bins(const Rect& r, int32_t& firstColumn, int32_t& lastColumn, int32_t& firstRow,
                      int32_t& lastRow) const {
    // Clamping keeps a shared point's bin in both ranges, so touching rectangles still meet.
    auto bin = [](int32_t at, int32_t from, int32_t to) {
        return (std::clamp(at, from, to) - from) / kBinSize;
    };
    firstColumn = bin(r.left, m_Area.left, m_Area.right);
    lastColumn = bin(r.right, m_Area.left, m_Area.right);
    firstRow = bin(r.top, m_Area.top, m_Area.bottom);
    lastRow = bin(r.bottom, m_Area.top, m_Area.bottom);
}
