// Span routines: one function per way of combining a row of source pixels with a
// row of destination pixels. Every art, gump-art and glyph blit takes one.
#pragma once

#include <cstdint>

// (destination, source, count): combines count pixels left to right; 0 does nothing.
using SpanRoutine = void (*)(uint16_t* destination, const uint16_t* source, int32_t count);

// State read at call time.
extern int32_t g_DrawHue;            // hue of the hued routines; callers set it before drawing
extern const uint16_t* g_BlendTable; // current 32 x 32 channel table, [destination * 32 + source]
extern uint16_t g_CheckerPhase;      // inverted by every CheckerSpan call, never reset
// The colour of the settings key "CensoredBloodColor", which the settings reader sets.
extern int32_t g_ConfigCensoredBloodColor;

// The translucent 75/25 mix: three quarters source, one quarter destination, never 0.
// Every step fits 16 bits (the masks keep a spare bit per channel), which lets
// the compiler mix eight pixels per vector step.
inline uint16_t MixTranslucent(uint16_t source, uint16_t destination, uint16_t quarterMask,
                               uint16_t blendMask) {
    const auto quarters = static_cast<uint16_t>((destination & quarterMask) + (source & quarterMask));
    const auto sum = static_cast<uint16_t>(static_cast<uint16_t>(quarters >> 1) + (source & blendMask));
    return static_cast<uint16_t>(static_cast<uint16_t>(sum >> 1) | 1);
}

// Per channel through a 32 x 32 table: d.c = table[d.c * 32 + s.c].
inline uint16_t BlendThroughTable(const uint16_t* table, uint16_t d, uint16_t s) {
    const uint32_t r = table[((d >> 10) & 31) * 32 + ((s >> 10) & 31)] & 31;
    const uint32_t g = table[((d >> 5) & 31) * 32 + ((s >> 5) & 31)] & 31;
    const uint32_t b = table[(d & 31) * 32 + (s & 31)] & 31;
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// A pixel is grey when its red, green and blue fields are equal.
inline bool IsGreyPixel(uint16_t p) {
    return (p >> 5) == (p & 0x3FF);
}

// The hue routines take the hue colour by the source's red level (s >> 10, 5 bits)
// unless named ...ByGreen; "Opaque" routines and CheckerSpan skip zero sources.
// HueSpan draws every hue number of 3000 or more (flag bits included) as hue 0;
// the others drop the flag bits first (HueColors).
void CopySpan(uint16_t* d, const uint16_t* s, int32_t count);
void CopyOpaqueSpan(uint16_t* d, const uint16_t* s, int32_t count);
void CheckerSpan(uint16_t* d, const uint16_t* s, int32_t count);
void HueSpan(uint16_t* d, const uint16_t* s, int32_t count);
void HueSpanByGreen(uint16_t* d, const uint16_t* s, int32_t count);
void PartialHueSpan(uint16_t* d, const uint16_t* s, int32_t count);
void TranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
void TranslucentSpanLight(uint16_t* d, const uint16_t* s, int32_t count);
void HuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
void PartialHuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
void OpaqueTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
void BlendSpan50(uint16_t* d, const uint16_t* s, int32_t count);
void OpaqueHueSpan(uint16_t* d, const uint16_t* s, int32_t count);
void OpaquePartialHueSpan(uint16_t* d, const uint16_t* s, int32_t count);
void OpaqueHuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
void OpaquePartialHuedTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
void CensorBloodSpan(uint16_t* d, const uint16_t* s, int32_t count);
void BlendSpanThroughTable(uint16_t* d, const uint16_t* s, int32_t count);
void BlendHuedSpanThroughTable(uint16_t* d, const uint16_t* s, int32_t count);
// Draws nothing: blood hidden by "OmitBlood".
void NoOp(uint16_t* d, const uint16_t* s, int32_t count);
// Glyphs: the hue is an argument. Grey sources take the hue colour, others stay.
void PartialHueGlyphSpan(uint16_t* d, const uint16_t* s, int32_t count, int32_t hue);
