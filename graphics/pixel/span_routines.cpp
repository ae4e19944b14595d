/*
 * Combines a row of source pixels with a row of destination pixels by copying, recolouring through
 * a hue ramp, mixing, table blending or censoring blood. The hue, blend table, packing shifts and
 * masks are globals read when a routine runs, so they must be set before the blit. Several
 * routines have a fast loop that assumes separate rows; they ask Overlap first and take a plain
 * loop when the rows share memory. SelectSpan makes that choice for the zero-skipping routines
 * that pass it a mix function.
 */
#include "graphics/pixel/span_routines.h"

#include <cstring>

#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_simd.h"

int32_t g_DrawHue = 0;
const uint16_t* g_BlendTable = g_RenderModeTables[7];
uint16_t g_CheckerPhase = 0;
int32_t g_ConfigCensoredBloodColor = 0;

namespace {

// Colour level by red: five bits, so a source with bit 15 set stays inside the ramp.
inline uint32_t RedLevel(uint16_t p) {
    return (static_cast<uint32_t>(p) >> g_RedShift) & 31;
}
// Takes bits 5 to 9 whatever the packing, while RedLevel follows g_RedShift.
inline uint32_t GreenLevel(uint16_t p) {
    return (static_cast<uint32_t>(p) >> 5) & 31;
}

// The routines that skip zero sources are written as "keep the destination where
// the source is 0", which the compiler turns into vector selects; that reads and
// writes back the skipped pixels, which only differs from skipping them when the
// two rows overlap, so overlapping rows take the plain loop.
bool Overlap(const uint16_t* d, const uint16_t* s, int32_t count) {
    // Compares half-open byte ranges, so rows that merely touch do not overlap: with 4 pixels at
    // address 100, a row at 108 is separate. The count must be positive, since a negative one
    // would become a huge unsigned length; callers check that first.
    const auto dp = reinterpret_cast<uintptr_t>(d), sp = reinterpret_cast<uintptr_t>(s);
    const uintptr_t bytes = static_cast<uintptr_t>(count) * sizeof(uint16_t);
    return dp < sp + bytes && sp < dp + bytes;
}

// Backward matters just for overlapping rows, where the order decides which source pixels are read
// after they have been overwritten. With separate rows both orders give the same result.
template <bool Backward = false, class Mix>
void SelectSpan(uint16_t* d, const uint16_t* s, int32_t count, Mix&& mix) {
    if (count <= 0) return;
    if (Overlap(d, s, count)) {
        if (Backward) {
            for (int32_t i = count - 1; i >= 0; --i)
                if (s[i]) d[i] = mix(s[i], d[i]);
        } else {
            for (int32_t i = 0; i < count; ++i)
                if (s[i]) d[i] = mix(s[i], d[i]);
        }
        return;
    }
    uint16_t* __restrict out = d;
    const uint16_t* __restrict in = s;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t source = in[i], destination = out[i];
        out[i] = source ? mix(source, destination) : destination;
    }
}

} // namespace

void CopySpan(uint16_t* d, const uint16_t* s, int32_t count) {
    if (count <= 0) return;
    // Art runs are short: an inline copy beats a library call for them.
    if (count <= 64 && !Overlap(d, s, count)) {
        CopyPixelsShort(d, s, count);
        return;
    }
    // memmove keeps the result right for overlapping rows as well as long ones, so both cases end
    // here.
    std::memmove(d, s, static_cast<size_t>(count) * sizeof(uint16_t));
}

// Overlapping rows are walked from right to left, so a destination that starts later in the same
// buffer does not overwrite source pixels still to be read.
void CopyOpaqueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    if (count > 0 && !Overlap(d, s, count)) {
        CopyNonZeroPixels(d, s, count);
        return;
    }
    SelectSpan<true>(d, s, count, [](uint16_t source, uint16_t) { return source; });
}

void CheckerSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    // The phase flips before the count is looked at, so even an empty span changes it. From 0 it
    // becomes 0xFFFF and this call draws the odd pixels; the next call draws the even ones. Pixels
    // are counted from the start of the span.
    g_CheckerPhase = static_cast<uint16_t>(~g_CheckerPhase);
    const int32_t start = g_CheckerPhase ? 1 : 0;
    if (count > 0 && !Overlap(d, s, count)) {
        uint16_t* __restrict out = d;
        const uint16_t* __restrict in = s;
        for (int32_t i = 0; i < count; ++i) {
            const uint16_t source = in[i], destination = out[i];
            out[i] = ((i & 1) == start && source) ? source : destination;
        }
        return;
    }
    for (int32_t i = start; i < count; i += 2)
        if (s[i]) d[i] = s[i];
}

void HueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    // Unlike the other hued routines this one takes the whole number: one that
    // carries flag bits, or is negative, is 3000 or more and draws as hue 0.
    const auto number = static_cast<uint32_t>(g_DrawHue);
    const uint16_t* hue = HueColors(number < static_cast<uint32_t>(kHueCount) ? number : 0);
    for (int32_t i = 0; i < count; ++i)
        d[i] = hue[RedLevel(s[i])];
}

void HueSpanByGreen(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    for (int32_t i = 0; i < count; ++i)
        d[i] = hue[GreenLevel(s[i])];
}

void PartialHueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    // A zero source counts as grey here, so it is drawn as the first colour of the ramp rather
    // than skipped.
    for (int32_t i = 0; i < count; ++i)
        d[i] = IsGreyPixel(s[i]) ? hue[RedLevel(s[i])] : s[i];
}

// Zero sources are mixed too and darken the destination. For a red level of 16 over 8 the mix is
// ((16 + 8) / 2 + 16) / 2 = 14, three quarters of the source plus one quarter of the destination.
void TranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t qm = g_QuarterMask, bm = g_BlendMask;
    if (count > 0 && !Overlap(d, s, count)) {
        uint16_t* __restrict out = d;
        const uint16_t* __restrict in = s;
        for (int32_t i = 0; i < count; ++i)
            out[i] = MixTranslucent(in[i], out[i], qm, bm);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        d[i] = MixTranslucent(s[i], d[i], qm, bm);
}

// The same mix with its arguments swapped, so the destination weighs three quarters: a red level
// of 16 over 8 gives ((8 + 16) / 2 + 8) / 2 = 10.
void TranslucentSpanLight(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        d[i] = MixTranslucent(d[i], s[i], qm, bm);
}

void HuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    const uint16_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        d[i] = MixTranslucent(hue[RedLevel(s[i])], d[i], qm, bm);
}

// Just the grey pixels are translucent; coloured ones replace the destination outright.
void PartialHuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    const uint16_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        d[i] = IsGreyPixel(s[i]) ? MixTranslucent(hue[RedLevel(s[i])], d[i], qm, bm) : s[i];
}

void OpaqueTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t qm = g_QuarterMask, bm = g_BlendMask;
    SelectSpan(d, s, count, [=](uint16_t source, uint16_t destination) {
        return MixTranslucent(source, destination, qm, bm);
    });
}

void BlendSpan50(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t bm = g_BlendMask;
    SelectSpan(d, s, count, [=](uint16_t source, uint16_t destination) {
        // Masking before the sum leaves room for the carry of each channel, so halving does not
        // spill into the one below. The final 1 keeps the result from being 0, the value that the
        // zero-skipping routines take for a gap.
        const auto sum = static_cast<uint16_t>((destination & bm) + (source & bm));
        return static_cast<uint16_t>(static_cast<uint16_t>(sum >> 1) | 1);
    });
}

// The zero test looks at the source, not at the hued colour, so a ramp entry that is 0 is still
// written.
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
    const uint16_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = MixTranslucent(hue[RedLevel(s[i])], d[i], qm, bm);
}

void OpaquePartialHuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    const uint16_t qm = g_QuarterMask, bm = g_BlendMask;
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = IsGreyPixel(s[i]) ? MixTranslucent(hue[RedLevel(s[i])], d[i], qm, bm) : s[i];
}

void CensorBloodSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t colour = static_cast<uint16_t>(g_ConfigCensoredBloodColor);
    const uint16_t cr = (colour >> 10) & 31, cg = (colour >> 5) & 31, cb = colour & 31;
    const int32_t redShift = g_RedShift, greenShift = g_GreenShift;
    auto censor = [=](uint16_t p) {
        const auto r = static_cast<uint16_t>((p >> redShift) & 31),
                   g = static_cast<uint16_t>((p >> greenShift) & 31), b = static_cast<uint16_t>(p & 31);
        // The censoring colour darkened by the red level: channel * (r + 1) / 32.
        const auto level = static_cast<uint16_t>(r + 1);
        // Adding 1 to the level lets a red of 31 give the full colour: 31 * 32 / 32 = 31. A red of
        // 20 gives 31 * 21 / 32 = 20.
        const auto red = static_cast<uint16_t>(static_cast<uint16_t>(cr * level) >> 5);
        const auto green = static_cast<uint16_t>(static_cast<uint16_t>(cg * level) >> 5);
        const auto blue = static_cast<uint16_t>(static_cast<uint16_t>(cb * level) >> 5);
        const auto censored = static_cast<uint16_t>(red << 10 | green << 5 | blue);
        // A pixel counts as blood when its red exceeds green and blue together: 20, 5, 6 is
        // censored since 20 > 11, while 10, 5, 6 stays. Black and greys fail the test and pass
        // through.
        return r > static_cast<uint16_t>(g + b) ? censored : p;
    };
    if (count > 0 && !Overlap(d, s, count)) {
        uint16_t* __restrict out = d;
        const uint16_t* __restrict in = s;
        for (int32_t i = 0; i < count; ++i)
            out[i] = censor(in[i]);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        d[i] = censor(s[i]);
}

void BlendSpanThroughTable(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* table = g_BlendTable;
    for (int32_t i = 0; i < count; ++i)
        d[i] = BlendThroughTable(table, d[i], s[i]);
}

// The ramp is entered by the source's green level, and the colour found there, not the source
// itself, picks the table column.
void BlendHuedSpanThroughTable(uint16_t* d, const uint16_t* s, int32_t count) {
    const uint16_t* table = g_BlendTable;
    const uint16_t* hue = HueColors(static_cast<uint32_t>(g_DrawHue));
    for (int32_t i = 0; i < count; ++i)
        d[i] = BlendThroughTable(table, d[i], hue[GreenLevel(s[i])]);
}

void NoOp(uint16_t*, const uint16_t*, int32_t) {}

// Skips zero sources although its name lacks "Opaque", and leaves g_DrawHue out of account.
void PartialHueGlyphSpan(uint16_t* d, const uint16_t* s, int32_t count, int32_t hue) {
    const uint16_t* colours = HueColors(static_cast<uint32_t>(hue));
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t p = s[i];
        if (!p) continue;
        // The first test ignores bit 15, while IsGreyPixel needs it clear: 0x8421 has 1 in all
        // three five-bit fields, so it is grey by the first test and not by the second.
        const bool grey =
            g_Use565 ? (((p >> 10) & 31) == ((p >> 5) & 31) && ((p >> 5) & 31) == (p & 31)) : IsGreyPixel(p);
        d[i] = grey ? colours[RedLevel(p)] : p;
    }
}
