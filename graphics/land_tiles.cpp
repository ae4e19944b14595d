// Drawing flat and stretched land.
#include "graphics/land_tiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/alias_tables.h"
#include "base/data_files.h"
#include "graphics/art_fallback.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/pixel_simd.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/world_frame.h"
#include "gump/palette.h"
#include "settings/options.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"

namespace {

// The light comes from the right, a little from the front and from above.
constexpr int32_t kLightX = 100, kLightY = -30, kLightZ = 23;
// The highest level a corner can get. DrawRow scales by 32 - level, so level 15 takes a full
// channel of 31 to 31 x 17 / 32 = 16.
constexpr int32_t kMaxDarkening = 15;

// The row of the art target that view row y starts at, when count pixels from column x fit
// inside the target; null otherwise.
uint16_t* TargetRow(int32_t x, int32_t y, int32_t count) {
    // The sums are done in 64 bits so that far-off coordinates cannot overflow. The test covers
    // the buffer as a whole, not a single row, so callers must already have clipped the columns to
    // the target.
    if (!g_ArtTargetPixels || count <= 0) return nullptr;
    const int64_t start = g_ArtTargetOrigin + int64_t{y} * g_ArtTargetPitch + x;
    if (start < 0 || start + count > int64_t{g_ArtTargetPitch} * g_ArtTargetRows) return nullptr;
    return g_ArtTargetPixels + start;
}

// The 1012 stored pixels of a land art entry: straight from the entry when it holds them all as
// aligned little-endian words (every tile of a frame; copying them cost more than drawing), else
// copied into the scratch, a short entry leaving its missing pixels 0.
const uint16_t* LandPixels(ArtData art, uint16_t (&scratch)[kLandArtPixels]) {
    if constexpr (std::endian::native == std::endian::little) {
        if (art.size() >= sizeof scratch && reinterpret_cast<uintptr_t>(art.data()) % alignof(uint16_t) == 0)
            return reinterpret_cast<const uint16_t*>(art.data());
        const size_t bytes = std::min(art.size(), sizeof scratch);
        std::memset(scratch, 0, sizeof scratch);
        // An odd trailing byte is dropped, since half a pixel cannot be used. The result may point
        // into the scratch, so it is valid only while the caller's array lives.
        if (bytes >= 2) std::memcpy(scratch, art.data(), bytes & ~size_t{1});
    } else {
        for (int32_t n = 0; n < kLandArtPixels; ++n)
            scratch[n] = GetLandArtPixel(art, n);
    }
    return scratch;
}

void BlitFlatLand(uint32_t landId, int32_t x, int32_t y, const Rect& clip, bool grey) {
    uint16_t scratch[kLandArtPixels];
    const uint16_t* pixels = LandPixels(GetArtOrDefault(static_cast<int32_t>(landId & 0x3FFF)), scratch);
    // The clip is moved into tile coordinates, so the row tables can be compared with it directly.
    const int32_t left = std::max(clip.left - x, 0), right = std::min(clip.right - x, kLandTileSize);
    const int32_t top = std::max(clip.top - y, 0), bottom = std::min(clip.bottom - y, kLandTileSize - 1);
    uint16_t row[kLandTileSize];
    for (int32_t r = top; r < bottom; ++r) {
        const int32_t from = std::max(g_LandRowStart[r], left);
        const int32_t to = std::min(g_LandRowStart[r] + g_LandRowWidth[r], right);
        if (from >= to) continue;
        const int32_t count = to - from;
        uint16_t* destination = TargetRow(x + from, y + r, count);
        if (!destination) continue;
        // Only the diamond's own pixels are stored, row after row. A row that starts at column 10
        // and is clipped at column 15 therefore begins 5 pixels into its stored run.
        const uint16_t* source = pixels + g_LandRowOffset[r] + (from - g_LandRowStart[r]);
        // The grey pixels go into a local row, because the source may be the art entry itself,
        // which must stay unchanged.
        if (grey) {
            for (int32_t i = 0; i < count; ++i)
                row[i] = g_GreyTable[source[i] & 0x7FFF];
            source = row;
        }
        CopySpan(destination, source, count);
    }
}

// One side of a triangle, followed a scanline at a time. All values are fixed point with 12
// fraction bits, so 4096 is one pixel, texel or shade level.
struct Edge {
    int64_t x = 0, u = 0, v = 0, level = 0;
    int64_t dx = 0, du = 0, dv = 0, dlevel = 0;

    void Start(const int64_t* from, const int64_t* to, bool leftSide) {
        // The left side starts one pixel further left. DrawRow leaves out its right end, so a row
        // where both sides meet, as at a tip, still gets one pixel, and a triangle to the right of
        // a shared edge overlaps its neighbour by a column instead of leaving a gap.
        x = (from[0] - (leftSide ? 1 : 0)) << 12;
        u = from[2] << 12;
        v = from[3] << 12;
        level = from[4] << 12;
        const int64_t dy = to[1] - from[1];
        // A level edge has no rows to divide by, so it keeps its start values.
        if (dy == 0) {
            dx = du = dv = dlevel = 0;
            return;
        }
        // The division truncates: 63 texels over 22 rows give a step of 11729, and 22 steps end at
        // 62.99, just short of 63.
        dx = ((to[0] - from[0]) << 12) / dy;
        du = ((to[2] - from[2]) << 12) / dy;
        dv = ((to[3] - from[3]) << 12) / dy;
        dlevel = ((to[4] - from[4]) << 12) / dy;
    }
    void Step() {
        x += dx;
        u += du;
        v += dv;
        level += dlevel;
    }
};

// The shade table's rule, c x (32 - darkness) / 32, as arithmetic: three multiplies instead of
// three dependent table reads. Each product (at most 31 x 32) fits 16 bits, and keeping every
// step in 16 bits lets the compiler shade eight texels at a time.
inline uint16_t ShadeTexel(uint16_t texel, uint16_t scale) {
    const auto shade = [scale](int32_t channel) {
        return static_cast<uint16_t>(static_cast<uint16_t>(static_cast<uint16_t>(channel & 31) * scale) >> 5);
    };
    return static_cast<uint16_t>(static_cast<uint16_t>(shade(texel >> 10) << 10) |
                                 static_cast<uint16_t>(shade(texel >> 5) << 5) | shade(texel));
}

// Whether a value stepped linearly from first to last stays in [0, limit] once shifted down
// by 12: the shifted values of a linear run lie between those of its ends.
inline bool StaysWithin(int64_t first, int64_t last, int64_t limit) {
    return std::min(first, last) >= 0 && (std::max(first, last) >> 12) <= limit;
}

// 4096 / width for the widths of land rows (a tile is 44 pixels across), without a division
// per row; wider rows, from wild corner heights, divide.
constexpr int32_t kReciprocalWidths = 128;
// Built at compile time. Entry 0 stays 0 and is not read, because DrawRow leaves before the lookup
// when the width is not positive.
constexpr auto kReciprocal = [] {
    std::array<int32_t, kReciprocalWidths> r{};
    for (int32_t width = 1; width < kReciprocalWidths; ++width)
        r[width] = 4096 / width;
    return r;
}();

// Draws one scanline between the two edges, interpolating texture position and shade from the left
// edge's values to the right edge's.
template <bool kGrey>
void DrawRow(const LandTexture& texture, const Edge& left, const Edge& right, int32_t y, const Rect& clip) {
    const int64_t xl = left.x >> 12, xr = right.x >> 12;
    const int64_t width = xr - xl + 1;
    if (width <= 0) return;
    // One truncated reciprocal serves all three steps: width 44 gives 93, so a span of 63 texels
    // steps by 63 x 93 = 5859 per pixel. Above width 4096 the reciprocal is 0 and the row keeps
    // its left-hand values throughout.
    const int64_t r = width < kReciprocalWidths ? kReciprocal[width] : 4096 / width;
    const int64_t du = ((right.u - left.u) * r) >> 12, dv = ((right.v - left.v) * r) >> 12;
    const int64_t dlevel = ((right.level - left.level) * r) >> 12;
    // The width counts both ends, but the right end itself is not drawn.
    const int64_t from = std::max<int64_t>(xl, clip.left), to = std::min<int64_t>(xr, clip.right);
    if (from >= to) return;
    const auto count = static_cast<int32_t>(to - from);
    uint16_t* destination = TargetRow(static_cast<int32_t>(from), y, count);
    if (!destination) return;
    // Pixels cut off by the clip still count for the texture: a row from -5 clipped at 0 starts
    // five steps in, so the picture does not slide with the clip.
    const int64_t skipped = from - xl;
    int64_t u = left.u + du * skipped, v = left.v + dv * skipped, level = left.level + dlevel * skipped;
    // The shift turns a texture row into a texel offset: 64 texels per row for flag 0, 128 for
    // flag 1.
    const int32_t shift = 6 + texture.sizeFlag, last = texture.Size() - 1;
    const uint16_t* texels = texture.texels.data();
    // The last pixel lies count - 1 steps after the first. Checking those two ends covers the
    // whole row.
    const int64_t steps = count - 1;
    if (StaysWithin(u, u + du * steps, last) && StaysWithin(v, v + dv * steps, last) &&
        StaysWithin(level, level + dlevel * steps, 31)) {
        // Nearly every row: no coordinate leaves the texture and no level leaves the shades, so
        // the texels are fetched and shaded without clamps, eight at a time.
        if constexpr (!kGrey) {
            DrawTexelRow(destination, texels, shift, u, du, v, dv, level, dlevel, count);
            return;
        }
        // Grey (out of range, or a ghost): through the grey table first, shaded after.
        uint16_t scales[kLandTileSize * 2];
        for (int32_t done = 0; done < count;) {
            const int32_t run = std::min<int32_t>(count - done, static_cast<int32_t>(std::size(scales)));
            for (int32_t i = 0; i < run; ++i, u += du, v += dv, level += dlevel) {
                uint16_t texel = texels[((v >> 12) << shift) + (u >> 12)];
                if constexpr (kGrey) texel = g_GreyTable[texel & 0x7FFF];
                // The target briefly holds unshaded grey; ScalePixels then shades the run in
                // place, so it must come before the pointer moves on.
                destination[i] = texel;
                scales[i] = static_cast<uint16_t>(32 - (level >> 12));
            }
            ScalePixels(destination, scales, run);
            destination += run;
            done += run;
        }
        return;
    }
    for (int64_t px = from; px < to; ++px, u += du, v += dv, level += dlevel) {
        // Rounding of the steps may carry a coordinate a texel past the edge.
        const int32_t tu = std::clamp<int32_t>(static_cast<int32_t>(u >> 12), 0, last);
        const int32_t tv = std::clamp<int32_t>(static_cast<int32_t>(v >> 12), 0, last);
        uint16_t texel = texels[(tv << shift) + tu];
        if constexpr (kGrey) texel = g_GreyTable[texel & 0x7FFF];
        const auto scale =
            static_cast<uint16_t>(32 - std::clamp<int32_t>(static_cast<int32_t>(level >> 12), 0, 31));
        *destination++ = ShadeTexel(texel, scale);
    }
}

// Fills a triangle by sorting its corners by height on screen, then walking a left and a right
// edge downwards, with one of them changing direction at the middle corner.
template <bool kGrey>
void Rasterise(const LandTexture& texture, const TriangleVertex (&vertices)[3], const int32_t (&levels)[3],
               const Rect& clip) {
    const int32_t size = texture.Size();
    // The row routines index the texels without looking at the span's length, so a short texture
    // has to be refused here.
    if (texture.texels.size() < static_cast<size_t>(size) * size) return;
    // x, y, u, v, level of each vertex.
    int64_t p[3][5];
    for (int i = 0; i < 3; ++i) {
        // Corner ids run from 1 at the top clockwise to 4 at the left. They map to the texture's
        // (0, 0), (last, 0), (last, last) and (0, last).
        const int32_t corner = vertices[i].cornerId;
        p[i][0] = vertices[i].x;
        p[i][1] = vertices[i].y;
        p[i][2] = (corner == 2 || corner == 3) ? size - 1 : 0;
        p[i][3] = (corner == 3 || corner == 4) ? size - 1 : 0;
        p[i][4] = levels[i];
    }
    int bottom = 0, top = 0;
    if (p[1][1] > p[bottom][1]) bottom = 1;
    if (p[2][1] > p[bottom][1]) bottom = 2;
    if (p[1][1] < p[top][1]) top = 1;
    if (p[2][1] < p[top][1]) top = 2;
    // A triangle without height is dropped. This also guarantees that top and bottom are different
    // vertices, which the next step needs: the indexes add up to 3, so bottom 2 and top 0 leave
    // middle 1, while equal ones could give an index outside the array.
    if (p[bottom][1] == p[top][1]) return;
    const int middle = 3 - bottom - top;
    const int64_t(&t)[5] = p[top];
    const int64_t(&m)[5] = p[middle];
    const int64_t(&b)[5] = p[bottom];

    // Both sides begin as the long edge from top to bottom. The cases below then put the middle
    // corner on one side, either as its start, when the top is level, or as its end.
    const int64_t* leftStart = t;
    const int64_t* leftEnd = b;
    const int64_t* rightStart = t;
    const int64_t* rightEnd = b;
    if (m[1] == t[1]) {
        (m[0] > t[0] ? rightStart : leftStart) = m;
    } else if (t[0] == b[0]) {
        (m[0] > t[0] ? rightEnd : leftEnd) = m;
    } else if (m[0] == t[0]) {
        (t[0] < b[0] ? leftEnd : rightEnd) = m;
    } else if (m[1] == b[1]) {
        (m[0] > b[0] ? rightEnd : leftEnd) = m;
    } else {
        // Compares how far each edge moves sideways per row. With top (0, 0), middle (20, 10) and
        // bottom (10, 20) the steps are 8192 and 2048, so the middle lies right of the long edge
        // and the right side bends. Earlier cases have ruled out a zero divisor.
        const int64_t toMiddle = ((m[0] - t[0]) << 12) / (m[1] - t[1]);
        const int64_t toBottom = ((b[0] - t[0]) << 12) / (b[1] - t[1]);
        (toBottom < toMiddle ? rightEnd : leftEnd) = m;
    }
    Edge left, right;
    left.Start(leftStart, leftEnd, true);
    right.Start(rightStart, rightEnd, false);

    // The edges step on rows outside the clip too; skipping those steps would shift everything
    // drawn below.
    auto run = [&](int64_t from, int64_t to) {
        for (int64_t y = from; y <= to; ++y) {
            if (y >= clip.top && y < clip.bottom)
                DrawRow<kGrey>(texture, left, right, static_cast<int32_t>(y), clip);
            left.Step();
            right.Step();
        }
    };
    run(t[1], m[1]);
    // With a level bottom the first run has already covered the triangle.
    if (b[1] <= m[1]) return;
    // The edge that ended at the middle goes on from there toward the bottom.
    if (leftEnd == m) {
        // The new edge starts on the middle row, which has been drawn, so it takes one step to
        // line up with the other edge, already a row further on.
        left.Start(m, b, true);
        left.Step();
    }
    if (rightEnd == m) {
        right.Start(m, b, false);
        right.Step();
    }
    run(m[1] + 1, b[1]);
}

// A ghost player sees all land grey, whatever the range option says.
bool DrawsGrey(CSceneObject& tile) {
    if (PlayerIsGhost()) return true;
    return g_OptionColorOutOfRange && !tile.IsInUpdateRange();
}

uint32_t ResolveLandAlias(CAliasTables::Table table, uint32_t landId) {
    const CAliasTable* aliases = g_AliasTables.Get(table);
    const auto id = static_cast<uint16_t>(landId);
    // The alias table is keyed by 16 bits. Without the range test, id 0x10005 would be looked up
    // as 5.
    if (landId > 0xFFFF || !aliases || !aliases->HasAlias(id)) return landId;
    return aliases->ResolveAlias(id, 0);
}

int32_t CornerOfTriangleHighest(const int8_t (&cornerZ)[4], const int32_t* triangle) {
    int32_t best = triangle[0];
    // On equal heights the earlier corner stays.
    for (int i = 1; i < 3; ++i)
        if (cornerZ[best] < cornerZ[triangle[i]]) best = triangle[i];
    return best;
}

} // namespace

void DrawFlatLand(uint32_t landId, int32_t x, int32_t y, const Rect& clip) {
    BlitFlatLand(landId, x, y, clip, false);
}

void DrawFlatLandGrey(uint32_t landId, int32_t x, int32_t y, const Rect& clip) {
    BlitFlatLand(landId, x, y, clip, true);
}

void DrawTexturedTriangle(const LandTexture& texture, const TriangleVertex (&vertices)[3],
                          const int32_t (&levels)[3], const Rect& clip) {
    Rasterise<false>(texture, vertices, levels, clip);
}

void DrawTexturedTriangleGrey(const LandTexture& texture, const TriangleVertex (&vertices)[3],
                              const int32_t (&levels)[3], const Rect& clip) {
    Rasterise<true>(texture, vertices, levels, clip);
}

// Despite the name, the results are darkness levels: 0 leaves a texel as it is and larger values
// darken it. Heights are indexed by row, column and corner, with the cell being lit in the middle.
void ComputeCornerLight(const int8_t (&heights)[3][3][4], int32_t (&light)[4]) {
    // Each cell's normal: the sum of its two triangles' normals, from the 22-pixel
    // half-diagonals and the heights in 4-pixel steps, halved.
    int32_t normal[3][3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int8_t(&h)[4] = heights[row][column];
            normal[row][column][0] = 88 * (h[3] - h[1]);
            normal[row][column][1] = 88 * (h[0] - h[2]);
            // The upright part does not depend on the heights: 2 x 22 x 22 = 968.
            normal[row][column][2] = 968;
        }
    // The cells around each corner's map point: [corner][cell] as (row, column).
    static constexpr int kAround[4][4][2] = {
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, // top
        {{0, 1}, {0, 2}, {1, 1}, {1, 2}}, // right
        {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, // bottom
        {{1, 0}, {1, 1}, {2, 0}, {2, 1}}, // left
    };
    // Each corner averages the four cells that meet there. Neighbouring tiles given the same
    // heights thus get the same level at a shared corner, and no shading edge shows between them.
    for (int corner = 0; corner < 4; ++corner) {
        int32_t sum[3] = {};
        for (const auto& cell : kAround[corner])
            for (int c = 0; c < 3; ++c)
                sum[c] += normal[cell[0]][cell[1]][c];
        double n[3];
        for (int c = 0; c < 3; ++c)
            n[c] = sum[c] >> 2;
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Brings the normal to length 256. The upright part averages 968, so the length is not 0
        // here.
        const double factor = length > 0 ? 256.0 / length : 0;
        int32_t scaled[3];
        for (int c = 0; c < 3; ++c)
            scaled[c] = static_cast<int32_t>(n[c] * factor);
        // Flat land gives (0, 0, 256) and 256 x 23 / 1000 = level 5. If the left corners are 10
        // higher than the right ones, the normal is about (172, 0, 189) and the level 21, cut to
        // 15; the opposite slope gives -12, raised to 0.
        const int32_t level = (scaled[0] * kLightX + scaled[1] * kLightY + scaled[2] * kLightZ) / 1000;
        light[corner] = std::clamp(level, 0, kMaxDarkening);
    }
}

// Finds the texture for a land id and checks it fully before filling the result. On false, the
// caller must not use the texture.
bool GetLandTexture(uint32_t landId, LandTexture& texture) {
    // The id is masked so that the table lookup stays in range; ids above 0x3FFF are then refused
    // by the next test.
    const uint32_t textureId = GetLandTiledata(static_cast<int32_t>(landId & 0x3FFF)).textureId;
    if (landId > 0x3FFF || textureId == 0 || textureId >= kTextureIdLimit) return false;
    int32_t length = 0, extra = 0;
    const uint8_t* data =
        GetIndexedData(kRowTexIdx, kRowTexMaps, static_cast<int32_t>(textureId), &length, &extra);
    if (!data || length <= 0 || (extra != 0 && extra != 1)) return false;
    if (reinterpret_cast<uintptr_t>(data) % alignof(uint16_t) != 0) return false;
    const size_t size = size_t{64} << extra;
    // The entry must hold the full square: 8192 bytes at size 64, 32768 at size 128.
    if (static_cast<size_t>(length) < size * size * 2) return false;
    // Texture entries are 2-byte aligned in the mapped file, which holds only 16-bit words.
    texture.texels = std::span<const uint16_t>(reinterpret_cast<const uint16_t*>(data), size * size);
    texture.sizeFlag = extra;
    return true;
}

void CLandTile::Init(uint32_t landId, int16_t x, int16_t y, int16_t z) {
    m_LandId = landId;
    m_X = x;
    m_Y = y;
    m_Z = z;
}

void CLandTile::Draw(const Rect& clip) {
    const uint32_t drawn = ResolveLandAlias(CAliasTables::kArt, m_LandId);
    if (drawn == kLandMarkerId) return;
    // The stored rectangle does not include scrolling, so the view offset is taken off at each
    // draw.
    const int32_t x = m_ScreenRect.left - g_ViewScrollX, y = m_ScreenRect.top - g_ViewScrollY;
    if (DrawsGrey(*this))
        DrawFlatLandGrey(drawn, x, y, clip);
    else
        DrawFlatLand(drawn, x, y, clip);
}

void CLandTile::UpdateScreenRect() {
    // Half a tile is 22 pixels and one unit of height lifts the tile by 4: column key 10, row key
    // 10 and height 5 give left 198 and top 200.
    const int32_t left = m_ColumnKey * 22 - 22, top = m_RowKey * 22 - m_Z * 4;
    m_ScreenRect = Rect{left, top, left + kLandTileSize, top + kLandTileSize};
}

// Gathers the corner heights of the surrounding cells for the lighting. The middle cell uses the
// caller's heights instead of asking the map for them.
void CStretchedLand::Init(uint32_t landId, int16_t x, int16_t y, int16_t z, const int8_t (&cornerZ)[4]) {
    int8_t around[3][3][4];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) {
                std::copy(cornerZ, cornerZ + 4, around[1][1]);
                continue;
            }
            // One shared buffer that the next call overwrites.
            const int8_t* heights = GetLandCornerHeights(x + dx, y + dy);
            std::copy(heights, heights + 4, around[dy + 1][dx + 1]);
        }
    Init(landId, x, y, z, around);
}

void CStretchedLand::Init(uint32_t landId, int16_t x, int16_t y, int16_t z, const int8_t (&around)[3][3][4]) {
    m_LandId = landId;
    m_X = x;
    m_Y = y;
    m_Z = z;
    // The corner heights must be stored first, since the facing test, the choice of diagonal and
    // the highest corners all read them.
    std::copy(around[1][1], around[1][1] + 4, m_CornerZ);
    m_FacesAway = m_CornerZ[2] >= m_CornerZ[0] + kFacesAwayRise;
    ComputeCornerLight(around, m_CornerLight);
    static constexpr int32_t kTopToBottom[6] = {0, 1, 2, 2, 3, 0};
    static constexpr int32_t kRightToLeft[6] = {0, 1, 3, 1, 2, 3};
    // Each list holds two triangles of three corner indexes. The first splits the tile from top to
    // bottom, the second from right to left.
    const int32_t* triangles = ChooseLandSplitDiagonal(m_CornerZ) ? kTopToBottom : kRightToLeft;
    std::copy(triangles, triangles + 6, m_Triangles);
    // The highest corner of each triangle is kept so that Draw can test it against the underground
    // cut.
    m_HighCorner[0] = CornerOfTriangleHighest(m_CornerZ, m_Triangles);
    m_HighCorner[1] = CornerOfTriangleHighest(m_CornerZ, m_Triangles + 3);
}

void CStretchedLand::Draw(const Rect& clip) {
    const uint32_t drawn = ResolveLandAlias(CAliasTables::kTexErr, m_LandId);
    if (m_FacesAway || drawn == kLandMarkerId) return;
    LandTexture texture;
    if (!GetLandTexture(drawn, texture)) return;
    // The base line leaves out height, because each corner subtracts its own. The rectangle's top
    // would not do, as it follows whichever corner is highest on screen.
    const int32_t left = m_ScreenRect.left - g_ViewScrollX, base = m_RowKey * 22 - g_ViewScrollY;
    TriangleVertex corners[4] = {
        {left + 22, base - 4 * m_CornerZ[0] - 1, 1},
        {left + 46, base - 4 * m_CornerZ[1] + 22, 2},
        {left + 23, base - 4 * m_CornerZ[2] + 45, 3},
        {left, base - 4 * m_CornerZ[3] + 22, 4},
    };
    const bool grey = DrawsGrey(*this);
    // Takes the corners by reference, so a change made between two calls affects only the later
    // one.
    auto drawTriangle = [&](int32_t t) {
        const int32_t* corner = m_Triangles + 3 * t;
        const TriangleVertex vertices[3] = {corners[corner[0] & 3], corners[corner[1] & 3],
                                            corners[corner[2] & 3]};
        const int32_t levels[3] = {m_CornerLight[corner[0] & 3], m_CornerLight[corner[1] & 3],
                                   m_CornerLight[corner[2] & 3]};
        if (grey)
            DrawTexturedTriangleGrey(texture, vertices, levels, clip);
        else
            DrawTexturedTriangle(texture, vertices, levels, clip);
    };
    // Underground, each triangle is judged separately by its highest corner, so half a tile may be
    // drawn while the other half is cut away.
    if (g_ViewUnderground) {
        for (int32_t t = 0; t < 2; ++t)
            if (GetHighCornerZ(t) <= g_UndergroundCutZ) drawTriangle(t);
        return;
    }
    drawTriangle(0);
    // A cliff rising only at the left corner leaves a one-pixel seam at the top otherwise.
    if (m_CornerZ[0] == m_CornerZ[1] && m_CornerZ[1] == m_CornerZ[2] && m_CornerZ[3] > m_CornerZ[0] + 20)
        corners[0].x += 1;
    // Must come after the corner is moved: the first triangle uses the original top corner and
    // only this one gets the shifted one.
    drawTriangle(1);
}

void CStretchedLand::UpdateScreenRect() {
    const int32_t left = m_ColumnKey * 22 - 22, row = m_RowKey * 22;
    // Height can reorder the corners on screen. At row key 10, a bottom corner raised by 20 moves
    // from 264 to 184, above a top corner at 220, so the rectangle takes the smallest and largest
    // of all four.
    const int32_t rows[4] = {row - m_CornerZ[0] * 4, row + 22 - m_CornerZ[1] * 4, row + 44 - m_CornerZ[2] * 4,
                             row + 22 - m_CornerZ[3] * 4};
    m_ScreenRect = Rect{left, *std::min_element(rows, rows + 4), left + kLandTileSize,
                        *std::max_element(rows, rows + 4)};
}
