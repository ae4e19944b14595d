// Layer III from Huffman values to subband samples: requantisation, stereo
// processing, short-block reordering, alias reduction and the hybrid filter bank.
#include "audio/mpeg/mpeg_layer3_hybrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/mpeg/mpeg_decoder.h"
#include "audio/mpeg/mpeg_layer3_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr uint8_t kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

struct SLayer3Tables {
    float Pow43[kPow43Size];
    float Gain2[64];
    float IntensityRatio[16];
    float LsfIntensity[2][32];
    float Cs[8], Ca[8];
    // Cosines of the 36-point IMDCT for its 18 distinct outputs (0..8, 18..26),
    // [k][j], padded to 20, and the windows of the block types.
    alignas(16) float Half[18][20];
    float Window[4][36];
    // Window x cosine of the 12-point IMDCT, [k][i].
    float Short[6][12];
    // Short-block reordering per band table row: output line -> input line.
    int16_t Reorder[6][576];

    SLayer3Tables() {
        for (int32_t x = 0; x < kPow43Size; ++x)
            Pow43[x] = static_cast<float>(std::pow(double(x), 4.0 / 3.0));
        for (int32_t n = 0; n < 64; ++n)
            Gain2[n] = static_cast<float>(std::pow(2.0, -n / 2.0));
        for (int32_t p = 0; p < 16; ++p)
            IntensityRatio[p] = p == 6 ? 1.0e11f : static_cast<float>(std::tan(p * kPi / 12.0));
        for (int32_t k = 0; k < 32; ++k) {
            LsfIntensity[0][k] = static_cast<float>(std::pow(2.0, -0.25 * k));
            LsfIntensity[1][k] = static_cast<float>(std::pow(2.0, -0.5 * k));
        }
        const double ci[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        for (int32_t i = 0; i < 8; ++i) {
            const double s = std::sqrt(1.0 + ci[i] * ci[i]);
            Cs[i] = static_cast<float>(1.0 / s);
            Ca[i] = static_cast<float>(ci[i] / s);
        }
        double window[4][36];
        for (int32_t i = 0; i < 36; ++i) {
            const double longWin = std::sin(kPi / 36.0 * (i + 0.5));
            window[0][i] = longWin;
            window[1][i] = i < 18   ? longWin
                           : i < 24 ? 1.0
                           : i < 30 ? std::sin(kPi / 12.0 * (i - 18 + 0.5))
                                    : 0.0;
            window[3][i] = i < 6    ? 0.0
                           : i < 12 ? std::sin(kPi / 12.0 * (i - 6 + 0.5))
                           : i < 18 ? 1.0
                                    : longWin;
            window[2][i] = 0.0;
        }
        for (int32_t k = 0; k < 18; ++k) {
            for (int32_t j = 0; j < 20; ++j) {
                const int32_t i = j < 9 ? j : j + 9;
                Half[k][j] =
                    j < 18 ? static_cast<float>(std::cos(kPi / 72.0 * (2 * i + 1 + 18) * (2 * k + 1))) : 0.0f;
            }
        }
        for (int32_t b = 0; b < 4; ++b)
            for (int32_t i = 0; i < 36; ++i)
                Window[b][i] = static_cast<float>(window[b][i]);
        for (int32_t k = 0; k < 6; ++k)
            for (int32_t i = 0; i < 12; ++i)
                Short[k][i] = static_cast<float>(std::sin(kPi / 12.0 * (i + 0.5)) *
                                                 std::cos(kPi / 24.0 * (2 * i + 1 + 6) * (2 * k + 1)));
        for (int32_t row = 0; row < 6; ++row) {
            const int16_t* s = kShortBands[row];
            for (int32_t b = 0; b < 13; ++b) {
                const int32_t width = s[b + 1] - s[b];
                for (int32_t w = 0; w < 3; ++w)
                    for (int32_t j = 0; j < width; ++j)
                        Reorder[row][3 * s[b] + 3 * j + w] = static_cast<int16_t>(3 * s[b] + w * width + j);
            }
        }
    }
};

const SLayer3Tables& Tables() {
    static const SLayer3Tables s_Tables;
    return s_Tables;
}

const SLayer3Tables& s_Init = Tables();

// Division of a line into subband and time slot for the stereo search.
inline int32_t SubbandOf(int32_t line) {
    return line / 18;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Requantize's lines eight at a time, by table gathers: the same products and
// sign flips as the plain loop. Returns the first line left to it.
__attribute__((target("avx2"))) int32_t RequantizeAvx2(const int32_t* values, float* xr, int32_t start,
                                                       int32_t stop, const float* pow43, float factor) {
    const __m256 scale = _mm256_set1_ps(factor);
    const __m256i signBit = _mm256_set1_epi32(static_cast<int32_t>(0x80000000u));
    int32_t i = start;
    for (; i + 8 <= stop; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i));
        const __m256 m = _mm256_mul_ps(_mm256_i32gather_ps(pow43, _mm256_abs_epi32(v), 4), scale);
        const __m256i sign = _mm256_and_si256(v, signBit);
        _mm256_storeu_ps(xr + i, _mm256_xor_ps(m, _mm256_castsi256_ps(sign)));
    }
    return i;
}
#endif

// Whether a subband's 18 lines are all zero (of either sign).
inline bool SubbandSilent(const float* x) {
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    __m128 any = _mm_or_ps(_mm_cmpneq_ps(_mm_loadu_ps(x), zero), _mm_cmpneq_ps(_mm_loadu_ps(x + 4), zero));
    any = _mm_or_ps(
        any, _mm_or_ps(_mm_cmpneq_ps(_mm_loadu_ps(x + 8), zero), _mm_cmpneq_ps(_mm_loadu_ps(x + 12), zero)));
    return _mm_movemask_ps(any) == 0 && x[16] == 0.0f && x[17] == 0.0f;
#else
    for (int32_t t = 0; t < 18; ++t)
        if (x[t] != 0.0f) return false;
    return true;
#endif
}

} // namespace

float Pow43(int32_t x) {
    return Tables().Pow43[std::clamp(x, 0, kPow43Size - 1)];
}

void CMpegAudioDecoder::Requantize(float xr[576], int32_t channel, int32_t granule,
                                   const int32_t values[576]) {
    const SLayer3Tables& t = Tables();
    const SGranuleInfo& g = m_Granules[channel][granule];
    const SScaleFactors& sf = m_ScaleFactors[channel];
    const int32_t count = std::clamp<int32_t>(m_NonzeroCount[channel], 0, 576);
    const float gain = static_cast<float>(std::pow(2.0, (g.GlobalGain - 210) / 4.0));
    const int16_t* longBands = kLongBands[m_BandRow];
    const int16_t* shortBands = kShortBands[m_BandRow];
    const int32_t scale = g.ScalefacScale ? 2 : 1;
    const bool shortBlock = g.WindowSwitching && g.BlockType == 2;
    const int32_t longEnd = shortBlock ? (g.MixedBlock ? 36 : 0) : 576;
    // Lines [start, stop) take the global gain times one scale factor gain.
    auto apply = [&](int32_t start, int32_t stop, int32_t index) {
        const float factor = gain * t.Gain2[index < 63 ? index : 63];
        stop = stop < count ? stop : count;
        const float* pow43 = t.Pow43;
#if defined(__x86_64__) && defined(__GNUC__)
        if (g_UseAvx2 && stop - start >= 8) start = RequantizeAvx2(values, xr, start, stop, pow43, factor);
#endif
        // Huffman values never exceed 15 + 2^13 - 1, the last entry of the table.
        // Signs are random: applied without branches.
        for (int32_t i = start; i < stop; ++i) {
            const int32_t v = values[i];
            const int32_t sign = v >> 31;
            const float m = pow43[(v ^ sign) - sign] * factor;
            uint32_t bits;
            std::memcpy(&bits, &m, sizeof(bits));
            bits ^= static_cast<uint32_t>(sign) & 0x80000000u;
            std::memcpy(&xr[i], &bits, sizeof(bits));
        }
    };
    const int32_t longStop = longEnd < count ? longEnd : count;
    for (int32_t b = 0; b < 22 && longBands[b] < longStop; ++b) {
        const int32_t bandEnd = longBands[b + 1] < longEnd ? longBands[b + 1] : longEnd;
        apply(longBands[b], bandEnd, (sf.Long[b] + (g.Preflag ? kPretab[b] : 0)) * scale);
    }
    if (shortBlock) {
        for (int32_t b = g.MixedBlock ? 3 : 0; b < 13 && 3 * shortBands[b] < count; ++b) {
            const int32_t width = shortBands[b + 1] - shortBands[b];
            for (int32_t w = 0; w < 3; ++w) {
                const int32_t start = 3 * shortBands[b] + w * width;
                apply(start, start + width, 4 * g.SubblockGain[w] + sf.Short[w][b] * scale);
            }
        }
    }
    for (int32_t i = count; i < 576; ++i)
        xr[i] = 0.0f;
}

void LsfIntensityFactors(int32_t position, int32_t intensityScale, int32_t line, float k[2][576]) {
    const SLayer3Tables& t = Tables();
    const float* i0 = t.LsfIntensity[intensityScale & 1];
    if (position == 0) {
        k[0][line] = k[1][line] = 1.0f;
    } else if (position & 1) {
        k[0][line] = i0[std::min((position + 1) / 2, 31)];
        k[1][line] = 1.0f;
    } else {
        k[0][line] = 1.0f;
        k[1][line] = i0[std::min(position / 2, 31)];
    }
}

void CMpegAudioDecoder::ProcessStereo(int32_t granule, float lr[2][576], const float xr[2][576],
                                      float k[2][576]) {
    if (m_Channels == 1) {
        std::memcpy(lr[0], xr[0], sizeof(float) * 576);
        return;
    }
    const bool joint = m_Mode == 1;
    const bool ms = joint && (m_ModeExtension & 2);
    const bool is = joint && (m_ModeExtension & 1);
    if (!is) {
        if (ms) {
#if defined(__SSE2__)
            // Explicitly in vectors: the lines are independent, each computed as below.
            const __m128 half = _mm_set1_ps(0.70710677f);
            for (int32_t i = 0; i < 576; i += 4) {
                const __m128 a = _mm_loadu_ps(xr[0] + i), b = _mm_loadu_ps(xr[1] + i);
                _mm_storeu_ps(lr[0] + i, _mm_mul_ps(_mm_add_ps(a, b), half));
                _mm_storeu_ps(lr[1] + i, _mm_mul_ps(_mm_sub_ps(a, b), half));
            }
#else
            for (int32_t i = 0; i < 576; ++i) {
                const float a = xr[0][i], b = xr[1][i];
                lr[0][i] = (a + b) * 0.70710677f;
                lr[1][i] = (a - b) * 0.70710677f;
            }
#endif
        } else {
            std::memcpy(lr[0], xr[0], sizeof(float) * 576);
            std::memcpy(lr[1], xr[1], sizeof(float) * 576);
        }
        return;
    }

    // Every line starts without intensity coding. A band whose position is
    // the illegal one stays so: 7 in MPEG-1; in MPEG-2 the largest value of
    // the length its factor was read with, so 7 is a position at lengths 4
    // and 5, and a length of 0 (position 0 only) never codes intensity.
    constexpr uint8_t kNoIntensity = 0xFF;
    uint8_t position[576];
    std::memset(position, kNoIntensity, sizeof(position));
    const SGranuleInfo& g = m_Granules[1][granule];
    const SScaleFactors& sf = m_ScaleFactors[1];
    const bool lsf = m_Lsf != 0;
    auto longPosition = [&](int32_t b) {
        const int32_t pos = sf.Long[b];
        return static_cast<uint8_t>(pos == (lsf ? sf.IllegalLong[b] : 7) ? kNoIntensity : pos);
    };
    auto shortPosition = [&](int32_t w, int32_t b) {
        const int32_t pos = sf.Short[w][b];
        return static_cast<uint8_t>(pos == (lsf ? sf.IllegalShort[w][b] : 7) ? kNoIntensity : pos);
    };
    // The top band (long 21, short 12) carries no factor of its own: it
    // shares the band below's position while that band is intensity coded.
    // In MPEG-2, when the band below still holds right-channel lines, the top
    // band alone is intensity coded, at the default position 0 (both channels
    // take the left lines); sharing that band's unused factor would scale the
    // channels by a position no band of the granule has.
    auto topPosition = [&](bool belowHoldsLines, uint8_t below) {
        return static_cast<uint8_t>(lsf && belowHoldsLines ? 0 : below);
    };
    const int16_t* longBands = kLongBands[m_BandRow];
    const int16_t* shortBands = kShortBands[m_BandRow];
    const float* right = xr[1];
    if (g.WindowSwitching && g.BlockType == 2) {
        const int32_t lowest = g.MixedBlock ? 3 : 0;
        int32_t firstBand[3];
        for (int32_t w = 0; w < 3; ++w) {
            int32_t found = -1;
            for (int32_t b = 12; b >= lowest && found < 0; --b) {
                const int32_t width = shortBands[b + 1] - shortBands[b];
                const int32_t start = 3 * shortBands[b] + w * width;
                for (int32_t j = width - 1; j >= 0; --j) {
                    if (right[start + j] != 0.0f) {
                        found = b;
                        break;
                    }
                }
            }
            firstBand[w] = found < 0 ? lowest : found + 1;
            for (int32_t b = firstBand[w]; b < 13; ++b) {
                const int32_t width = shortBands[b + 1] - shortBands[b];
                const int32_t start = 3 * shortBands[b] + w * width;
                const uint8_t pos =
                    b < 12 ? shortPosition(w, b) : topPosition(firstBand[w] == 12, shortPosition(w, 11));
                for (int32_t j = 0; j < width; ++j)
                    position[start + j] = pos;
            }
        }
        if (g.MixedBlock && firstBand[0] <= 3 && firstBand[1] <= 3 && firstBand[2] <= 3) {
            int32_t highest = -1;
            for (int32_t i = 53; i >= 0; --i) {
                if (right[i] != 0.0f) {
                    highest = i;
                    break;
                }
            }
            for (int32_t b = 0; b < 22 && longBands[b] < 36; ++b) {
                if (longBands[b] <= highest) continue;
                const int32_t stop = std::min<int32_t>(longBands[b + 1], 36);
                const uint8_t pos = longPosition(b);
                for (int32_t i = longBands[b]; i < stop; ++i)
                    position[i] = pos;
            }
        }
    } else {
        int32_t highest = -1;
        for (int32_t i = 575; i >= 0; --i) {
            if (right[i] != 0.0f) {
                highest = i;
                break;
            }
        }
        for (int32_t b = 0; b < 22; ++b) {
            if (longBands[b] <= highest) continue;
            const uint8_t pos =
                b < 21 ? longPosition(b) : topPosition(longBands[20] <= highest, longPosition(20));
            for (int32_t i = longBands[b]; i < longBands[b + 1]; ++i)
                position[i] = pos;
        }
    }

    const SLayer3Tables& t = Tables();
    const int32_t intensityScale = g.ScalefacCompress & 1;
    for (int32_t i = 0; i < 576; ++i) {
        const float a = xr[0][i], b = xr[1][i];
        const int32_t pos = position[i];
        if (pos == kNoIntensity) {
            if (ms) {
                lr[0][i] = (a + b) * 0.70710677f;
                lr[1][i] = (a - b) * 0.70710677f;
            } else {
                lr[0][i] = a;
                lr[1][i] = b;
            }
        } else if (lsf) {
            LsfIntensityFactors(pos, intensityScale, i, k);
            lr[0][i] = a * k[0][i];
            lr[1][i] = a * k[1][i];
        } else {
            const float ratio = t.IntensityRatio[pos & 15];
            lr[1][i] = a / (1.0f + ratio);
            lr[0][i] = lr[1][i] * ratio;
        }
    }
}

void CMpegAudioDecoder::ReorderShortBlocks(const float src[576], int32_t channel, int32_t granule,
                                           float dst[576]) {
    const SGranuleInfo& g = m_Granules[channel][granule];
    if (!(g.WindowSwitching && g.BlockType == 2)) {
        if (dst != src) std::memcpy(dst, src, sizeof(float) * 576);
        return;
    }
    const int16_t* reorder = Tables().Reorder[m_BandRow];
    if (!g.MixedBlock) {
        for (int32_t i = 0; i < 576; ++i)
            dst[i] = src[reorder[i]];
        return;
    }
    std::memcpy(dst, src, sizeof(float) * 36);
    for (int32_t i = 36; i < 576; ++i)
        dst[i] = src[reorder[i]];
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// The butterflies of one subband boundary at a time, its eight pairs in the
// lanes: the same products and sums as the plain loop's.
__attribute__((target("avx2"))) void AntialiasAvx2(float x[576], int32_t boundaries, const float cs[8],
                                                   const float ca[8]) {
    const __m256 vcs = _mm256_loadu_ps(cs), vca = _mm256_loadu_ps(ca);
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    for (int32_t s = 0; s < boundaries; ++s) {
        float* lo = x + 18 * s + 10; // lo[7 - i] is the i-th line below the boundary
        float* hi = x + 18 * s + 18;
        const __m256 a = _mm256_permutevar8x32_ps(_mm256_loadu_ps(lo), reverse);
        const __m256 b = _mm256_loadu_ps(hi);
        const __m256 below = _mm256_sub_ps(_mm256_mul_ps(a, vcs), _mm256_mul_ps(b, vca));
        const __m256 above = _mm256_add_ps(_mm256_mul_ps(b, vcs), _mm256_mul_ps(a, vca));
        _mm256_storeu_ps(lo, _mm256_permutevar8x32_ps(below, reverse));
        _mm256_storeu_ps(hi, above);
    }
}

} // namespace
#endif

void CMpegAudioDecoder::Antialias(int32_t channel, int32_t granule, float x[576]) {
    const SGranuleInfo& g = m_Granules[channel][granule];
    int32_t boundaries = 31;
    if (g.WindowSwitching && g.BlockType == 2) {
        if (!g.MixedBlock) return;
        boundaries = 1;
    }
    const SLayer3Tables& t = Tables();
#if defined(__x86_64__) && defined(__GNUC__)
    if (g_UseAvx2) {
        AntialiasAvx2(x, boundaries, t.Cs, t.Ca);
        return;
    }
#endif
    for (int32_t s = 0; s < boundaries; ++s) {
        float* lo = x + 18 * s + 17;
        float* hi = x + 18 * s + 18;
        for (int32_t i = 0; i < 8; ++i) {
            const float a = lo[-i], b = hi[i];
            lo[-i] = a * t.Cs[i] - b * t.Ca[i];
            hi[i] = b * t.Cs[i] + a * t.Ca[i];
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// The sums of the long-block IMDCT eight lanes at a time: each lane adds the
// same products in the same order as the plain loop, so the bits agree. The
// plain loop skips zero inputs; here they add a zero product, which changes
// no sum (a sum starts at +0 and never becomes -0: no product of a line and a
// cosine underflows).
__attribute__((target("avx2"))) void ImdctSumsAvx2(const float in[18], const float (&half)[18][20],
                                                   float raw[20]) {
    __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
    __m128 c = _mm_setzero_ps();
#pragma GCC unroll 18
    for (int32_t k = 0; k < 18; ++k) {
        const __m256 v8 = _mm256_set1_ps(in[k]);
        a = _mm256_add_ps(a, _mm256_mul_ps(v8, _mm256_loadu_ps(half[k])));
        b = _mm256_add_ps(b, _mm256_mul_ps(v8, _mm256_loadu_ps(half[k] + 8)));
        c = _mm_add_ps(c, _mm_mul_ps(_mm256_castps256_ps128(v8), _mm_loadu_ps(half[k] + 16)));
    }
    _mm256_storeu_ps(raw, a);
    _mm256_storeu_ps(raw + 8, b);
    _mm_storeu_ps(raw + 16, c);
}

} // namespace
#endif

void Imdct(const float in[18], float out[36], int32_t blockType) {
    const SLayer3Tables& t = Tables();
    if (blockType != 2) {
        // The 36 outputs have 18 distinct magnitudes: x[17 - i] = -x[i] for
        // i = 0..8 and x[53 - i] = x[i] for i = 18..26.
        alignas(16) float raw[20] = {};
#if defined(__x86_64__) && defined(__GNUC__)
        if (g_UseAvx2) {
            ImdctSumsAvx2(in, t.Half, raw);
        } else
#endif
        {
            for (int32_t k = 0; k < 18; ++k) {
                const float v = in[k];
                if (v == 0.0f) continue;
                const float* row = t.Half[k];
                for (int32_t j = 0; j < 20; ++j)
                    raw[j] += v * row[j];
            }
        }
        const float* window = t.Window[blockType & 3];
        for (int32_t i = 0; i < 9; ++i) {
            out[i] = raw[i] * window[i];
            out[17 - i] = -raw[i] * window[17 - i];
            out[18 + i] = raw[9 + i] * window[18 + i];
            out[35 - i] = raw[9 + i] * window[35 - i];
        }
        return;
    }
    for (int32_t i = 0; i < 36; ++i)
        out[i] = 0.0f;
    for (int32_t w = 0; w < 3; ++w) {
        float y[12] = {};
        for (int32_t k = 0; k < 6; ++k) {
            const float v = in[3 * k + w];
            for (int32_t i = 0; i < 12; ++i)
                y[i] += v * t.Short[k][i];
        }
        for (int32_t i = 0; i < 12; ++i)
            out[6 + 6 * w + i] += y[i];
    }
}

void CMpegAudioDecoder::HybridSynthesis(int32_t channel, int32_t granule, float x[576]) {
    const SGranuleInfo& g = m_Granules[channel][granule];
    float* overlap = m_Overlap[channel];
    for (int32_t s = 0; s < 32; ++s) {
        const int32_t type = g.WindowSwitching && g.MixedBlock && s < 2 ? 0 : g.BlockType;
        if (SubbandSilent(x + 18 * s)) {
            // A silent subband only releases what the previous granule left.
            for (int32_t t = 0; t < 18; ++t) {
                x[18 * s + t] = overlap[18 * s + t];
                overlap[18 * s + t] = 0.0f;
            }
            continue;
        }
        float out[36];
        Imdct(x + 18 * s, out, type);
        float* line = x + 18 * s;
        float* kept = overlap + 18 * s;
        int32_t t = 0;
#if defined(__SSE2__)
        // Explicitly in vectors, so that no optimisation level leaves it to single lines.
#pragma GCC unroll 4
        for (; t < 16; t += 4) {
            _mm_storeu_ps(line + t, _mm_add_ps(_mm_loadu_ps(out + t), _mm_loadu_ps(kept + t)));
            _mm_storeu_ps(kept + t, _mm_loadu_ps(out + 18 + t));
        }
#endif
        for (; t < 18; ++t) {
            line[t] = out[t] + kept[t];
            kept[t] = out[18 + t];
        }
    }
    (void)SubbandOf;
}
