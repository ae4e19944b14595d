// The 16-bit pixel format, the pixel buffer every gump owns, and the plain
// rectangle and line primitives on such a buffer.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// RGB555: blue bits 0-4, green 5-9, red 10-14, bit 15 clear. In a source image 0
// is transparent, so every routine that mixes colours ORs its result with 1.
extern int32_t g_RedShift;     // 10
extern int32_t g_GreenShift;   // 5
extern uint16_t g_BlendMask;   // 0x7BDE: each channel without its lowest bit
extern uint16_t g_QuarterMask; // 0x739C: each channel without its two lowest bits
extern uint16_t g_HalfMask;    // 0x3DEF: each channel's upper four bits, shifted down
// True when the back buffer holds RGB565; images, tables and span routines stay 555.
extern bool g_Use565;

// Applies the settings key "use565": "on" or "yes" in any letter case selects 565.
// The shifts and masks are put back to their 555 values either way.
void ApplyUse565Setting(std::string_view value);

// Red and green move up one bit, the new lowest green bit is 0, blue stays.
inline uint16_t ConvertTo565(uint16_t p) {
    return static_cast<uint16_t>(((p & 0x7FE0u) << 1) | (p & 0x001Fu));
}
// A 555 colour in the back buffer's format.
inline uint16_t ToScreenFormat(uint16_t colour) {
    return g_Use565 ? ConvertTo565(colour) : colour;
}

// Width x height pixels, row-major, top row first; the pitch equals the width.
class CPixelBuffer {
public:
    CPixelBuffer() : m_Identity(NewIdentity()) {}
    CPixelBuffer(uint16_t width, uint16_t height)
        : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * height),
          m_Identity(NewIdentity()) {}
    // A copy is another buffer: its changes are told apart from the original's.
    CPixelBuffer(const CPixelBuffer& other)
        : m_Width(other.m_Width), m_Height(other.m_Height), m_Pixels(other.m_Pixels),
          m_Identity(NewIdentity()) {}
    CPixelBuffer& operator=(const CPixelBuffer& other) {
        m_Width = other.m_Width;
        m_Height = other.m_Height;
        m_Pixels = other.m_Pixels;
        m_Identity = NewIdentity();
        return *this;
    }
    CPixelBuffer(CPixelBuffer&& other) noexcept
        : m_Width(other.m_Width), m_Height(other.m_Height), m_Pixels(std::move(other.m_Pixels)),
          m_Identity(NewIdentity()) {
        ++other.m_Changes;
    }
    CPixelBuffer& operator=(CPixelBuffer&& other) noexcept {
        m_Width = other.m_Width;
        m_Height = other.m_Height;
        m_Pixels = std::move(other.m_Pixels);
        m_Identity = NewIdentity();
        ++other.m_Changes;
        return *this;
    }

    uint16_t Width() const { return m_Width; }
    uint16_t Height() const { return m_Height; }
    uint16_t* Pixels() {
        ++m_Changes;
        return m_Pixels.data();
    }
    const uint16_t* Pixels() const { return m_Pixels.data(); }
    size_t PixelCount() const { return m_Pixels.size(); }
    uint16_t& At(int32_t x, int32_t y) {
        ++m_Changes;
        return m_Pixels[static_cast<size_t>(y) * m_Width + x];
    }
    uint16_t At(int32_t x, int32_t y) const { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }
    // Together they tell whether the pixels may have changed since they were last looked at:
    // no two buffers share an identity (a copy is another buffer), and every write goes
    // through the non-const accessors, which count. The window layer redraws a window whose
    // buffers changed since the last frame.
    uint64_t Identity() const { return m_Identity; }
    uint64_t Changes() const { return m_Changes; }

private:
    static uint64_t NewIdentity();

    uint16_t m_Width = 0;
    uint16_t m_Height = 0;
    std::vector<uint16_t> m_Pixels;
    uint64_t m_Identity = 0;
    uint64_t m_Changes = 0;
};

// Rows top to bottom inclusive, written as pairs starting at the even column at or
// left of `left`, (right - left + 1) / 2 pairs: an odd span leaves its last column
// unfilled and an odd left starts one column early. Pixels outside the buffer are
// left alone. Returns 1.
int32_t FillSurfaceRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour,
                        CPixelBuffer& buffer);
// Both end points inclusive; a 16.16 fixed-point walk along the longer axis.
int32_t DrawSurfaceLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour,
                        CPixelBuffer& buffer);
// The same walk; each pixel becomes half itself plus half white.
int32_t DrawTranslucentLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CPixelBuffer& buffer);
// The same walk; each pixel takes the source's pixel at the same place (both
// addressed with the destination's width as pitch).
int32_t CopySurfaceLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CPixelBuffer& destination,
                        const CPixelBuffer& source);
