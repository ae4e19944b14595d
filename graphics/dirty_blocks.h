// The union of the dirty rectangles as a grid of small view blocks. The list joins a crowd's
// overlapping rectangles into boxes much larger than what they stand for; the blocks keep
// their union, so that a frame can paint only the blocks and draw each object once into the
// blocks it meets.
#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/pixel/rect.h"

class CDirtyBlocks {
public:
    // Blocks of 8 x 8 pixels unless told otherwise.
    static constexpr int32_t kShift = 3;
    static constexpr int32_t kSize = 1 << kShift;

    // An empty grid over a view of the size, of blocks 1 << shift pixels wide and high.
    void Reset(int32_t viewWidth, int32_t viewHeight, int32_t shift = kShift);
    bool Fits(int32_t viewWidth, int32_t viewHeight) const {
        return viewWidth == m_ViewWidth && viewHeight == m_ViewHeight && m_Shift == kShift;
    }
    // Every block the view rectangle meets becomes dirty (parts outside the view are ignored).
    void Mark(const Rect& rect);
    // Keeps only the blocks also dirty in the other grid, of the same size.
    void KeepShared(const CDirtyBlocks& other);
    // The view pixels of the dirty blocks.
    int64_t Pixels() const;
    // Whether every block, or any block, the view rectangle (within the view, not empty) meets
    // is dirty.
    bool AllDirty(const Rect& area) const;
    bool AnyDirty(const Rect& area) const;
    // The view pixels of the dirty blocks the area meets, as one rectangle (empty for none).
    Rect DirtyBounds(const Rect& area) const {
        bool all = false;
        return DirtyBounds(area, all);
    }
    // The same, and whether every block the area meets is dirty, in one look at its rows.
    Rect DirtyBounds(const Rect& area, bool& all) const;
    // Calls visit(block) for the view pixels of each block the area meets that is dirty neither
    // here nor in `other` (a grid of the same size), and marks it dirty here.
    template <class Visit> void TakeBlocks(const Rect& area, const CDirtyBlocks& other, Visit&& visit);
    bool IsEmpty() const;
    // Calls add(rect) for rectangles of view pixels that together cover the dirty blocks once:
    // runs of blocks along the rows, runs of the same columns in neighbouring rows joined.
    template <class Add> void ForEachRect(Add&& add) const;
    // Calls clip(rect) for rectangles of view pixels that cover the dirty blocks inside `area`
    // (view pixels, within the view) once: runs of blocks along the rows, neighbouring rows whose
    // runs there are the same joined. Whole blocks, so they may reach beyond the area.
    template <class Clip> void ForEachRectIn(const Rect& area, Clip&& clip) const;

    int32_t Shift() const { return m_Shift; }
    int32_t RowCount() const { return m_Rows; }
    int32_t ColumnCount() const { return m_Columns; }
    // The first 64 columns of a row as bits, column 0 the lowest.
    uint64_t RowBits(int32_t row) const { return m_Words > 0 ? Row(row)[0] : 0; }

private:
    const uint64_t* Row(int32_t row) const { return m_Bits.data() + static_cast<size_t>(row) * m_Words; }
    // The bits of `count` (at most 64) columns from `first` of a row.
    uint64_t Columns(int32_t row, int32_t first, int32_t count) const;
    // The bits of a row's word that stand for columns first to last (inclusive).
    static uint64_t WordMask(int32_t first, int32_t last, int32_t word) {
        const int32_t base = word * 64;
        const int32_t from = std::max(first, base) - base, to = std::min(last, base + 63) - base;
        return (to >= 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1) & ~((uint64_t{1} << from) - 1);
    }
    Rect Pixels(int32_t firstColumn, int32_t endColumn, int32_t firstRow, int32_t endRow) const;

    int32_t m_ViewWidth = 0, m_ViewHeight = 0, m_Shift = kShift;
    int32_t m_Columns = 0, m_Rows = 0, m_Words = 0;
    std::vector<uint64_t> m_Bits;
};

inline uint64_t CDirtyBlocks::Columns(int32_t row, int32_t first, int32_t count) const {
    const uint64_t* bits = Row(row);
    const int32_t word = first >> 6, shift = first & 63;
    uint64_t value = bits[word] >> shift;
    if (shift != 0 && word + 1 < m_Words) value |= bits[word + 1] << (64 - shift);
    return count >= 64 ? value : value & ((uint64_t{1} << count) - 1);
}

inline Rect CDirtyBlocks::Pixels(int32_t firstColumn, int32_t endColumn, int32_t firstRow,
                                 int32_t endRow) const {
    return Rect{firstColumn << m_Shift, firstRow << m_Shift, std::min(endColumn << m_Shift, m_ViewWidth),
                std::min(endRow << m_Shift, m_ViewHeight)};
}

inline bool CDirtyBlocks::AllDirty(const Rect& area) const {
    const int32_t first = area.left >> m_Shift, last = (area.right - 1) >> m_Shift;
    for (int32_t row = area.top >> m_Shift; row <= (area.bottom - 1) >> m_Shift; ++row)
        for (int32_t from = first; from <= last; from += 64) {
            const int32_t count = std::min(64, last - from + 1);
            const uint64_t all = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
            if (Columns(row, from, count) != all) return false;
        }
    return true;
}

inline bool CDirtyBlocks::AnyDirty(const Rect& area) const {
    const int32_t first = area.left >> m_Shift, last = (area.right - 1) >> m_Shift;
    const int32_t firstRow = area.top >> m_Shift, lastRow = (area.bottom - 1) >> m_Shift;
    for (int32_t word = first >> 6; word <= last >> 6; ++word) {
        const uint64_t mask = WordMask(first, last, word);
        const uint64_t* bits = m_Bits.data() + word;
        for (int32_t row = firstRow; row <= lastRow; ++row)
            if (bits[static_cast<size_t>(row) * m_Words] & mask) return true;
    }
    return false;
}

inline Rect CDirtyBlocks::DirtyBounds(const Rect& area, bool& all) const {
    // Asked for every object a frame of blocks may draw: each word of the area's columns is
    // looked at in place, masked, and its columns' extent taken once from what its rows held.
    const int32_t first = area.left >> m_Shift, last = (area.right - 1) >> m_Shift;
    const int32_t firstRow = area.top >> m_Shift, lastRow = (area.bottom - 1) >> m_Shift;
    int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    all = true;
    for (int32_t word = first >> 6; word <= last >> 6; ++word) {
        const int32_t base = word * 64;
        const uint64_t mask = WordMask(first, last, word);
        const uint64_t* bits = m_Bits.data() + word;
        uint64_t met = 0;
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            const uint64_t value = bits[static_cast<size_t>(row) * m_Words] & mask;
            if (value != mask) all = false;
            if (value == 0) continue;
            met |= value;
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
        if (met == 0) continue;
        left = std::min(left, base + std::countr_zero(met));
        right = std::max(right, base + 63 - std::countl_zero(met));
    }
    return bottom < 0 ? Rect{} : Pixels(left, right + 1, top, bottom + 1);
}

template <class Visit>
void CDirtyBlocks::TakeBlocks(const Rect& area, const CDirtyBlocks& other, Visit&& visit) {
    const int32_t first = area.left >> m_Shift, last = (area.right - 1) >> m_Shift;
    for (int32_t row = area.top >> m_Shift; row <= (area.bottom - 1) >> m_Shift; ++row)
        for (int32_t word = first >> 6; word <= last >> 6; ++word) {
            const size_t at = static_cast<size_t>(row) * m_Words + word;
            for (uint64_t bits = ~(m_Bits[at] | other.m_Bits[at]) & WordMask(first, last, word); bits != 0;
                 bits &= bits - 1) {
                const int32_t column = word * 64 + std::countr_zero(bits);
                m_Bits[at] |= uint64_t{1} << (column & 63);
                visit(Pixels(column, column + 1, row, row + 1));
            }
        }
}

template <class Add> void CDirtyBlocks::ForEachRect(Add&& add) const {
    // Runs of the row above still open, as first column, end column and first row.
    struct Open {
        int32_t first, end, top;
    };
    std::vector<Open> open, next;
    for (int32_t row = 0; row <= m_Rows; ++row) {
        next.clear();
        size_t k = 0;
        for (int32_t column = 0; row < m_Rows && column < m_Columns;) {
            const uint64_t word = Columns(row, column, std::min(64, m_Columns - column));
            if (word == 0) {
                column += 64;
                continue;
            }
            const int32_t first = column + std::countr_zero(word);
            int32_t end = first;
            while (end < m_Columns) {
                const int32_t count = std::min(64, m_Columns - end);
                const int32_t ones = std::countr_one(Columns(row, end, count));
                end += ones;
                if (ones < count) break;
            }
            // The open runs left of this one end on the row above.
            while (k < open.size() && open[k].first < first) {
                add(Pixels(open[k].first, open[k].end, open[k].top, row));
                ++k;
            }
            if (k < open.size() && open[k].first == first && open[k].end == end) {
                next.push_back(open[k]);
                ++k;
            } else {
                next.push_back(Open{first, end, row});
            }
            column = end;
        }
        for (; k < open.size(); ++k)
            add(Pixels(open[k].first, open[k].end, open[k].top, row));
        open.swap(next);
    }
}

template <class Clip> void CDirtyBlocks::ForEachRectIn(const Rect& area, Clip&& clip) const {
    if (area.IsEmpty() || m_Columns == 0) return;
    const int32_t firstRow = area.top >> m_Shift, lastRow = (area.bottom - 1) >> m_Shift;
    for (int32_t from = area.left >> m_Shift, last = (area.right - 1) >> m_Shift; from <= last; from += 64) {
        const int32_t count = std::min(64, last - from + 1);
        uint64_t group = 0;
        int32_t groupTop = 0;
        for (int32_t row = firstRow; row <= lastRow + 1; ++row) {
            const uint64_t bits = row <= lastRow ? Columns(row, from, count) : 0;
            if (bits == group) continue;
            for (uint64_t rest = group; rest != 0;) {
                const int32_t first = std::countr_zero(rest);
                const int32_t ones = std::countr_one(rest >> first);
                clip(Pixels(from + first, from + first + ones, groupTop, row));
                rest = ones + first >= 64 ? 0 : rest & ~((uint64_t{1} << (first + ones)) - 1);
            }
            group = bits;
            groupTop = row;
        }
    }
}
