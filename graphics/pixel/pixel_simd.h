// The hot pixel loops of the world frame, written for SSE2 (every x86-64 has it) with a plain
// loop beside each for other processors. The compiler widens such loops by itself only at its
// highest optimisation level; here they are wide at every level. Both paths give the same
// pixels; SetPixelSimd switches to the plain loops so that tests can hold one to the other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether the SSE2 loops are built in, and whether they are used (on by default where built).
bool PixelSimdAvailable();
void SetPixelSimd(bool on);
extern bool g_PixelSimd; // set through SetPixelSimd
inline bool PixelSimdEnabled() {
    return g_PixelSimd;
}

// Each channel c of count pixels (read at bits 10, 5 and 0, five bits each) scaled to
// c x scale / 32, 16-bit arithmetic throughout, and packed back at bits 10, 5 and 0 (555) or
// 11, 6 and 0 (565). Scales per channel and pixel are 32 minus the darkness bytes.
void DarkenPixels(uint16_t* pixels, const uint8_t* darkRed, const uint8_t* darkGreen, const uint8_t* darkBlue,
                  int32_t count, bool as565);
// The same by one darkness for all.
void DarkenPixelsEvenly(uint16_t* pixels, uint16_t darkness, int32_t count, bool as565);
// The 555 packing with a scale per pixel (shaded texels).
void ScalePixels(uint16_t* pixels, const uint16_t* scales, int32_t count);
// A row of sloped land: pixel i takes the texel at ((v_i >> 12) << shift) + (u_i >> 12), shaded
// as ScalePixels does by 32 - (level_i >> 12), where each of u, v and level steps by its delta
// per pixel. The caller has made sure every index lies in the texture and every level in 0..31.
// The wide loop takes textures of up to 128 texels a side (shift 7).
void DrawTexelRow(uint16_t* pixels, const uint16_t* texels, int32_t shift, int64_t u, int64_t du, int64_t v,
                  int64_t dv, int64_t level, int64_t dlevel, int32_t count);
// pixels[i] &= mask.
void MaskPixels(uint16_t* pixels, uint16_t mask, int32_t count);

// How a light's intensity byte (signed, clamped to 0..31) becomes the amount it lightens by.
enum class LightAmount : uint8_t { Whole, Half, Table };
// The bytes past a run that ReduceByLight's wide loop may touch.
inline constexpr int32_t kLightRunSlack = 15;
// For each of planeCount planes, plane[i] = max(plane[i] - amount(intensities[i]), 0), i below
// count, where the amount is the clamped intensity, its half, or table[it]. Each plane must hold
// kLightRunSlack bytes past the run, which the wide loop reads and writes back unchanged; it
// reads readable intensities from the start (count or more), and past the run only when they
// reach its last vector. Inline, as the lighting pass calls it for every row of every light.
inline void ReduceByLight(uint8_t* const* planes, int32_t planeCount, const uint8_t* intensities,
                          int32_t count, int64_t readable, LightAmount kind, const uint8_t* table);

// Copies count pixels, the rows not overlapping (short art runs: no library call). Inline, as
// static art calls it for every run, with the wide loop chosen once for a whole image.
inline void CopyPixelsShort(uint16_t* __restrict destination, const uint16_t* __restrict source,
                            int32_t count, bool wide = PixelSimdEnabled());
// Copies the source pixels that are not 0, the rows not overlapping (the destination's other
// pixels are read and written back unchanged).
void CopyNonZeroPixels(uint16_t* __restrict destination, const uint16_t* __restrict source, int32_t count);

inline uint8_t LightAmountOf(uint8_t intensity, LightAmount kind, const uint8_t* table) {
    const auto l = static_cast<uint8_t>(std::clamp<int32_t>(static_cast<int8_t>(intensity), 0, 31));
    return kind == LightAmount::Whole  ? l
           : kind == LightAmount::Half ? static_cast<uint8_t>(l >> 1)
                                       : table[l];
}

#if defined(__SSE2__)
// The amounts of sixteen intensities, whole or halved.
inline __m128i LightAmountLanes(__m128i intensities, LightAmount kind) {
    // Signed bytes: the negative ones give 0, the others at most 31.
    const __m128i negative = _mm_cmplt_epi8(intensities, _mm_setzero_si128());
    __m128i a = _mm_min_epu8(_mm_andnot_si128(negative, intensities), _mm_set1_epi8(31));
    // Halved as 16-bit lanes: the bit that crosses into a byte from above is masked off.
    if (kind == LightAmount::Half) a = _mm_and_si128(_mm_srli_epi16(a, 1), _mm_set1_epi8(0x7F));
    return a;
}
#endif

inline void ReduceByLight(uint8_t* const* planes, int32_t planeCount, const uint8_t* intensities,
                          int32_t count, int64_t readable, LightAmount kind, const uint8_t* table) {
    int32_t j = 0;
#if defined(__SSE2__)
    // Most runs end inside a vector: its lanes past the run lighten by 0, so the run needs no
    // plain tail unless the intensities end with it.
    if (g_PixelSimd) {
        const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        for (; j < count; j += 16) {
            const int32_t left = count - j;
            __m128i a;
            if (kind == LightAmount::Table) {
                alignas(16) uint8_t amounts[16] = {};
                for (int32_t i = 0; i < std::min(left, 16); ++i)
                    amounts[i] = LightAmountOf(intensities[j + i], kind, table);
                a = _mm_load_si128(reinterpret_cast<const __m128i*>(amounts));
            } else {
                if (left < 16 && j + 16 > readable) break;
                a = LightAmountLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(intensities + j)),
                                     kind);
                if (left < 16)
                    a = _mm_and_si128(a, _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(left))));
            }
            for (int32_t k = 0; k < planeCount; ++k) {
                auto* at = reinterpret_cast<__m128i*>(planes[k] + j);
                _mm_storeu_si128(at, _mm_subs_epu8(_mm_loadu_si128(at), a));
            }
        }
    }
#endif
    for (; j < count; ++j) {
        const uint8_t a = LightAmountOf(intensities[j], kind, table);
        for (int32_t k = 0; k < planeCount; ++k)
            planes[k][j] = static_cast<uint8_t>(planes[k][j] > a ? planes[k][j] - a : 0);
    }
}

// Copies count pixels (one to two words' worth) as two words of type Word, the first at the start
// and the last ending at the end, overlapping between.
template <class Word>
inline void CopyTwoWords(uint16_t* __restrict destination, const uint16_t* __restrict source, int32_t count) {
    constexpr int32_t kPixels = sizeof(Word) / sizeof(uint16_t);
    Word first, last;
    std::memcpy(&first, source, sizeof(Word));
    std::memcpy(&last, source + count - kPixels, sizeof(Word));
    std::memcpy(destination, &first, sizeof(Word));
    std::memcpy(destination + count - kPixels, &last, sizeof(Word));
}

inline void CopyPixelsShort(uint16_t* __restrict destination, const uint16_t* __restrict source,
                            int32_t count, bool wide) {
#if defined(__SSE2__)
    if (wide) {
        // Whole vectors, then the last vector of the row again, overlapping what is copied: the
        // rows do not overlap, so writing a pixel twice writes the same value. Shorter rows take
        // two overlapping words of four or two pixels.
        if (count >= 8) {
            const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + count - 8));
            for (int32_t j = 0; j + 8 < count; j += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + j),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + j)));
                // GCC sees a copy in this loop and calls the library for it, which is what the
                // loop is here to avoid; the empty statement hides the counter from it.
                __asm__("" : "+r"(j));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + count - 8), last);
        } else if (count >= 4) {
            CopyTwoWords<uint64_t>(destination, source, count);
        } else if (count >= 2) {
            CopyTwoWords<uint32_t>(destination, source, count);
        } else if (count == 1) {
            destination[0] = source[0];
        }
        return;
    }
#endif
    for (int32_t j = 0; j < count; ++j)
        destination[j] = source[j];
}
