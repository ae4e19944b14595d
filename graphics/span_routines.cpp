/*
 * Copies, recolours or blends one run of 16-bit pixels from a source onto a destination. Most
 * routines share one signature, so a caller can pick one by mode, as GetRenderModeSpan does, and
 * pass it on as a pointer. That signature has no room for a hue or a table, so g_DrawHue and
 * g_BlendTable must be set before the routine runs. Routines that test for a zero source pixel
 * leave the destination untouched there; others, such as HueSpan, treat 0 as a colour and suit
 * runs without transparent pixels.
 */
#include "graphics/span_routines.h"

#include <cstring>

#include "graphics/blend_tables.h"
#include "graphics/hues.h"
#include "graphics/pixel_buffer.h"

// Zero-based: CStaticObject::Draw stores an ordinary hue less one, so hue 0 leaves -1 here and
// must not reach a hueing routine.
int32_t g_DrawHue = 0;
const uint16_t* g_BlendTable = g_RenderModeTables[7];
// Flips between 0 and 0xFFFF on each CheckerSpan call.
uint16_t g_CheckerPhase = 0;
// Read by CensorBloodSpan as five bits per channel, with red in bits 10 to 14.
uint16_t g_ConfigCensoredBloodColor = 0;

namespace {

// Colour level by red: five bits, so a source with bit 15 set stays inside the ramp.
inline uint32_t RedLevel(uint16_t p) { return (static_cast<uint32_t>(p) >> g_RedShift) & 31; }
inline uint32_t GreenLevel(uint16_t p) { return (static_cast<uint32_t>(p) >> 5) & 31; }

} // namespace

// Zero pixels are copied too, and the two runs may overlap. The count test matters because a
// negative count would turn into a huge size_t.
void CopySpan(uint16_t* d, const uint16_t* s, int32_t count) {
    if (count > 0) std::memmove(d, s, static_cast<size_t>(count) * sizeof(uint16_t));
}

// Works from the last pixel to the first, so if d lies above s in the same buffer, each source
// pixel is read before it is overwritten.
void CopyOpaqueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    for (int32_t i = count - 1; i >= 0; --i)
        if (s[i]) d[i] = s[i];
}

// Writes every second pixel and switches between odd and even on each call, which gives a
// checkerboard when called once per row. Splitting a row into two calls or skipping one shifts the
// pattern. Positions count from the start of the span, not from a screen column.
void CheckerSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    g_CheckerPhase = static_cast<uint16_t>(~g_CheckerPhase);
    for (int32_t i = g_CheckerPhase ? 1 : 0; i < count; i += 2)
        if (s[i]) d[i] = s[i];
}

void HueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    for (int32_t i = 0; i < count; ++i) d[i] = hue[RedLevel(s[i])];
}

void HueSpanByGreen(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    for (int32_t i = 0; i < count; ++i) d[i] = hue[GreenLevel(s[i])];
}

// Only grey pixels take the hue, their red level choosing the shade; coloured pixels are copied as
// they are.
void PartialHueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    for (int32_t i = 0; i < count; ++i) d[i] = IsGreyPixel(s[i]) ? hue[RedLevel(s[i])] : s[i];
}

void TranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint32_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i) d[i] = MixTranslucent(s[i], d[i], qm, bm);
}

// Same mix as TranslucentSpan with source and destination swapped, so the two pixels trade roles.
void TranslucentSpanLight(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint32_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i) d[i] = MixTranslucent(d[i], s[i], qm, bm);
}

void HuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    const uint32_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i) d[i] = MixTranslucent(hue[RedLevel(s[i])], d[i], qm, bm);
}

// Only the grey pixels are hued and mixed with the background; coloured ones are written opaque.
void PartialHuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    const uint32_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        d[i] = IsGreyPixel(s[i]) ? MixTranslucent(hue[RedLevel(s[i])], d[i], qm, bm) : s[i];
}

void OpaqueTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint32_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = MixTranslucent(s[i], d[i], qm, bm);
}

void BlendSpan50(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint32_t bm = g_BlendMask;
    // The sum is taken in 32 bits, so a carry out of the top channel survives until the shift.
    // Setting bit 0 keeps the result from being 0, which the opaque routines would skip as
    // transparent.
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = static_cast<uint16_t>((((d[i] & bm) + (s[i] & bm)) >> 1) | 1);
}

void OpaqueHueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = hue[RedLevel(s[i])];
}

void OpaquePartialHueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = IsGreyPixel(s[i]) ? hue[RedLevel(s[i])] : s[i];
}

void OpaqueHuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    const uint32_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = MixTranslucent(hue[RedLevel(s[i])], d[i], qm, bm);
}

void OpaquePartialHuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    const uint32_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = IsGreyPixel(s[i]) ? MixTranslucent(hue[RedLevel(s[i])], d[i], qm, bm) : s[i];
}

// A pixel counts as blood when its red exceeds green and blue together: 15, 4, 3 does, 10, 5, 5
// does not. Blood takes the configured colour scaled by (red + 1) / 32, so shading is kept: red 31
// gives the full colour, and red 15 turns a configured level of 20 into 10.
void CensorBloodSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint32_t colour = g_ConfigCensoredBloodColor;
    const uint32_t cr = (colour >> 10) & 31, cg = (colour >> 5) & 31, cb = colour & 31;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t p = s[i];
        const uint32_t r = (p >> g_RedShift) & 31, g = (p >> g_GreenShift) & 31, b = p & 31;
        if (r > g + b)
            d[i] = static_cast<uint16_t>((cr * (r + 1) / 32) << 10 | (cg * (r + 1) / 32) << 5 | (cb * (r + 1) / 32));
        else
            d[i] = p;
    }
}

void BlendSpanThroughTable(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* table = g_BlendTable;
    for (int32_t i = 0; i < count; ++i) d[i] = BlendThroughTable(table, d[i], s[i]);
}

// Picks the shade by green level, where most hueing routines here use red.
void BlendHuedSpanThroughTable(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* table = g_BlendTable;
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    for (int32_t i = 0; i < count; ++i) d[i] = BlendThroughTable(table, d[i], hue[GreenLevel(s[i])]);
}

// Gives a mode that draws nothing a callable routine; a null one would make CStaticObject::Draw
// return early instead.
void NoOp(uint16_t*, const uint16_t*, int32_t) {}

// Takes its hue as an argument and uses it unchanged as the ramp index, so g_DrawHue is neither
// read nor disturbed.
void PartialHueGlyphSpan(uint16_t* d, const uint16_t* s, int32_t count, int32_t hue) {
    const uint16_t* colours = HueColors(static_cast<uint32_t>(hue));
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t p = s[i];
        if (!p) continue;
        const bool grey = g_Use565 ? (((p >> 10) & 31) == ((p >> 5) & 31) && ((p >> 5) & 31) == (p & 31))
                                   : IsGreyPixel(p);
        d[i] = grey ? colours[RedLevel(p)] : p;
    }
}
