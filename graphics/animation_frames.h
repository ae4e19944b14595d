// Animation entries and their frames, read straight from the mapped animation files, and
// the three run blitters that draw, shadow and hit-test a frame.
//
// An entry is untrusted: its frame table must fit the entry, every frame header and every
// run must lie inside it, and a run list stops at the entry's end even without its end
// marker.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/pixel/rect.h"

inline constexpr int32_t kAnimPaletteBytes = 512;
inline constexpr int32_t kAnimHeaderBytes = 516;
inline constexpr uint32_t kAnimFrameEnd = 0x7FFF7FFF;

struct AnimFrame {
    int16_t centreX = 0;
    int16_t centreY = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    // From the first run to the entry's end.
    std::span<const uint8_t> runs;
};

class CAnimationEntry {
public:
    CAnimationEntry() = default;
    // Checks the header and the frame table; an entry too short for them is empty.
    explicit CAnimationEntry(std::span<const uint8_t> bytes);
    // Most entries are looked up for a frame's size or position and never drawn: the palette
    // is read on first use and copied along only once read.
    CAnimationEntry(const CAnimationEntry& other);
    CAnimationEntry& operator=(const CAnimationEntry& other);

    bool IsValid() const { return !m_Bytes.empty(); }
    // The low 16 bits of the stored count.
    uint16_t FrameCount() const { return m_FrameCount; }
    // The palette: 256 RGB555 colours, read little-endian (all 0 for an empty entry).
    uint16_t PaletteColour(uint8_t index) const;
    const uint16_t* Palette() const;
    // False for a missing frame (offset 0), a frame past the count or a header that leaves
    // the entry.
    bool GetFrame(int32_t frame, AnimFrame& out) const;
    // The frame's stored offset (0 for a missing one, also past the count).
    uint32_t FrameOffset(int32_t frame) const;

private:
    std::span<const uint8_t> m_Bytes;
    uint16_t m_FrameCount = 0;
    mutable bool m_PaletteRead = false;
    mutable uint16_t m_Palette[256]; // valid once m_PaletteRead
};

// Index entry n of the animation files (of the file set just announced); an invalid entry
// for a negative number, an entry past the index or damaged data.
CAnimationEntry GetAnimationEntry(int32_t entry);

// The frame's box relative to its anchor (right and bottom exclusive).
Rect FrameBox(const AnimFrame& frame, bool mirrored);

// The blitters draw into the art target (graphics/pixel/art.h) in view pixels, clipped to
// `clip`; the anchor is given in world-screen pixels and moved by the view scroll.
void DrawShadowRuns(bool mirrored, int32_t anchorX, int32_t anchorY, const Rect& clip,
                    std::span<const uint8_t> runs);
void DrawHuedFrameRuns(bool mirrored, uint16_t hue, int32_t anchorX, int32_t anchorY, const Rect& clip,
                       const uint16_t* palette, std::span<const uint8_t> runs);
// True when the world-screen point lies on a run pixel, whatever its colour.
bool HitTestFrameRuns(int32_t x, int32_t y, bool mirrored, int32_t anchorX, int32_t anchorY,
                      std::span<const uint8_t> runs);

// Walks the runs of a frame: calls visit(x, y, indexes) for each run until it returns
// false, the end word or the end of the bytes. A run whose pixels leave the bytes is cut.
template <typename Visit> void ForEachRun(std::span<const uint8_t> runs, Visit&& visit) {
    size_t pos = 0;
    while (pos + 4 <= runs.size()) {
        const uint32_t word = static_cast<uint32_t>(runs[pos]) | static_cast<uint32_t>(runs[pos + 1]) << 8 |
                              static_cast<uint32_t>(runs[pos + 2]) << 16 |
                              static_cast<uint32_t>(runs[pos + 3]) << 24;
        if (word == kAnimFrameEnd) return;
        pos += 4;
        size_t length = word & 0xFFF;
        // Signed 10-bit fields.
        const int32_t y = static_cast<int32_t>((word >> 12) & 0x3FF) - ((word & (1u << 21)) ? 0x400 : 0);
        const int32_t x = static_cast<int32_t>((word >> 22) & 0x3FF) - ((word & (1u << 31)) ? 0x400 : 0);
        if (length > runs.size() - pos) length = runs.size() - pos;
        if (!visit(x, y, runs.subspan(pos, length))) return;
        pos += length;
    }
}
