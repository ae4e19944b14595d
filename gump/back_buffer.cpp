/*
 * Owns the back buffer's memory and its ring position, and copies runs of its pixels row by row
 * into a surface with another pitch. ResizeBackBuffer allocates and publishes the raw pointers
 * that other code draws through, and DestroyBackBuffer takes them back. SetRingOffset keeps the
 * linear offset and its column and row in step, so the three should change together. Both public
 * copies share one loop and differ only in the pixel conversion.
 */
#include "gump/back_buffer.h"

#include <algorithm>
#include <memory>

#include "graphics/pixel/pixel_buffer.h"
#include "graphics/view_func.h"
#include "gump/gump_layer.h"
#include "world/view_size.h"

uint16_t* g_BackBuffer = nullptr;
uint16_t* g_BackBufferBase = nullptr;
uint16_t* g_BackBufferEnd = nullptr;
int32_t g_BackBufferWidth = 0;
int32_t g_BackBufferHeight = 0;
int32_t g_BackBufferShift = 0;
std::vector<uint16_t> g_ScratchBuffer;
bool g_FullScreenActive = false;
bool g_FlipChain = false;
bool g_Surface565 = false;
int32_t g_RingOffset = 0;
int32_t g_RingOffsetColumn = 0;
int32_t g_RingOffsetRow = 0;
int32_t g_GameAreaOffsetX = 0;
int32_t g_GameAreaOffsetY = 0;

namespace {

// Sole owner of the pixels; g_BackBuffer, g_BackBufferBase and g_BackBufferEnd only point into it
// and go stale when it is replaced.
std::unique_ptr<uint16_t[]> g_BackBufferPixels;

template <class Convert>
void CopyRows(std::span<uint16_t> destination, std::span<const uint16_t> ring, int32_t start,
              int32_t sourceOffset, int32_t destinationPitch, int32_t count, int32_t width,
              Convert&& convert) {
    if (count <= 0 || width <= 0 || start < 0 || sourceOffset < 0) return;
    int64_t position = start;
    size_t source = static_cast<size_t>(sourceOffset);
    // The cap keeps reads inside the ring span; an offset past its end makes this negative and the
    // loop does not run.
    int64_t left = std::min<int64_t>(count, static_cast<int64_t>(ring.size()) - sourceOffset);
    while (left > 0) {
        const int64_t row = position / width, column = position % width;
        // With width 640, start 630 and count 20, the first piece is 10 pixels at column 630 of
        // row 0, the second 10 pixels at column 0 of row 1.
        const int64_t piece = std::min<int64_t>(left, width - column);
        const int64_t to = row * destinationPitch + column;
        // Stops at the first piece that would not fit whole; pieces already copied stay.
        if (to < 0 || to + piece > static_cast<int64_t>(destination.size())) return;
        const uint16_t* __restrict from = ring.data() + source;
        uint16_t* __restrict out = destination.data() + to;
        for (int64_t i = 0; i < piece; ++i)
            out[i] = convert(from[i]);
        position += piece;
        source += static_cast<size_t>(piece);
        left -= piece;
    }
}

} // namespace

void ResizeBackBuffer() {
    g_BackBufferWidth = std::max(g_BackBufferWidth, GetViewWidth());
    g_BackBufferHeight = std::max(g_BackBufferHeight, GetViewHeight());
    const size_t pixels = static_cast<size_t>(g_BackBufferWidth) * static_cast<size_t>(g_BackBufferHeight);
    // make_unique zeroes the array, so the new buffer starts cleared.
    g_BackBufferPixels = std::make_unique<uint16_t[]>(pixels);
    g_BackBuffer = g_BackBufferPixels.get();
    g_BackBufferBase = g_BackBuffer;
    g_BackBufferEnd = g_BackBuffer + pixels;
    g_BackBufferShift = 0;
    MarkGumpLayerAll();
    if (g_ScratchBuffer.size() < pixels) g_ScratchBuffer.resize(pixels);
    ClearBackgroundAndRepaint();
}

void SetRingOffset(int64_t offset) {
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    if (size <= 0) {
        g_RingOffset = g_RingOffsetColumn = g_RingOffsetRow = 0;
        return;
    }
    offset %= size;
    // The remainder takes the sign of the dividend: in a 640 x 480 buffer, -1 becomes 307199,
    // which is column 639 of row 479.
    if (offset < 0) offset += size;
    g_RingOffset = static_cast<int32_t>(offset);
    g_RingOffsetColumn = g_RingOffset % g_BackBufferWidth;
    g_RingOffsetRow = g_RingOffset / g_BackBufferWidth;
}

// Width and height stay, so a later ResizeBackBuffer starts from at least the old size.
void DestroyBackBuffer() {
    g_BackBufferPixels.reset();
    g_BackBuffer = g_BackBufferBase = g_BackBufferEnd = nullptr;
    g_BackBufferShift = 0;
}

void CopyRowsAs565(std::span<uint16_t> destination, std::span<const uint16_t> ring, int32_t start,
                   int32_t sourceOffset, int32_t destinationPitch, int32_t count, int32_t width) {
    CopyRows(destination, ring, start, sourceOffset, destinationPitch, count, width, [](uint16_t p) {
        // Moves the upper two 5-bit fields up one bit and leaves the new lowest green bit 0:
        // 0x7FFF becomes 0xFFDF.
        return static_cast<uint16_t>(static_cast<uint16_t>((p & 0xFFE0u) << 1) | (p & 0x001Fu));
    });
}

void CopyRowsToSurface(std::span<uint16_t> destination, std::span<const uint16_t> ring, int32_t start,
                       int32_t sourceOffset, int32_t destinationPitch, int32_t count, int32_t width) {
    CopyRows(destination, ring, start, sourceOffset, destinationPitch, count, width,
             [](uint16_t p) { return p; });
}
