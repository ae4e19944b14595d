// Which visible cells a dirty rectangle must look into. The view is cut into square bins, and
// each bin has a bit for every visible cell whose objects, joined into one rectangle, reach into
// it; a rectangle then visits only the cells of the bins it meets, in painting order, instead of
// every visible cell. Made once per frame from the objects' screen rectangles, so valid while no
// object moves: for the painting of one frame.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/pixel/rect.h"

// Whether two rectangles meet, their edges counted as inside: an object whose rectangle only
// touches a dirty rectangle is still drawn into it (its clip then leaves nothing).
inline bool TouchesClosed(const Rect& r, const Rect& e) {
    return !(r.top > e.bottom || r.bottom < e.top || r.left > e.right || r.right < e.left);
}

class CCellIndex {
public:
    static constexpr int32_t kBinSize = 64;
    void Build();
    // Calls visit(n) for every visible cell n, in painting order, whose objects may meet the
    // world rectangle (edges counted as inside).
    template <class Visit> void ForEachCellMeeting(const Rect& world, Visit&& visit) const;

private:
    void Bins(const Rect& r, int32_t& firstColumn, int32_t& lastColumn, int32_t& firstRow,
              int32_t& lastRow) const;

    Rect m_Area;
    int32_t m_Columns = 0, m_Rows = 0, m_Words = 0;
    std::vector<uint64_t> m_Bits;
    mutable std::vector<uint64_t> m_Wanted;
};

// Clears one dirty rectangle (unless a full repaint has just cleared the view) and paints the
// objects that meet it, as PaintDirtyRect does, the cells looked up in the index when one is given.
void PaintDirtyRectCells(const Rect& rect, const CCellIndex* index, bool cleared = false);
// Visible cells the painter has looked into, the objects it has drawn (once per dirty rectangle
// each meets) and the view pixels it painted, counted from the start (tests and benchmarks read
// how much a frame walked, drew and painted).
extern int64_t g_PaintedCellVisits;
extern int64_t g_PaintedObjectDraws;
extern int64_t g_PaintedPixels;

template <class Visit> void CCellIndex::ForEachCellMeeting(const Rect& world, Visit&& visit) const {
    if (!TouchesClosed(world, m_Area)) return;
    int32_t firstColumn, lastColumn, firstRow, lastRow;
    Bins(world, firstColumn, lastColumn, firstRow, lastRow);
    m_Wanted.assign(static_cast<size_t>(m_Words), 0);
    for (int32_t y = firstRow; y <= lastRow; ++y)
        for (int32_t x = firstColumn; x <= lastColumn; ++x) {
            const uint64_t* bits = m_Bits.data() + (static_cast<size_t>(y) * m_Columns + x) * m_Words;
            for (int32_t w = 0; w < m_Words; ++w)
                m_Wanted[static_cast<size_t>(w)] |= bits[w];
        }
    for (int32_t w = 0; w < m_Words; ++w)
        for (uint64_t bits = m_Wanted[static_cast<size_t>(w)]; bits; bits &= bits - 1)
            visit(w * 64 + std::countr_zero(bits));
}
