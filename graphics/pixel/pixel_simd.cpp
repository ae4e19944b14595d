#include "graphics/pixel/pixel_simd.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QM_PIXEL_SSE2 1
#else
#define QM_PIXEL_SSE2 0
#endif

bool g_PixelSimd = QM_PIXEL_SSE2 != 0;

namespace {

// ---- the plain loops -------------------------------------------------------------------------

inline uint16_t Scale(uint16_t pixel, int32_t shift, uint16_t scale) {
    const auto channel = static_cast<uint16_t>((pixel >> shift) & 31);
    return static_cast<uint16_t>(static_cast<uint16_t>(channel * scale) >> 5);
}

inline uint16_t Pack(uint16_t r, uint16_t g, uint16_t b, bool as565) {
    return as565 ? static_cast<uint16_t>(static_cast<uint16_t>(r << 11) | static_cast<uint16_t>(g << 6) | b)
                 : static_cast<uint16_t>(static_cast<uint16_t>(r << 10) | static_cast<uint16_t>(g << 5) | b);
}

void DarkenPlain(uint16_t* pixels, const uint8_t* dr, const uint8_t* dg, const uint8_t* db, int32_t count,
                 bool as565) {
    for (int32_t j = 0; j < count; ++j) {
        const uint16_t p = pixels[j];
        pixels[j] = Pack(Scale(p, 10, static_cast<uint16_t>(32 - dr[j])),
                         Scale(p, 5, static_cast<uint16_t>(32 - dg[j])),
                         Scale(p, 0, static_cast<uint16_t>(32 - db[j])), as565);
    }
}

void ScalePlain(uint16_t* pixels, const uint16_t* scales, int32_t count) {
    for (int32_t j = 0; j < count; ++j) {
        const uint16_t p = pixels[j], s = scales[j];
        pixels[j] = Pack(Scale(p, 10, s), Scale(p, 5, s), Scale(p, 0, s), false);
    }
}

#if QM_PIXEL_SSE2
// ---- SSE2: eight pixels or sixteen bytes at a time -----------------------------------------

inline __m128i ScaleLanes(__m128i pixels, int shift, __m128i scale) {
    const __m128i five = _mm_set1_epi16(31);
    const __m128i channel = _mm_and_si128(_mm_srli_epi16(pixels, shift), five);
    return _mm_srli_epi16(_mm_mullo_epi16(channel, scale), 5);
}

inline __m128i PackLanes(__m128i r, __m128i g, __m128i b, bool as565) {
    return as565 ? _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 6)), b)
                 : _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 10), _mm_slli_epi16(g, 5)), b);
}

// 32 - eight darkness bytes, as 16-bit lanes.
inline __m128i ScalesOf(const uint8_t* darkness) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(darkness));
    return _mm_sub_epi16(_mm_set1_epi16(32), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
}

inline __m128i Load(const uint16_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
inline void Store(uint16_t* at, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
}

int32_t DarkenSse2(uint16_t* pixels, const uint8_t* dr, const uint8_t* dg, const uint8_t* db, int32_t count,
                   bool as565) {
    int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m128i p = Load(pixels + j);
        Store(pixels + j, PackLanes(ScaleLanes(p, 10, ScalesOf(dr + j)), ScaleLanes(p, 5, ScalesOf(dg + j)),
                                    ScaleLanes(p, 0, ScalesOf(db + j)), as565));
    }
    return j;
}

int32_t DarkenEvenlySse2(uint16_t* pixels, uint16_t darkness, int32_t count, bool as565) {
    const __m128i scale = _mm_set1_epi16(static_cast<short>(32 - darkness));
    int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m128i p = Load(pixels + j);
        Store(pixels + j,
              PackLanes(ScaleLanes(p, 10, scale), ScaleLanes(p, 5, scale), ScaleLanes(p, 0, scale), as565));
    }
    return j;
}

int32_t ScaleSse2(uint16_t* pixels, const uint16_t* scales, int32_t count) {
    int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m128i p = Load(pixels + j), s = Load(scales + j);
        Store(pixels + j, PackLanes(ScaleLanes(p, 10, s), ScaleLanes(p, 5, s), ScaleLanes(p, 0, s), false));
    }
    return j;
}

// Shades eight 555 texels by their scales (1..32): each channel c becomes c x scale / 32. Red and
// green are taken in place, high in their lanes, and the high half of the product drops the
// fraction; blue has no room above it for the scale 32 and takes the low product instead.
inline __m128i ShadeTexels(__m128i texels, __m128i scales) {
    const __m128i red =
        _mm_mulhi_epu16(_mm_and_si128(texels, _mm_set1_epi16(0x7C00)), _mm_slli_epi16(scales, 1));
    const __m128i green =
        _mm_mulhi_epu16(_mm_and_si128(texels, _mm_set1_epi16(0x03E0)), _mm_slli_epi16(scales, 6));
    const __m128i blue =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(texels, _mm_set1_epi16(31)), scales), 5);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 10), _mm_slli_epi16(green, 5)), blue);
}

// Eight texels at a time, the last group of a row too: the indices and levels in 32-bit lanes,
// the texels fetched one by one (SSE2 has no gather) and shaded in 16-bit lanes. Most rows of a
// land triangle are shorter than 24 pixels, so the last group is no plain tail: its lanes past
// the row fetch texel 0, which always exists, and only the row's pixels are stored.
void TexelRowSse2(uint16_t* pixels, const uint16_t* texels, int32_t shift, int64_t u, int64_t du, int64_t v,
                  int64_t dv, int64_t level, int64_t dlevel, int32_t count) {
    const auto lanes = [](int64_t start, int64_t step) {
        return _mm_setr_epi32(static_cast<int32_t>(start), static_cast<int32_t>(start + step),
                              static_cast<int32_t>(start + 2 * step), static_cast<int32_t>(start + 3 * step));
    };
    __m128i us = lanes(u, du), vs = lanes(v, dv), ls = lanes(level, dlevel);
    const __m128i u4 = _mm_set1_epi32(static_cast<int32_t>(4 * du)),
                  v4 = _mm_set1_epi32(static_cast<int32_t>(4 * dv)),
                  l4 = _mm_set1_epi32(static_cast<int32_t>(4 * dlevel));
    const __m128i shiftBy = _mm_cvtsi32_si128(shift), thirtyTwo = _mm_set1_epi32(32);
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t j = 0; j < count; j += 8) {
        const int32_t left = count - j;
        __m128i index[2], scale[2];
        const auto step = [&](__m128i& i, __m128i& sc) {
            i = _mm_add_epi32(_mm_sll_epi32(_mm_srai_epi32(vs, 12), shiftBy), _mm_srai_epi32(us, 12));
            sc = _mm_sub_epi32(thirtyTwo, _mm_srai_epi32(ls, 12));
            us = _mm_add_epi32(us, u4);
            vs = _mm_add_epi32(vs, v4);
            ls = _mm_add_epi32(ls, l4);
        };
        step(index[0], scale[0]);
        step(index[1], scale[1]);
        // The texture has at most 128 x 128 texels (shift 7): the row's indices fit 16-bit lanes,
        // from which they are taken straight into address registers. Lanes past the row may hold any index:
        // they fetch texel 0.
        __m128i at = _mm_packs_epi32(index[0], index[1]);
        if (left < 8) at = _mm_and_si128(at, _mm_cmplt_epi16(lane, _mm_set1_epi16(static_cast<short>(left))));
        __m128i p = _mm_cvtsi32_si128(texels[_mm_extract_epi16(at, 0)]);
        p = _mm_insert_epi16(p, texels[_mm_extract_epi16(at, 1)], 1);
        p = _mm_insert_epi16(p, texels[_mm_extract_epi16(at, 2)], 2);
        p = _mm_insert_epi16(p, texels[_mm_extract_epi16(at, 3)], 3);
        p = _mm_insert_epi16(p, texels[_mm_extract_epi16(at, 4)], 4);
        p = _mm_insert_epi16(p, texels[_mm_extract_epi16(at, 5)], 5);
        p = _mm_insert_epi16(p, texels[_mm_extract_epi16(at, 6)], 6);
        p = _mm_insert_epi16(p, texels[_mm_extract_epi16(at, 7)], 7);
        // The scales are 1..32 in the row's lanes (and may be anything past it): packing with
        // signed saturation keeps the row's.
        const __m128i shaded = ShadeTexels(p, _mm_packs_epi32(scale[0], scale[1]));
        if (left >= 8) {
            Store(pixels + j, shaded);
            continue;
        }
        alignas(16) uint16_t out[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(out), shaded);
        int32_t i = 0;
        if (left & 4) {
            std::memcpy(pixels + j, out, 8);
            i = 4;
        }
        if (left & 2) {
            std::memcpy(pixels + j + i, out + i, 4);
            i += 2;
        }
        if (left & 1) pixels[j + i] = out[i];
    }
}

int32_t MaskSse2(uint16_t* pixels, uint16_t mask, int32_t count) {
    const __m128i m = _mm_set1_epi16(static_cast<short>(mask));
    int32_t j = 0;
    for (; j + 8 <= count; j += 8)
        Store(pixels + j, _mm_and_si128(Load(pixels + j), m));
    return j;
}

int32_t CopyNonZeroSse2(uint16_t* destination, const uint16_t* source, int32_t count) {
    int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m128i s = Load(source + j), d = Load(destination + j);
        const __m128i keep = _mm_cmpeq_epi16(s, _mm_setzero_si128());
        Store(destination + j, _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s)));
    }
    return j;
}

#endif

} // namespace

bool PixelSimdAvailable() {
    return QM_PIXEL_SSE2 != 0;
}

void SetPixelSimd(bool on) {
    g_PixelSimd = on && PixelSimdAvailable();
}

// Each routine runs its wide loop over whole vectors and the plain loop over what is left.
void DarkenPixels(uint16_t* pixels, const uint8_t* darkRed, const uint8_t* darkGreen, const uint8_t* darkBlue,
                  int32_t count, bool as565) {
    int32_t done = 0;
#if QM_PIXEL_SSE2
    if (g_PixelSimd) done = DarkenSse2(pixels, darkRed, darkGreen, darkBlue, count, as565);
#endif
    DarkenPlain(pixels + done, darkRed + done, darkGreen + done, darkBlue + done, count - done, as565);
}

void DarkenPixelsEvenly(uint16_t* pixels, uint16_t darkness, int32_t count, bool as565) {
    int32_t done = 0;
#if QM_PIXEL_SSE2
    if (g_PixelSimd) done = DarkenEvenlySse2(pixels, darkness, count, as565);
#endif
    const auto scale = static_cast<uint16_t>(32 - darkness);
    for (int32_t j = done; j < count; ++j) {
        const uint16_t p = pixels[j];
        pixels[j] = Pack(Scale(p, 10, scale), Scale(p, 5, scale), Scale(p, 0, scale), as565);
    }
}

void ScalePixels(uint16_t* pixels, const uint16_t* scales, int32_t count) {
    int32_t done = 0;
#if QM_PIXEL_SSE2
    if (g_PixelSimd) done = ScaleSse2(pixels, scales, count);
#endif
    ScalePlain(pixels + done, scales + done, count - done);
}

void DrawTexelRow(uint16_t* pixels, const uint16_t* texels, int32_t shift, int64_t u, int64_t du, int64_t v,
                  int64_t dv, int64_t level, int64_t dlevel, int32_t count) {
#if QM_PIXEL_SSE2
    if (g_PixelSimd && shift <= 7) {
        TexelRowSse2(pixels, texels, shift, u, du, v, dv, level, dlevel, count);
        return;
    }
#endif
    for (int32_t j = 0; j < count; ++j, u += du, v += dv, level += dlevel) {
        const uint16_t texel = texels[((v >> 12) << shift) + (u >> 12)];
        const auto scale = static_cast<uint16_t>(32 - (level >> 12));
        pixels[j] = Pack(Scale(texel, 10, scale), Scale(texel, 5, scale), Scale(texel, 0, scale), false);
    }
}

void MaskPixels(uint16_t* pixels, uint16_t mask, int32_t count) {
    int32_t done = 0;
#if QM_PIXEL_SSE2
    if (g_PixelSimd) done = MaskSse2(pixels, mask, count);
#endif
    for (int32_t j = done; j < count; ++j)
        pixels[j] &= mask;
}

void CopyNonZeroPixels(uint16_t* __restrict destination, const uint16_t* __restrict source, int32_t count) {
    int32_t done = 0;
#if QM_PIXEL_SSE2
    if (g_PixelSimd) done = CopyNonZeroSse2(destination, source, count);
#endif
    for (int32_t j = done; j < count; ++j)
        if (source[j]) destination[j] = source[j];
}
