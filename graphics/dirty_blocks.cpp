/*
 * Keeps the grid as one bit per block, with every row starting on a new 64-bit word. Reset sizes
 * the grid and has to come before Mark, which clips to the stored view size and so sets nothing in
 * a grid of no size. KeepShared intersects two grids word by word.
 */
#include "graphics/dirty_blocks.h"

void CDirtyBlocks::Reset(int32_t viewWidth, int32_t viewHeight, int32_t shift) {
    m_ViewWidth = std::max(viewWidth, 0);
    m_ViewHeight = std::max(viewHeight, 0);
    m_Shift = std::clamp(shift, 0, 10);
    const int32_t size = 1 << m_Shift;
    // Rounded up so that a partial block at the edge counts: 805 pixels at shift 3 make 101
    // columns, held in 2 words.
    m_Columns = (m_ViewWidth + size - 1) >> m_Shift;
    m_Rows = (m_ViewHeight + size - 1) >> m_Shift;
    m_Words = (m_Columns + 63) / 64;
    m_Bits.assign(static_cast<size_t>(m_Rows) * m_Words, 0);
}

void CDirtyBlocks::Mark(const Rect& rect) {
    const Rect r = IntersectRect(rect, Rect{0, 0, m_ViewWidth, m_ViewHeight});
    if (r.IsEmpty()) return;
    const int32_t first = r.left >> m_Shift, last = (r.right - 1) >> m_Shift;
    for (int32_t row = r.top >> m_Shift; row <= (r.bottom - 1) >> m_Shift; ++row) {
        uint64_t* bits = m_Bits.data() + static_cast<size_t>(row) * m_Words;
        for (int32_t word = first >> 6; word <= last >> 6; ++word) {
            const int32_t from = std::max(first - word * 64, 0), to = std::min(last - word * 64, 63);
            // Shifting by 64 is undefined, so a run reaching bit 63 takes the full mask. Columns
            // 60 to 70 set bits 60 to 63 of word 0, then bits 0 to 6 of word 1.
            const uint64_t upTo = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
            bits[word] |= upTo & ~((uint64_t{1} << from) - 1);
        }
    }
}

void CDirtyBlocks::KeepShared(const CDirtyBlocks& other) {
    if (other.m_Bits.size() != m_Bits.size() || other.m_Shift != m_Shift) {
        std::fill(m_Bits.begin(), m_Bits.end(), 0);
        return;
    }
    for (size_t i = 0; i < m_Bits.size(); ++i)
        m_Bits[i] &= other.m_Bits[i];
}

int64_t CDirtyBlocks::Pixels() const {
    int64_t pixels = 0;
    ForEachRect([&pixels](const Rect& r) { pixels += int64_t{r.right - r.left} * (r.bottom - r.top); });
    return pixels;
}

bool CDirtyBlocks::IsEmpty() const {
    return std::all_of(m_Bits.begin(), m_Bits.end(), [](uint64_t bits) { return bits == 0; });
}
