/*
 * Fills a set of lookup tables once, from a static object's constructor, and draws static art
 * turned by an angle. The four blitters share one walk, DrawTurnedArt, which goes over the
 * destination pixels, turns each one back into the image and hands the colour found there to the
 * blitter's own write step. The two blended blitters read g_BlendTable, so GetRenderModeTable has
 * to be called for the wanted mode before them. GetRotatedBounds boxes a turned rectangle with the
 * same sine and cosine tables.
 */
#include "graphics/pixel/blend_tables.h"

#include <algorithm>
#include <cmath>

#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"

int32_t g_SineTable[256];
int32_t g_CosineTable[256];
uint16_t g_RenderModeTables[8][32 * 32];
uint8_t g_GreyLevelTable[65536];
uint8_t g_ShadeTable[32 * 32];
int32_t g_RadarShadeTables[3][32 * 32];
int32_t g_LandRowStart[44];
int32_t g_LandRowWidth[44];
int32_t g_LandRowEnd[44];
int32_t g_LandRowOffset[44];

namespace {

// Darkness 0 keeps the channel and 31 brings every channel down to 0, because 31 * 1 / 32
// truncates to 0.
int32_t Shade(int32_t channel, int32_t darkness) {
    return channel * (32 - darkness) / 32;
}

// Built before main: nothing draws before every table exists.
struct TableBuilder {
    TableBuilder() {
        for (int i = 0; i < 256; ++i) {
            // The step is 2 * pi / 256, so index 64 is a quarter turn with sine 65536 and cosine
            // 0. The cast truncates: index 32 gives 46340, not 46341.
            const double a = i * 0.024543692606171875;
            g_SineTable[i] = static_cast<int32_t>(std::sin(a) * 65536.0);
            g_CosineTable[i] = static_cast<int32_t>(std::cos(a) * 65536.0);
        }
        for (int d = 0; d < 32; ++d) {
            for (int s = 0; s < 32; ++s) {
                const int product = (d * s) >> 5;
                // The eight tables lie back to back, 1024 entries each, so adding n * 1024 reaches
                // the same [d, s] cell of table n. For d = s = 16 the product is 8 and tables 0 to
                // 7 get 0, 0, 16, 24, 31, 31, 8 and 0.
                uint16_t* entry = &g_RenderModeTables[0][d * 32 + s];
                entry[0 * 1024] = static_cast<uint16_t>(std::max(s - d, 0));
                entry[1 * 1024] = static_cast<uint16_t>(std::max(d - s, 0));
                entry[2 * 1024] = static_cast<uint16_t>(std::min((d + s) / 4 + product, 31));
                entry[3 * 1024] = static_cast<uint16_t>(std::min((d + s) / 2 + product, 31));
                entry[4 * 1024] = static_cast<uint16_t>(std::min(d + s + product, 31));
                entry[5 * 1024] = static_cast<uint16_t>(std::min(d + s, 31));
                entry[6 * 1024] = static_cast<uint16_t>(product);
                entry[7 * 1024] = 0;
            }
        }
        // Shifting by 11 drops red's lowest bit, which is what halves its weight; bit 15 is masked
        // off. The brightest pixel gives (31 + 15 + 31) / 3 = 25.
        for (uint32_t p = 0; p < 65536; ++p)
            g_GreyLevelTable[p] = static_cast<uint8_t>((((p >> 5) & 31) + ((p >> 11) & 15) + (p & 31)) / 3);
        // The two kinds of table are transposed: the shade table has one row per darkness, the
        // radar tables one row per channel. Channel 31 at darkness 16 gives 15 in each, before the
        // radar tables' shifts.
        for (int darkness = 0; darkness < 32; ++darkness)
            for (int channel = 0; channel < 32; ++channel) {
                g_ShadeTable[darkness * 32 + channel] = static_cast<uint8_t>(Shade(channel, darkness));
                g_RadarShadeTables[0][channel * 32 + darkness] = Shade(channel, darkness);
                g_RadarShadeTables[1][channel * 32 + darkness] = Shade(channel, darkness) << g_GreenShift;
                g_RadarShadeTables[2][channel * 32 + darkness] = Shade(channel, darkness) << g_RedShift;
            }
        int32_t stored = 0; // first pixel of the stored row
        for (int r = 0; r < 44; ++r) {
            // Stored rows grow from 2 to 44 pixels and shrink back to 2, 1012 in all. For the top
            // half r * (r + 1) is the same running sum that `stored` keeps for the bottom half.
            const int32_t storedWidth = r < 22 ? 2 * (r + 1) : 2 * (44 - r);
            if (r < 22) {
                g_LandRowStart[r] = 21 - r;
                g_LandRowWidth[r] = 2 * r + 2;
                g_LandRowOffset[r] = r * (r + 1);
            } else {
                // The bottom half is drawn without its outermost pixel on each side.
                g_LandRowStart[r] = r - 21;
                // Row 22 is stored 44 wide from pixel 506 but drawn 42 wide from column 1, source
                // pixel 507. Row 43 comes out with width 0, so a row loop must accept an empty
                // row.
                g_LandRowWidth[r] = 2 * (43 - r);
                g_LandRowOffset[r] = stored + 1;
            }
            g_LandRowEnd[r] = g_LandRowStart[r] + g_LandRowWidth[r];
            stored += storedWidth;
        }
    }
} g_TableBuilder;

// The turned walk shared by the four blitters: write(pixel, source) for every
// image pixel that lands inside the clip and inside the target.
template <class Write>
void DrawTurnedArt(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local, int32_t x,
                   int32_t y, int32_t angle, const Rect& clip, Write&& write) {
    int32_t w = 0, h = 0;
    if (!GetArtSize(art, w, h) || !target.pixels || target.pitch <= 0 || target.rows <= 0) return;
    // The mask wraps any angle, negative ones included, into one turn. The 64-bit values keep the
    // products and offsets below from overflowing.
    const int64_t sine = g_SineTable[angle & 255], cosine = g_CosineTable[angle & 255];
    const int64_t bufferWidth = target.pitch;
    const int64_t total = bufferWidth * target.rows;
    // Columns and rows count from (x, y), so the clip is moved into that frame first. With x = 10
    // and clip.left = 15 the walk starts at column 5.
    const int64_t firstColumn = clip.left > x ? static_cast<int64_t>(clip.left) - x : 0;
    const int64_t endColumn = std::min<int64_t>(static_cast<int64_t>(local.right) - local.left,
                                                static_cast<int64_t>(clip.right) - x);
    const int64_t firstRow = clip.top > y ? static_cast<int64_t>(clip.top) - y : 0;
    const int64_t endRow = std::min<int64_t>(static_cast<int64_t>(local.bottom) - local.top,
                                             static_cast<int64_t>(clip.bottom) - y);
    for (int64_t j = firstRow; j < endRow; ++j) {
        const int64_t ty = local.top + j - h / 2;
        for (int64_t i = firstColumn; i < endColumn; ++i) {
            const int64_t tx = local.left + i - w / 2;
            // Going from destination to image leaves no holes in the turned picture. At angle 0
            // this gives the pixel itself; at angle 64 the point 10 right of the centre reads the
            // image 10 above it, so the art turns clockwise.
            const int64_t column = w / 2 + ((cosine * tx + sine * ty) >> 16);
            const int64_t row = h / 2 - ((sine * tx - cosine * ty) >> 16);
            if (column < 0 || row < 0 || column >= w || row >= h) continue;
            const uint16_t source = GetArtPixel(art, static_cast<int32_t>(column), static_cast<int32_t>(row));
            // Colour 0 is a gap, so the destination keeps its pixel there.
            if (!source) continue;
            // Tested against the buffer's fixed base: the origin may be anywhere.
            const int64_t index = target.origin + (y + j) * bufferWidth + x + i;
            if (index < 0 || index >= total) continue;
            write(target.pixels[index], source);
        }
    }
}

} // namespace

bool IsPlainRenderMode(int32_t mode) {
    return (mode & 0xF) == 0;
}

// Modes 0 to 7 take tables 7 down to 0, and 8 to 15 share the product table 6 with mode 1. The
// choice stays in the shared g_BlendTable until something sets it again.
int32_t GetRenderModeTable(int32_t mode) {
    const int32_t m = mode & 0xF;
    static constexpr int kTableOfMode[8] = {7, 6, 5, 4, 3, 2, 1, 0};
    g_BlendTable = g_RenderModeTables[m >= 8 ? 6 : kTableOfMode[m]];
    return m;
}

void GetRotatedBounds(int32_t angle, Rect& rect) {
    const int64_t sine = g_SineTable[angle & 255], cosine = g_CosineTable[angle & 255];
    const int64_t cx = rect.left + ((static_cast<int64_t>(rect.right) - rect.left) >> 1);
    const int64_t cy = rect.top + ((static_cast<int64_t>(rect.bottom) - rect.top) >> 1);
    const int64_t xs[2] = {rect.left, rect.right}, ys[2] = {rect.top, rect.bottom};
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (int64_t px : xs)
        for (int64_t py : ys) {
            const int64_t dx = px - cx, dy = py - cy;
            // Turning 44 x 20 at (0, 0) by angle 64 gives left 12, top -12, right 32, bottom 32.
            // The y term has the opposite sign to the drawing's, but corners lie in opposite pairs
            // about the centre, so the box is the same apart from rounding.
            const int64_t tx = cx + ((dx * cosine - sine * dy) >> 16);
            const int64_t ty = cy - ((cosine * dy + dx * sine) >> 16);
            minX = std::min(minX, tx), maxX = std::max(maxX, tx);
            minY = std::min(minY, ty), maxY = std::max(maxY, ty);
        }
    rect = Rect{static_cast<int32_t>(minX), static_cast<int32_t>(minY), static_cast<int32_t>(maxX),
                static_cast<int32_t>(maxY)};
}

void DrawRotatedArtBlended(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local,
                           int32_t x, int32_t y, int32_t angle, const Rect& clip) {
    DrawTurnedArt(target, art, local, x, y, angle, clip,
                  [](uint16_t& d, uint16_t s) { d = BlendThroughTable(g_BlendTable, d, s); });
}

void DrawRotatedArtHuedBlended(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local,
                               int32_t x, int32_t y, int32_t angle, const Rect& clip, int32_t hue) {
    const uint16_t* colours = HueColors(static_cast<uint32_t>(hue));
    DrawTurnedArt(target, art, local, x, y, angle, clip, [&](uint16_t& d, uint16_t s) {
        // The green channel picks one of the hue's 32 colours, and that colour is blended instead
        // of the art's own.
        d = BlendThroughTable(g_BlendTable, d, colours[(s >> 5) & 31]);
    });
}

void DrawRotatedArtGreyHued(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local,
                            int32_t x, int32_t y, int32_t angle, const Rect& clip, int32_t hue) {
    const uint16_t* colours = HueColors(static_cast<uint32_t>(hue));
    // Grey levels end at 25, so the hue's colours 26 to 31 are not used here. The old destination
    // pixel plays no part.
    DrawTurnedArt(target, art, local, x, y, angle, clip,
                  [&](uint16_t& d, uint16_t s) { d = colours[g_GreyLevelTable[s]]; });
}

void DrawRotatedArt(const TurnedArtTarget& target, std::span<const uint8_t> art, const Rect& local, int32_t x,
                    int32_t y, int32_t angle, const Rect& clip) {
    DrawTurnedArt(target, art, local, x, y, angle, clip, [](uint16_t& d, uint16_t s) { d = s; });
}
