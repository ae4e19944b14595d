/*
 * Reads animation entries and draws or hit-tests their frames. GetAnimationEntry wraps the bytes
 * found by GetIndexedData in an entry that views them without a copy, so they must outlive both
 * the entry and the frames taken from it. A frame's runs then go to one of the run functions,
 * which place each run around an anchor, mirrored if asked. The two drawing functions take off the
 * view scroll and write to the art target through ForEachRunPixel, which does the clipping; the
 * hit test does neither.
 */
#include "graphics/animation_frames.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "base/byte_order.h"
#include "base/data_files.h"
#include "graphics/mobile_draw_inputs.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/world_frame.h"

namespace {

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
    return LoadU32LE<uint8_t>(bytes.data() + at);
}

// Column of pixel i of a run.
inline int32_t RunColumn(bool mirrored, int32_t anchorX, int32_t x, int32_t i) {
    // Mirroring swaps the sides of the line just left of the anchor column, hence the extra 1:
    // with the anchor at 100, x 0 lands on 99 instead of 100, and x 5 on 94 instead of 105.
    return mirrored ? anchorX - x - 1 - i : anchorX + x + i;
}

uint16_t Darken(uint16_t destination, int32_t red) {
    if (red >= 24) return destination;
    // Red picks the row of 32 shades, 0 taking row 23 and 23 taking row 0, and each 5-bit channel
    // of the target pixel is looked up in that row. A red of 24 or more has no row and leaves the
    // pixel alone.
    const uint8_t* shade = &g_ShadeTable[(23 - red) * 32];
    const uint16_t r = shade[(destination >> 10) & 0x1F];
    const uint16_t g = shade[(destination >> 5) & 0x1F];
    const uint16_t b = shade[destination & 0x1F];
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// Calls put(i, pixel) for every pixel i of a run of length pixels whose column (first + i, or
// first - i backward) lies in the clip and in the art target, with its target pixel. A row wholly
// inside the target goes to span(from, to, pixel of from) instead, its pixels one apart (backward:
// one back), so that the common case runs as one plain loop.
template <class Span, class Put>
void ForEachRunPixel(int32_t first, bool backward, int32_t row, int32_t length, const Rect& clip, Span&& span,
                     Put&& put) {
    if (!g_ArtTargetPixels || g_ArtTargetPitch <= 0) return;
    const int64_t left = std::max(clip.left, 0), right = std::min(clip.right, g_ArtTargetPitch);
    // The column limits are turned into limits on i, in 64 bits so that far-off coordinates cannot
    // overflow. Going backward from column 10 with columns 0 to 7 allowed, i runs from 3 (column
    // 7) up to but not including 11 (column 0 is i 10).
    const int64_t from = std::max<int64_t>(0, backward ? first - right + 1 : left - first);
    const int64_t to = std::min<int64_t>(length, backward ? first - left + 1 : right - first);
    if (from >= to) return;
    const int64_t rowStart = g_ArtTargetOrigin + int64_t{row} * g_ArtTargetPitch;
    // The origin can shift a row partly out of the pixel memory, so the whole row is checked here.
    // A row that fails goes pixel by pixel through ArtTargetPixel, and pixels for which it gives
    // null are skipped.
    if (rowStart >= 0 && rowStart + g_ArtTargetPitch <= int64_t{g_ArtTargetPitch} * g_ArtTargetRows) {
        span(static_cast<int32_t>(from), static_cast<int32_t>(to),
             g_ArtTargetPixels + rowStart + (backward ? first - from : first + from));
        return;
    }
    for (int64_t i = from; i < to; ++i) {
        const int64_t column = backward ? first - i : first + i;
        if (uint16_t* p = ArtTargetPixel(static_cast<int32_t>(column), row)) put(static_cast<int32_t>(i), p);
    }
}

bool IsGrey(uint16_t c) {
    const uint16_t r = (c >> 10) & 0x1F, g = (c >> 5) & 0x1F, b = c & 0x1F;
    return r == g && g == b;
}

} // namespace

// The bytes are kept only if the header and the table of 4-byte frame offsets fit, so 10 frames
// need 40 bytes after the header. The sum is made in 64 bits, as a huge count would otherwise wrap
// and pass.
CAnimationEntry::CAnimationEntry(std::span<const uint8_t> bytes) {
    if (bytes.size() < static_cast<size_t>(kAnimHeaderBytes)) return;
    const uint32_t count = ReadU32(bytes, kAnimPaletteBytes);
    if (uint64_t{kAnimHeaderBytes} + uint64_t{4} * count > bytes.size()) return;
    m_Bytes = bytes;
    m_FrameCount = static_cast<uint16_t>(count);
}

// The palette is a cache that has no content until m_PaletteRead is set, so its 256 colours are
// copied only then; the copy otherwise decodes its own on first use.
CAnimationEntry::CAnimationEntry(const CAnimationEntry& other)
    : m_Bytes(other.m_Bytes), m_FrameCount(other.m_FrameCount), m_PaletteRead(other.m_PaletteRead) {
    if (m_PaletteRead) std::copy(std::begin(other.m_Palette), std::end(other.m_Palette), m_Palette);
}

CAnimationEntry& CAnimationEntry::operator=(const CAnimationEntry& other) {
    if (this == &other) return *this;
    m_Bytes = other.m_Bytes;
    m_FrameCount = other.m_FrameCount;
    m_PaletteRead = other.m_PaletteRead;
    if (m_PaletteRead) std::copy(std::begin(other.m_Palette), std::end(other.m_Palette), m_Palette);
    return *this;
}

// Decodes on the first call and keeps the result, even in a const entry. The pointer leads into
// this entry and is good only as long as the entry lives.
const uint16_t* CAnimationEntry::Palette() const {
    if (!m_PaletteRead) {
        // A valid entry holds the whole palette (its header is checked when it is made). Every
        // figure drawn reads its entries' palettes: on a little-endian machine the stored words
        // are the colours as they are.
        if (!IsValid())
            std::fill(std::begin(m_Palette), std::end(m_Palette), uint16_t{0});
        else if constexpr (std::endian::native == std::endian::little)
            std::memcpy(m_Palette, m_Bytes.data(), sizeof m_Palette);
        else
            for (int i = 0; i < 256; ++i)
                m_Palette[i] = LoadU16LE<uint8_t>(m_Bytes.data() + 2 * i);
        m_PaletteRead = true;
    }
    return m_Palette;
}

uint16_t CAnimationEntry::PaletteColour(uint8_t index) const {
    return Palette()[index];
}

// A result of 0 means no frame, whether the index is out of range or the table itself holds 0;
// GetFrame relies on this.
uint32_t CAnimationEntry::FrameOffset(int32_t frame) const {
    if (!IsValid() || frame < 0 || frame >= m_FrameCount) return 0;
    return ReadU32(m_Bytes, kAnimHeaderBytes + 4 * static_cast<size_t>(frame));
}

bool CAnimationEntry::GetFrame(int32_t frame, AnimFrame& out) const {
    const uint32_t offset = FrameOffset(frame);
    if (offset == 0) return false;
    // Offsets count from the end of the palette, not from the start of the entry. Only the 8 bytes
    // of the frame header are checked here; the runs get everything up to the end of the entry,
    // not just this frame's share.
    const uint64_t start = uint64_t{kAnimPaletteBytes} + offset;
    if (start + 8 > m_Bytes.size()) return false;
    const uint8_t* header = m_Bytes.data() + start;
    out.centreX = static_cast<int16_t>(LoadU16LE<uint8_t>(header));
    out.centreY = static_cast<int16_t>(LoadU16LE<uint8_t>(header + 2));
    out.width = LoadU16LE<uint8_t>(header + 4);
    out.height = LoadU16LE<uint8_t>(header + 6);
    out.runs = m_Bytes.subspan(static_cast<size_t>(start + 8));
    return true;
}

CAnimationEntry GetAnimationEntry(int32_t entry) {
    if (entry < 0) {
        g_AnimFileSetSelector = 0;
        return {};
    }
    int32_t length = 0, extra = 0;
    const uint8_t* data = GetIndexedData(kRowAnimIdx, kRowAnim, entry, &length, &extra);
    if (!data || length <= 0) return {};
    return CAnimationEntry(std::span<const uint8_t>(data, static_cast<size_t>(length)));
}

Rect FrameBox(const AnimFrame& frame, bool mirrored) {
    // The box is relative to the anchor. With centreX 10 and width 30 it spans -10 to 20, or -20
    // to 10 mirrored; with centreY 5 and height 40 it spans -45 to -5.
    const int32_t left = mirrored ? frame.centreX - frame.width : -frame.centreX;
    return Rect{left, -frame.centreY - frame.height, left + frame.width, -frame.centreY};
}

// Flattens the figure to half its height by taking only even rows, and slants it by one column per
// drawn row. A run at y -40 is drawn 20 rows above the anchor and 20 columns further right, in the
// mirrored case too.
void DrawShadowRuns(bool mirrored, int32_t anchorX, int32_t anchorY, const Rect& clip,
                    std::span<const uint8_t> runs) {
    anchorX -= g_ViewScrollX;
    anchorY -= g_ViewScrollY;
    // Shifting a pixel right halves its channels together; the mask then drops the bits that slid
    // into the neighbouring channel.
    const uint16_t mask = g_HalfMask;
    ForEachRun(runs, [&](int32_t x, int32_t y, std::span<const uint8_t> pixels) {
        if (y & 1) return true;
        const int32_t half = y >> 1; // floor
        const int32_t row = anchorY + half;
        if (row < clip.top) return true;
        if (row >= clip.bottom) return false;
        const int32_t length = static_cast<int32_t>(pixels.size());
        // Every pixel of a shadow run is treated alike, so a mirrored run is simply drawn forward
        // from its leftmost column.
        const int32_t first = mirrored ? anchorX - x - half - length : anchorX + x - half;
        ForEachRunPixel(
            first, false, row, length, clip,
            [mask](int32_t from, int32_t to, uint16_t* p) {
                for (int32_t i = 0; i < to - from; ++i)
                    p[i] = static_cast<uint16_t>((p[i] >> 1) & mask);
            },
            [mask](int32_t, uint16_t* p) { *p = static_cast<uint16_t>((*p >> 1) & mask); });
        return true;
    });
}

void DrawHuedFrameRuns(bool mirrored, uint16_t hue, int32_t anchorX, int32_t anchorY, const Rect& clip,
                       const uint16_t* palette, std::span<const uint8_t> runs) {
    anchorX -= g_ViewScrollX;
    anchorY -= g_ViewScrollY;
    // The low 14 bits are a hue number counted from 1, with 0 drawing the plain palette whatever
    // the flags say. 0x8000 limits the hue to grey colours and 0x4000 darkens the target instead:
    // 0x8021 is number 33, so HueColors(32) recolours the greys only.
    const uint32_t number = hue & 0x3FFF;
    const bool partial = (hue & 0x8000) != 0;
    const bool darken = (hue & 0x4000) != 0;
    const uint16_t* colours = number ? HueColors(number - 1) : nullptr;
    // Every colour but a darkening one depends on the palette index alone: looked up once per
    // index instead of once per pixel.
    uint16_t hued[256];
    const uint16_t* table = palette;
    if (colours && !darken) {
        for (int32_t index = 0; index < 256; ++index) {
            const uint16_t c = palette[index];
            hued[index] =
                partial ? (IsGrey(c) ? colours[(c >> 10) & 0x1F] : c) : colours[(c >> g_RedShift) & 0x1F];
        }
        table = hued;
    }
    // Darkening depends on the pixel already in the target, so it cannot come from the table. The
    // palette colour's red sets the shade, and with the partial flag colours that are not grey are
    // drawn as they are.
    auto colour = [&](uint16_t* p, uint8_t index) {
        const uint16_t c = palette[index];
        if (!partial || IsGrey(c))
            *p = Darken(*p, (c >> 10) & 0x1F);
        else
            *p = c;
    };
    ForEachRun(runs, [&](int32_t x, int32_t y, std::span<const uint8_t> pixels) {
        const int32_t row = anchorY + y;
        if (row < clip.top) return true;
        // Ending the walk here relies on the runs coming in order of rising y.
        if (row >= clip.bottom) return false;
        const int32_t length = static_cast<int32_t>(pixels.size());
        const uint8_t* indexes = pixels.data();
        ForEachRunPixel(
            RunColumn(mirrored, anchorX, x, 0), mirrored, row, length, clip,
            [&](int32_t from, int32_t to, uint16_t* p) {
                // The target pointer already stands at pixel from, so only the source has to be
                // moved on. In a mirrored run the source still goes up while the target goes down.
                const uint8_t* source = indexes + from;
                const int32_t count = to - from;
                if (colours && darken) {
                    for (int32_t k = 0; k < count; ++k)
                        colour(mirrored ? p - k : p + k, source[k]);
                } else if (mirrored) {
                    for (int32_t k = 0; k < count; ++k)
                        p[-k] = table[source[k]];
                } else {
                    for (int32_t k = 0; k < count; ++k)
                        p[k] = table[source[k]];
                }
            },
            [&](int32_t i, uint16_t* p) {
                if (colours && darken)
                    colour(p, indexes[i]);
                else
                    *p = table[indexes[i]];
            });
        return true;
    });
}

// The point and the anchor must be in the same coordinates, as no scroll is taken off. Anywhere
// within a run is a hit, whatever its colour: mirrored, with the anchor at 100, x 5 and 10 pixels,
// columns 85 to 94 count.
bool HitTestFrameRuns(int32_t px, int32_t py, bool mirrored, int32_t anchorX, int32_t anchorY,
                      std::span<const uint8_t> runs) {
    bool hit = false;
    ForEachRun(runs, [&](int32_t x, int32_t y, std::span<const uint8_t> pixels) {
        const int32_t row = anchorY + y;
        if (row > py) return false;
        if (row < py) return true;
        const int32_t length = static_cast<int32_t>(pixels.size());
        const int32_t first = mirrored ? anchorX - x - length : anchorX + x;
        if (px >= first && px < first + length) {
            hit = true;
            return false;
        }
        return true;
    });
    return hit;
}
