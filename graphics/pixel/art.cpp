#include "graphics/pixel/art.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>

#include "base/byte_order.h"
#include "base/data_files.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_simd.h"

uint16_t* g_ArtTargetPixels = nullptr;
int32_t g_ArtTargetPitch = 0;
int32_t g_ArtTargetRows = 0;
int64_t g_ArtTargetOrigin = 0;

namespace {

// A static art entry whose header and row table lie inside the entry.
struct StaticArt {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    size_t runsStart = 0; // byte offset the row offsets count from
};

bool OpenStaticArt(ArtData art, StaticArt& out) {
    if (!art.data() || art.size() < 8) return false;
    out.bytes = art.data();
    out.size = art.size();
    out.width = LoadU16LE(out.bytes + 4);
    out.height = LoadU16LE(out.bytes + 6);
    out.runsStart = 8 + 2 * static_cast<size_t>(out.height);
    return out.width > 0 && out.height > 0 && out.runsStart <= out.size;
}

// Walks the runs of one row: visit(column, pixel byte offset, count) for each run
// until the end marker, the end of the entry, or visit returning false. A run
// that the entry cuts short keeps only the pixels it holds.
template <class Visit> void WalkStaticRow(const StaticArt& art, int32_t row, Visit&& visit) {
    size_t pos =
        art.runsStart + 2 * static_cast<size_t>(LoadU16LE(art.bytes + 8 + 2 * static_cast<size_t>(row)));
    int64_t column = 0;
    while (pos + 4 <= art.size) {
        const uint16_t skip = LoadU16LE(art.bytes + pos);
        int32_t count = LoadU16LE(art.bytes + pos + 2);
        pos += 4;
        if (count == 0) return;
        column += skip;
        count = static_cast<int32_t>(std::min<size_t>(count, (art.size - pos) / 2));
        if (count == 0 || !visit(column, pos, count)) return;
        pos += 2 * static_cast<size_t>(count);
        column += count;
    }
}

// Run pixels go to the span routine straight from the entry when they are
// 16-bit aligned little-endian words; otherwise they are loaded into a copy.
std::vector<uint16_t> g_RunCopy;

inline const uint16_t* RunPixels(const uint8_t* bytes, int32_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        if ((reinterpret_cast<uintptr_t>(bytes) & 1) == 0) return reinterpret_cast<const uint16_t*>(bytes);
    }
    if (g_RunCopy.size() < static_cast<size_t>(count)) g_RunCopy.resize(count);
    for (int32_t i = 0; i < count; ++i)
        g_RunCopy[i] = LoadU16LE(bytes + 2 * static_cast<size_t>(i));
    return g_RunCopy.data();
}

// One span call at a linear index of the art target, cut to the target's
// `total` pixels.
inline void WriteTargetSpan(SpanRoutine span, int64_t index, const uint8_t* runBytes, int32_t count,
                            int64_t total) {
    if (index >= 0 && index + count <= total) { // the usual case: wholly inside
        span(g_ArtTargetPixels + index, RunPixels(runBytes, count), count);
        return;
    }
    int64_t first = 0;
    if (index < 0) first = -index;
    int64_t last = std::min<int64_t>(count, total - index);
    if (first >= last) return;
    const uint16_t* pixels = RunPixels(runBytes + 2 * first, static_cast<int32_t>(last - first));
    span(g_ArtTargetPixels + index + first, pixels, static_cast<int32_t>(last - first));
}

bool ArtTargetReady() {
    return g_ArtTargetPixels && g_ArtTargetPitch > 0 && g_ArtTargetRows > 0;
}
int64_t ArtTargetPixelCount() {
    return static_cast<int64_t>(g_ArtTargetPitch) * g_ArtTargetRows;
}

// Gump art that can be decoded: a row offset for every row inside the entry.
bool IsUsableGumpArt(const CGumpArt& art) {
    return art.data.data() && art.width > 0 && art.height > 0 &&
           art.data.size() >= 4 * static_cast<size_t>(art.height);
}

// Decodes row `row` into out[0 .. width), each run filling its colour (ORed with
// orMask when not transparent); what the entry does not supply stays transparent.
void DecodeGumpRow(const CGumpArt& art, int32_t row, uint16_t* out, uint16_t orMask) {
    const uint8_t* bytes = art.data.data();
    const size_t size = art.data.size();
    size_t pos = 4 * static_cast<size_t>(LoadU32LE(bytes + 4 * static_cast<size_t>(row)));
    int32_t filled = 0;
    // Runs that add no pixels are allowed, but a row never walks more than this.
    for (int32_t runs = 2 * art.width + 16; filled < art.width && runs > 0 && pos + 4 <= size;
         --runs, pos += 4) {
        const uint32_t run = LoadU32LE(bytes + pos);
        const int32_t count = static_cast<int16_t>(run >> 16);
        if (count <= 0) continue;
        uint16_t colour = static_cast<uint16_t>(run);
        if (colour) colour |= orMask;
        const int32_t n = std::min(count, art.width - filled);
        std::fill_n(out + filled, n, colour);
        filled += n;
    }
    std::fill(out + filled, out + art.width, uint16_t{0});
}

// Rows [top, bottom) and columns [left, right) of an image, given row by row by
// rowOf, to (x, y) of the buffer: one span call per row. The caller has cut the
// area to the buffer.
template <class RowOf>
void DrawRows(SpanRoutine span, RowOf&& rowOf, int64_t left, int64_t right, int64_t top, int64_t bottom,
              int32_t x, int32_t y, uint16_t* pixels, int32_t bufferWidth, bool convert565) {
    const int32_t count = static_cast<int32_t>(right - left);
    for (int64_t r = top; r < bottom; ++r) {
        const uint16_t* source = rowOf(static_cast<int32_t>(r)) + left;
        uint16_t* destination = pixels + (y + r) * bufferWidth + x + left;
        span(destination, source, count);
        if (convert565)
            for (int32_t i = 0; i < count; ++i)
                if (source[i]) destination[i] = ConvertTo565(destination[i]);
    }
}

// A w x h image given row by row, turned, clipped to the clip and the buffer.
template <class RowOf>
void DrawTurned(SpanRoutine span, RowOf&& rowOf, int32_t w, int32_t h, const Rect& clip, int32_t x, int32_t y,
                uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight, int32_t turn, bool convert565) {
    if (turn < 0 || turn > 3 || !pixels || w <= 0 || h <= 0 || bufferWidth <= 0 || bufferHeight <= 0) return;
    // The caller's clip may reach outside the buffer: cut it to the buffer first.
    const Rect area = IntersectRect(clip, Rect{0, 0, bufferWidth, bufferHeight});
    const int32_t turnedWidth = (turn & 1) ? h : w;
    const int32_t turnedHeight = (turn & 1) ? w : h;
    const int64_t left = std::max<int64_t>(static_cast<int64_t>(area.left) - x, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(area.right) - x, turnedWidth);
    const int64_t top = std::max<int64_t>(static_cast<int64_t>(area.top) - y, 0);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(area.bottom) - y, turnedHeight);
    if (left >= right || top >= bottom) return;
    if (turn == 0) {
        DrawRows(span, rowOf, left, right, top, bottom, x, y, pixels, bufferWidth, convert565);
        return;
    }
    for (int32_t r = 0; r < h; ++r) {
        // Turns 1 and 3 put a source row in one column, turn 2 in one row.
        const int32_t fixed = turn == 1 ? r : turn == 2 ? h - 1 - r : h - 1 - r;
        if (turn == 2 ? (fixed < top || fixed >= bottom) : (fixed < left || fixed >= right)) continue;
        const uint16_t* row = rowOf(r);
        for (int32_t c = 0; c < w; ++c) {
            int32_t tx, ty;
            if (turn == 1) {
                tx = r;
                ty = w - 1 - c;
            } else if (turn == 2) {
                tx = w - 1 - c;
                ty = h - 1 - r;
            } else {
                tx = h - 1 - r;
                ty = c;
            }
            if (tx < left || tx >= right || ty < top || ty >= bottom) continue;
            span(pixels + (static_cast<int64_t>(y) + ty) * bufferWidth + x + tx, row + c, 1);
        }
    }
}

// The rows [top, bottom) and columns [left, right) of a static image at (x, y): write(target
// index, run bytes, count) for each piece of a run inside them. The image and the target's
// place are taken into locals: the writes' vector stores may alias anything the compiler cannot
// see is local, and it would read them again for every run.
template <class Write>
void DrawStaticRows(const StaticArt image, int32_t x, int32_t y, int64_t left, int64_t right, int64_t top,
                    int64_t bottom, Write&& write) {
    const int64_t origin = g_ArtTargetOrigin, pitch = g_ArtTargetPitch;
    for (int64_t row = top; row < bottom; ++row) {
        const int64_t rowStart = origin + (y + row) * pitch + x;
        WalkStaticRow(image, static_cast<int32_t>(row), [&](int64_t start, size_t pos, int32_t count) {
            if (start >= right) return false;
            const int64_t end = std::min<int64_t>(start + count, right);
            const int64_t from = std::max(start, left);
            if (end > from)
                write(rowStart + from, image.bytes + pos + 2 * (from - start),
                      static_cast<int32_t>(end - from));
            return true;
        });
    }
}

// Static art drawn plainly, most of the world, has its runs copied straight from the entry,
// without a call through the span pointer and the checks of each run, when the checks hold for
// the whole image at once: the drawn area lies inside the target, the entry's pixels are aligned
// little-endian words, and the entry lies outside the target.
bool CopiesDirectly(const StaticArt& image, int32_t x, int32_t y, int64_t left, int64_t right, int64_t top,
                    int64_t bottom) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if ((reinterpret_cast<uintptr_t>(image.bytes) & 1) != 0) return false;
    const int64_t first = g_ArtTargetOrigin + (y + top) * g_ArtTargetPitch + x + left;
    const int64_t last = g_ArtTargetOrigin + (y + bottom - 1) * g_ArtTargetPitch + x + right;
    if (first < 0 || last > ArtTargetPixelCount()) return false;
    const auto entry = reinterpret_cast<uintptr_t>(image.bytes);
    const auto target = reinterpret_cast<uintptr_t>(g_ArtTargetPixels);
    return entry + image.size <= target ||
           target + static_cast<uintptr_t>(ArtTargetPixelCount()) * sizeof(uint16_t) <= entry;
}

void DrawStaticArea(SpanRoutine span, const StaticArt& image, int32_t x, int32_t y, int64_t left,
                    int64_t right, int64_t top, int64_t bottom) {
    if (span == &CopySpan && CopiesDirectly(image, x, y, left, right, top, bottom)) {
        uint16_t* target = g_ArtTargetPixels;
        const bool wide = PixelSimdEnabled();
        DrawStaticRows(image, x, y, left, right, top, bottom,
                       [target, wide](int64_t index, const uint8_t* run, int32_t count) {
                           CopyPixelsShort(target + index, reinterpret_cast<const uint16_t*>(run), count,
                                           wide);
                       });
        return;
    }
    const int64_t total = ArtTargetPixelCount();
    DrawStaticRows(image, x, y, left, right, top, bottom,
                   [span, total](int64_t index, const uint8_t* run, int32_t count) {
                       WriteTargetSpan(span, index, run, count, total);
                   });
}

} // namespace

void SetArtTarget(uint16_t* pixels, int32_t pitch, int32_t rows, int64_t origin) {
    g_ArtTargetPixels = pixels;
    g_ArtTargetPitch = pitch;
    g_ArtTargetRows = rows;
    g_ArtTargetOrigin = origin;
}

ArtData GetArtData(uint32_t id) {
    int32_t length = 0, extra = 0;
    if (id > INT32_MAX) return {};
    const uint8_t* data = GetIndexedData(kRowArtIdx, kRowArt, static_cast<int32_t>(id), &length, &extra);
    if (!data || length <= 0) return {};
    return ArtData(data, static_cast<size_t>(length));
}

bool GetArtImageSize(uint32_t id, int32_t& width, int32_t& height) {
    return GetArtSize(GetArtData(id), width, height);
}

bool GetArtSize(ArtData art, int32_t& width, int32_t& height) {
    StaticArt image;
    if (!OpenStaticArt(art, image)) {
        width = height = 0;
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

void DrawArt(SpanRoutine span, ArtData art, int32_t x, int32_t y) {
    StaticArt image;
    if (!OpenStaticArt(art, image) || !ArtTargetReady()) return;
    // A run never reaches past the image's width.
    DrawStaticArea(span, image, x, y, 0, image.width, 0, image.height);
}

void DrawArtClipped(SpanRoutine span, ArtData art, const Rect& clip, int32_t x, int32_t y) {
    StaticArt image;
    if (!OpenStaticArt(art, image) || !ArtTargetReady()) return;
    const int64_t left = clip.left > x ? static_cast<int64_t>(clip.left) - x : 0;
    const int64_t right = clip.right < static_cast<int64_t>(x) + image.width
                              ? static_cast<int64_t>(clip.right) - x
                              : image.width;
    const int64_t top = clip.top > y ? static_cast<int64_t>(clip.top) - y : 0;
    const int64_t bottom = clip.bottom < static_cast<int64_t>(y) + image.height
                               ? static_cast<int64_t>(clip.bottom) - y
                               : image.height;
    if (left >= right || top >= bottom) return;
    DrawStaticArea(span, image, x, y, left, right, top, bottom);
}

uint16_t GetArtPixel(ArtData art, int32_t x, int32_t y) {
    StaticArt image;
    if (!OpenStaticArt(art, image) || x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    uint16_t pixel = 0;
    WalkStaticRow(image, y, [&](int64_t column, size_t pos, int32_t count) {
        if (x < column) return false; // in a gap
        if (x < column + count) {
            pixel = LoadU16LE(image.bytes + pos + 2 * (x - column));
            return false;
        }
        return true;
    });
    return pixel;
}

uint16_t GetLandArtPixel(ArtData art, int32_t n) {
    if (!art.data() || n < 0 || n >= kLandArtPixels || art.size() < 2 * static_cast<size_t>(n) + 2) return 0;
    return LoadU16LE(art.data() + 2 * static_cast<size_t>(n));
}

CGumpArt GetGumpArt(uint32_t id) {
    int32_t length = 0, extra = 0;
    if (id > INT32_MAX) return {};
    const uint8_t* data = GetIndexedData(kRowGumpIdx, kRowGumpArt, static_cast<int32_t>(id), &length, &extra);
    if (!data || length <= 0) return {};
    const uint32_t size = static_cast<uint32_t>(extra);
    return CGumpArt{std::span<const uint8_t>(data, static_cast<size_t>(length)),
                    static_cast<int32_t>(size >> 16), static_cast<int32_t>(size & 0xFFFF)};
}

bool GetGumpArtSize(uint32_t id, int32_t& width, int32_t& height) {
    const CGumpArt art = GetGumpArt(id);
    width = art.data.empty() ? 0 : art.width;
    height = art.data.empty() ? 0 : art.height;
    return !art.data.empty();
}

int32_t GetGumpArtWidth(int32_t id) {
    int32_t width = 0, height = 0;
    if (id >= 0) GetGumpArtSize(static_cast<uint32_t>(id), width, height);
    return width;
}

int32_t GetGumpArtHeight(int32_t id) {
    int32_t width = 0, height = 0;
    if (id >= 0) GetGumpArtSize(static_cast<uint32_t>(id), width, height);
    return height;
}

void DrawGumpArtClipped(SpanRoutine span, const CGumpArt& art, const Rect& clip, int32_t x, int32_t y,
                        uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight) {
    // The scratch row holds 1024 pixels: wider art is refused.
    if (!IsUsableGumpArt(art) || art.width > kGumpArtMaxWidth) return;
    uint16_t scratch[kGumpArtMaxWidth];
    auto rowOf = [&](int32_t row) {
        DecodeGumpRow(art, row, scratch, 0);
        return static_cast<const uint16_t*>(scratch);
    };
    DrawTurned(span, rowOf, art.width, art.height, clip, x, y, pixels, bufferWidth, bufferHeight, 0,
               g_Use565);
}

void DrawGumpArt(SpanRoutine span, const CGumpArt& art, int32_t x, int32_t y, uint16_t* pixels,
                 int32_t bufferWidth, int32_t bufferHeight) {
    DrawGumpArtClipped(span, art, Rect{0, 0, bufferWidth, bufferHeight}, x, y, pixels, bufferWidth,
                       bufferHeight);
}

void DrawGumpArtRotated(SpanRoutine span, const CGumpArt& art, const Rect& clip, int32_t x, int32_t y,
                        uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight, int32_t turn) {
    if (!IsUsableGumpArt(art) || art.width > kGumpArtMaxWidth) return;
    uint16_t scratch[kGumpArtMaxWidth];
    auto rowOf = [&](int32_t row) {
        DecodeGumpRow(art, row, scratch, 0x8000);
        return static_cast<const uint16_t*>(scratch);
    };
    DrawTurned(span, rowOf, art.width, art.height, clip, x, y, pixels, bufferWidth, bufferHeight, turn,
               false);
}

uint16_t GetGumpArtPixel(const CGumpArt& art, int32_t x, int32_t y) {
    if (!IsUsableGumpArt(art) || x < 0 || y < 0 || x >= art.width || y >= art.height) return 0;
    const uint8_t* bytes = art.data.data();
    const size_t size = art.data.size();
    size_t pos = 4 * static_cast<size_t>(LoadU32LE(bytes + 4 * static_cast<size_t>(y)));
    int32_t covered = 0;
    for (int32_t runs = 2 * art.width + 16; runs > 0 && pos + 4 <= size; --runs, pos += 4) {
        const uint32_t run = LoadU32LE(bytes + pos);
        const int32_t count = static_cast<int16_t>(run >> 16);
        if (count <= 0) continue;
        covered += count;
        if (x < covered) {
            const uint16_t colour = static_cast<uint16_t>(run);
            return (g_Use565 && colour) ? ConvertTo565(colour) : colour;
        }
    }
    return 0;
}

void DrawGumpArt(SpanRoutine span, uint32_t id, int32_t x, int32_t y, uint16_t* pixels, int32_t bufferWidth,
                 int32_t bufferHeight) {
    DrawGumpArt(span, GetGumpArt(id), x, y, pixels, bufferWidth, bufferHeight);
}

void DrawGumpArtClipped(SpanRoutine span, uint32_t id, const Rect& clip, int32_t x, int32_t y,
                        uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight) {
    DrawGumpArtClipped(span, GetGumpArt(id), clip, x, y, pixels, bufferWidth, bufferHeight);
}

void DrawGumpArtRotated(SpanRoutine span, uint32_t id, const Rect& clip, int32_t x, int32_t y,
                        uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight, int32_t turn) {
    DrawGumpArtRotated(span, GetGumpArt(id), clip, x, y, pixels, bufferWidth, bufferHeight, turn);
}

uint16_t GetGumpArtPixel(uint32_t id, int32_t x, int32_t y) {
    return GetGumpArtPixel(GetGumpArt(id), x, y);
}

void BlitPixelsClipped(SpanRoutine span, const uint16_t* source, const Rect& clip, int32_t sourceWidth,
                       int32_t sourceHeight, int32_t x, int32_t y, uint16_t* destination,
                       int32_t destinationWidth, int32_t destinationHeight) {
    if (!source) return;
    auto rowOf = [&](int32_t row) { return source + static_cast<size_t>(row) * sourceWidth; };
    DrawTurned(span, rowOf, sourceWidth, sourceHeight, clip, x, y, destination, destinationWidth,
               destinationHeight, 0, false);
}

void BlitPixels(SpanRoutine span, const uint16_t* source, int32_t sourceWidth, int32_t sourceHeight,
                int32_t x, int32_t y, uint16_t* destination, int32_t destinationWidth,
                int32_t destinationHeight) {
    BlitPixelsClipped(span, source, Rect{0, 0, destinationWidth, destinationHeight}, sourceWidth,
                      sourceHeight, x, y, destination, destinationWidth, destinationHeight);
}

void BlitPixelsRotated(SpanRoutine span, const uint16_t* source, const Rect& clip, int32_t sourceWidth,
                       int32_t sourceHeight, int32_t x, int32_t y, uint16_t* destination,
                       int32_t destinationWidth, int32_t destinationHeight, int32_t turn) {
    if (!source) return;
    auto rowOf = [&](int32_t row) { return source + static_cast<size_t>(row) * sourceWidth; };
    DrawTurned(span, rowOf, sourceWidth, sourceHeight, clip, x, y, destination, destinationWidth,
               destinationHeight, turn, false);
}
