/*
 * Fills rectangles and draws plain, translucent and copied lines on a 16-bit pixel buffer, and
 * holds the format settings. The line routines share one walk and differ only in what they do at
 * each pixel, where they also clip, so a line may start or end outside the buffer. Colours are
 * written as given, without looking at g_Use565. Writes go through the buffer's non-const
 * accessors, so its change count rises only when something is drawn.
 */
#include "graphics/pixel/pixel_buffer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "base/ascii_case.h"

int32_t g_RedShift = 10;
int32_t g_GreenShift = 5;
uint16_t g_BlendMask = 0x7BDE;
uint16_t g_QuarterMask = 0x739C;
uint16_t g_HalfMask = 0x3DEF;
bool g_Use565 = false;

namespace {

// The walk shared by the three line routines: plot(x, y) for every pixel.
template <class Plot> void WalkLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot&& plot) {
    if (x1 == x2) {
        for (int32_t y = std::min(y1, y2), end = std::max(y1, y2); y <= end; ++y)
            plot(x1, y);
        return;
    }
    if (y1 == y2) {
        for (int32_t x = std::min(x1, x2), end = std::max(x1, x2); x <= end; ++x)
            plot(x, y1);
        return;
    }
    // Both differences are non-zero from here on, so neither division below can be by zero.
    const int64_t dx = std::abs(static_cast<int64_t>(x2) - x1);
    const int64_t dy = std::abs(static_cast<int64_t>(y2) - y1);
    plot(x1, y1);
    if (dx > dy) {
        // From (0,0) to (4,2) the slope is 32768, and the steps land on rows 0, 1, 1 and 2. The
        // shift rounds down, also for negative rows.
        const int64_t slope = ((static_cast<int64_t>(y2) - y1) * 65536) / dx; // truncates toward zero
        const int32_t step = x2 > x1 ? 1 : -1;
        int64_t y = static_cast<int64_t>(y1) * 65536;
        for (int32_t x = x1; x != x2;) {
            x += step;
            y += slope;
            plot(x, static_cast<int32_t>(y >> 16));
        }
    } else {
        // Exact diagonals come here too, with a slope of plus or minus 65536.
        const int64_t slope = ((static_cast<int64_t>(x2) - x1) * 65536) / dy;
        const int32_t step = y2 > y1 ? 1 : -1;
        int64_t x = static_cast<int64_t>(x1) * 65536;
        for (int32_t y = y1; y != y2;) {
            y += step;
            x += slope;
            plot(static_cast<int32_t>(x >> 16), y);
        }
    }
}

bool Inside(const CPixelBuffer& buffer, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < buffer.Width() && y < buffer.Height();
}

} // namespace

void ApplyUse565Setting(std::string_view value) {
    g_Use565 = EqualsIgnoreCase(value, "on") || EqualsIgnoreCase(value, "yes");
    g_RedShift = 10;
    g_GreenShift = 5;
    g_BlendMask = 0x7BDE;
    g_QuarterMask = 0x739C;
    g_HalfMask = 0x3DEF;
}

int32_t FillSurfaceRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour,
                        CPixelBuffer& buffer) {
    const int64_t first = left & ~int64_t{1};
    // Left 5 and right 9 give first 4 and two pairs, so columns 4 to 7 are filled; a span of one
    // column gives no pair and draws nothing.
    const int64_t pairs = (static_cast<int64_t>(right) - left + 1) / 2;
    if (pairs <= 0) return 1;
    const int64_t begin = std::max<int64_t>(first, 0);
    const int64_t end = std::min<int64_t>(first + 2 * pairs, buffer.Width());
    if (begin >= end) return 1;
    // The 64-bit row counter cannot overflow, even with bottom at the int32_t maximum.
    for (int64_t y = std::max(top, 0); y <= bottom && y < buffer.Height(); ++y) {
        uint16_t* row = buffer.Pixels() + y * buffer.Width();
        std::fill(row + begin, row + end, colour);
    }
    return 1;
}

int32_t DrawSurfaceLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour,
                        CPixelBuffer& buffer) {
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (Inside(buffer, x, y)) buffer.At(x, y) = colour;
    });
    return 1;
}

int32_t DrawTranslucentLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CPixelBuffer& buffer) {
    // The mask drops the bit each channel's shift pushes into its neighbour. Both halves are then
    // at most 15 per channel, so the sum cannot carry: white 0x7FFF becomes 0x7BDE, black 0x3DEF.
    const uint16_t half = static_cast<uint16_t>(g_BlendMask >> 1);
    const uint16_t white = g_HalfMask;
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (!Inside(buffer, x, y)) return;
        uint16_t& p = buffer.At(x, y);
        p = static_cast<uint16_t>(((p >> 1) & half) + white);
    });
    return 1;
}

int32_t CopySurfaceLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CPixelBuffer& destination,
                        const CPixelBuffer& source) {
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (!Inside(destination, x, y)) return;
        const size_t index = static_cast<size_t>(y) * destination.Width() + x;
        // Where the source has fewer pixels than the index, the destination keeps its own.
        if (index < source.PixelCount()) destination.Pixels()[index] = source.Pixels()[index];
    });
    return 1;
}

uint64_t CPixelBuffer::NewIdentity() {
    static std::atomic<uint64_t> next{1};
    // Only uniqueness matters, not ordering with other memory, so relaxed is enough.
    return next.fetch_add(1, std::memory_order_relaxed);
}
