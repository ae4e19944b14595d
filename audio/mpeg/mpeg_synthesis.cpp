// Polyphase synthesis: each block of 32 subband samples per channel becomes 32
// PCM samples per channel. The float form serves Layers I and II (and Layer III
// when the fixed form is switched off); the fixed form works on Q14 values with
// 16-bit history; its matrixing and its output saturate, so loud blocks clip.
//
// History layout: per channel two banks of 18 rows x 16 ring columns. A block
// stores A = y[16 - r] (rows 0..16) and B = y[16 + r] (rows 0..15) of its DCT
// values in alternate banks, so that the windowing reads one bank whose row r,
// taken from column (p | 1) on, holds the values of the last 16 blocks by age.
//
// The short loops over vector registers are unrolled on purpose (the pragmas),
// so that every optimisation level keeps their values in registers.
#include "audio/mpeg/mpeg_synthesis.h"

#include <cmath>
#include <cstring>

#include "audio/mpeg/mpeg_decoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// AVX2 forms of the fixed-point matrixing and windowing, compiled for AVX2
// alone and chosen at run time (g_UseAvx2). Their sums are the same 32-bit
// sums of the same products as the SSE2 forms', taken eight at a time.
#define QM_MPEG_AVX2 1
#define QM_AVX2 __attribute__((target("avx2")))
#endif

const int32_t kSynthesisWindow[257] = {
    0,
    -1,
    -1,
    -1,
    -1,
    -1,
    -1,
    -2,
    -2,
    -2,
    -2,
    -3,
    -3,
    -4,
    -4,
    -5,
    -5,
    -6,
    -7,
    -7,
    -8,
    -9,
    -10,
    -11,
    -13,
    -14,
    -16,
    -17,
    -19,
    -21,
    -24,
    -26,
    -29,
    -31,
    -35,
    -38,
    -41,
    -45,
    -49,
    -53,
    -58,
    -63,
    -68,
    -73,
    -79,
    -85,
    -91,
    -97,
    -104,
    -111,
    -117,
    -125,
    -132,
    -139,
    -147,
    -154,
    -161,
    -169,
    -176,
    -183,
    -190,
    -196,
    -202,
    -208,
    // 64..127 (sign flipped)
    -213,
    -218,
    -222,
    -225,
    -227,
    -228,
    -228,
    -227,
    -224,
    -221,
    -215,
    -208,
    -200,
    -189,
    -177,
    -163,
    -146,
    -127,
    -106,
    -83,
    -57,
    -29,
    2,
    36,
    72,
    111,
    153,
    197,
    244,
    294,
    347,
    401,
    459,
    519,
    581,
    645,
    711,
    779,
    848,
    919,
    991,
    1064,
    1137,
    1210,
    1283,
    1356,
    1428,
    1498,
    1567,
    1634,
    1698,
    1759,
    1817,
    1870,
    1919,
    1962,
    2001,
    2032,
    2057,
    2075,
    2085,
    2087,
    2080,
    2063,
    // 128..191
    2037,
    2000,
    1952,
    1893,
    1822,
    1739,
    1644,
    1535,
    1414,
    1280,
    1131,
    970,
    794,
    605,
    402,
    185,
    -45,
    -288,
    -545,
    -814,
    -1095,
    -1388,
    -1692,
    -2006,
    -2330,
    -2663,
    -3004,
    -3351,
    -3705,
    -4063,
    -4425,
    -4788,
    -5153,
    -5517,
    -5879,
    -6237,
    -6589,
    -6935,
    -7271,
    -7597,
    -7910,
    -8209,
    -8491,
    -8755,
    -8998,
    -9219,
    -9416,
    -9585,
    -9727,
    -9838,
    -9916,
    -9959,
    -9966,
    -9935,
    -9863,
    -9750,
    -9592,
    -9389,
    -9139,
    -8840,
    -8492,
    -8092,
    -7640,
    -7134,
    // 192..255 (sign flipped)
    -6574,
    -5959,
    -5288,
    -4561,
    -3776,
    -2935,
    -2037,
    -1082,
    -70,
    998,
    2122,
    3300,
    4533,
    5818,
    7154,
    8540,
    9975,
    11455,
    12980,
    14548,
    16155,
    17799,
    19478,
    21189,
    22929,
    24694,
    26482,
    28289,
    30112,
    31947,
    33791,
    35640,
    37489,
    39336,
    41176,
    43006,
    44821,
    46617,
    48390,
    50137,
    51853,
    53534,
    55178,
    56778,
    58333,
    59838,
    61289,
    62684,
    64019,
    65290,
    66494,
    67629,
    68692,
    69679,
    70590,
    71420,
    72169,
    72835,
    73415,
    73908,
    74313,
    74630,
    74856,
    74992,
    // 256
    75038,
};

double SynthesisWindowValue(int32_t i) {
    const int32_t sign = ((i >> 6) & 1) ? -1 : 1;
    const int32_t w = i <= 256 ? kSynthesisWindow[i] : kSynthesisWindow[512 - i];
    return sign * w / 65536.0;
}

namespace {

int32_t WindowQ14(int32_t i) {
    // Integer part toward zero of 16384 x D: the integer window divided by 4.
    const int32_t sign = ((i >> 6) & 1) ? -1 : 1;
    const int32_t w = i <= 256 ? kSynthesisWindow[i] : kSynthesisWindow[512 - i];
    return (sign * w) / 4;
}

// 1 / (2 cos((2k + 1) pi / 2N)) for the butterflies of the float DCT, N = 32, 16, 8, 4, 2.
struct SDctFactors {
    float F32[16], F16[8], F8[4], F4[2], F2[1];
    SDctFactors() {
        const double pi = 3.14159265358979323846;
        auto fill = [&](float* f, int n) {
            for (int k = 0; k < n / 2; ++k)
                f[k] = static_cast<float>(1.0 / (2.0 * std::cos((2 * k + 1) * pi / (2.0 * n))));
        };
        fill(F32, 32);
        fill(F16, 16);
        fill(F8, 8);
        fill(F4, 4);
        fill(F2, 2);
    }
};
const SDctFactors s_Dct;

const float* DctFactors(int n) {
    switch (n) {
    case 32:
        return s_Dct.F32;
    case 16:
        return s_Dct.F16;
    case 8:
        return s_Dct.F8;
    case 4:
        return s_Dct.F4;
    default:
        return s_Dct.F2;
    }
}

// y[m] = sum x[k] cos(m (2k + 1) pi / 2N), by successive halving.
template <int N> void DctFloat(const float* x, float* y) {
    if constexpr (N == 1) {
        y[0] = x[0];
    } else {
        float a[N / 2], b[N / 2], ya[N / 2], yb[N / 2];
        const float* f = DctFactors(N);
#pragma GCC unroll 16
        for (int k = 0; k < N / 2; ++k) {
            a[k] = x[k] + x[N - 1 - k];
            b[k] = (x[k] - x[N - 1 - k]) * f[k];
        }
        DctFloat<N / 2>(a, ya);
        DctFloat<N / 2>(b, yb);
#pragma GCC unroll 16
        for (int m = 0; m < N / 2; ++m) {
            y[2 * m] = ya[m];
            y[2 * m + 1] = m + 1 < N / 2 ? yb[m] + yb[m + 1] : yb[m];
        }
    }
}

// Stores a block's DCT values at ring position p: A = y[16 - r] and
// B = y[16 + r] in alternate banks (see the layout note at the top).
template <typename T> void StoreDct(T (&history)[2][18][16], const T y[32], int32_t p) {
    const int32_t bankA = p & 1, columnA = (p & 1) ? ((p + 1) & 15) : p;
    const int32_t bankB = 1 - (p & 1), columnB = (p & 1) ? p : p + 1;
#pragma GCC unroll 16
    for (int32_t r = 0; r <= 16; ++r)
        history[bankA][r][columnA] = y[16 - r];
#pragma GCC unroll 16
    for (int32_t r = 0; r < 16; ++r)
        history[bankB][r][columnB] = y[16 + r];
}

// Bank row read by output n.
inline int32_t RowOf(int32_t n) {
    return n <= 16 ? n : 32 - n;
}

} // namespace

// Q14(cos((2i + 1)(2k + 1) pi / 64)) and Q14(cos(i (2k + 1) pi / 32)).
const int16_t kFixedCosOdd[16][16] = {
    {16364, 16207, 15893, 15426, 14811, 14053, 13160, 12140, 11003, 9760, 8423, 7005, 5520, 3981, 2404, 804},
    {16207, 14811, 12140, 8423, 3981, -803, -5519, -9759, -13159, -15425, -16363, -15892, -14052, -11002,
     -7004, -2403},
    {15893, 12140, 5520, -2403, -9759, -14810, -16363, -14052, -8422, -803, 7005, 13160, 16207, 15426, 11003,
     3981},
    {15426, 8423, -2403, -12139, -16363, -13159, -3980, 7005, 14811, 15893, 9760, -803, -11002, -16206,
     -14052, -5519},
    {14811, 3981, -9759, -16363, -11002, 2404, 14053, 15426, 5520, -8422, -16206, -12139, 804, 13160, 15893,
     7005},
    {14053, -803, -14810, -13159, 2404, 15426, 12140, -3980, -15892, -11002, 5520, 16207, 9760, -7004, -16363,
     -8422},
    {13160, -5519, -16363, -3980, 14053, 12140, -7004, -16206, -2403, 14811, 11003, -8422, -15892, -803,
     15426, 9760},
    {12140, -9759, -14052, 7005, 15426, -3980, -16206, 804, 16364, 2404, -15892, -5519, 14811, 8423, -13159,
     -11002},
    {11003, -13159, -8422, 14811, 5520, -15892, -2403, 16364, -803, -16206, 3981, 15426, -7004, -14052, 9760,
     12140},
    {9760, -15425, -803, 15893, -8422, -11002, 14811, 2404, -16206, 7005, 12140, -14052, -3980, 16364, -5519,
     -13159},
    {8423, -16363, 7005, 9760, -16206, 5520, 11003, -15892, 3981, 12140, -15425, 2404, 13160, -14810, 804,
     14053},
    {7005, -15892, 13160, -803, -12139, 16207, -8422, -5519, 15426, -14052, 2404, 11003, -16363, 9760, 3981,
     -14810},
    {5520, -14052, 16207, -11002, 804, 9760, -15892, 14811, -7004, -3980, 13160, -16363, 12140, -2403, -8422,
     15426},
    {3981, -11002, 15426, -16206, 13160, -7004, -803, 8423, -14052, 16364, -14810, 9760, -2403, -5519, 12140,
     -15892},
    {2404, -7004, 11003, -14052, 15893, -16363, 15426, -13159, 9760, -5519, 804, 3981, -8422, 12140, -14810,
     16207},
    {804, -2403, 3981, -5519, 7005, -8422, 9760, -11002, 12140, -13159, 14053, -14810, 15426, -15892, 16207,
     -16363},
};

const int16_t kFixedCosEven[16][16] = {
    {16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384,
     16384},
    {16305, 15679, 14449, 12665, 10394, 7723, 4756, 1606, -1605, -4755, -7722, -10393, -12664, -14448, -15678,
     -16304},
    {16069, 13623, 9102, 3196, -3195, -9101, -13622, -16068, -16068, -13622, -9101, -3195, 3196, 9102, 13623,
     16069},
    {15679, 10394, 1606, -7722, -14448, -16304, -12664, -4755, 4756, 12665, 16305, 14449, 7723, -1605, -10393,
     -15678},
    {15137, 6270, -6269, -15136, -15136, -6269, 6270, 15137, 15137, 6270, -6269, -15136, -15136, -6269, 6270,
     15137},
    {14449, 1606, -12664, -15678, -4755, 10394, 16305, 7723, -7722, -16304, -10393, 4756, 15679, 12665, -1605,
     -14448},
    {13623, -3195, -16068, -9101, 9102, 16069, 3196, -13622, -13622, 3196, 16069, 9102, -9101, -16068, -3195,
     13623},
    {12665, -7722, -15678, 1606, 16305, 4756, -14448, -10393, 10394, 14449, -4755, -16304, -1605, 15679, 7723,
     -12664},
    {11585, -11584, -11584, 11585, 11585, -11584, -11584, 11585, 11585, -11584, -11584, 11585, 11585, -11584,
     -11584, 11585},
    {10394, -14448, -4755, 16305, -1605, -15678, 7723, 12665, -12664, -7722, 15679, 1606, -16304, 4756, 14449,
     -10393},
    {9102, -16068, 3196, 13623, -13622, -3195, 16069, -9101, -9101, 16069, -3195, -13622, 13623, 3196, -16068,
     9102},
    {7723, -16304, 10394, 4756, -15678, 12665, 1606, -14448, 14449, -1605, -12664, 15679, -4755, -10393,
     16305, -7722},
    {6270, -15136, 15137, -6269, -6269, 15137, -15136, 6270, 6270, -15136, 15137, -6269, -6269, 15137, -15136,
     6270},
    {4756, -12664, 16305, -14448, 7723, 1606, -10393, 15679, -15678, 10394, -1605, -7722, 14449, -16304,
     12665, -4755},
    {3196, -9101, 13623, -16068, 16069, -13622, 9102, -3195, -3195, 9102, -13622, 16069, -16068, 13623, -9101,
     3196},
    {1606, -4755, 7723, -10393, 12665, -14448, 15679, -16304, 16305, -15678, 14449, -12664, 10394, -7722,
     4756, -1605},
};

int16_t g_FixedWindow[32][32];
float g_FloatWindow[32][32];

void BuildFixedWindow() {
    // Coefficient of output n for the block of age a: even ages meet V[n] of
    // their block, odd ages V[32 + n]; the signs of V's construction are folded in.
    for (int32_t n = 0; n < 32; ++n) {
        for (int32_t a = 0; a < 16; ++a) {
            const int32_t j = a >> 1;
            int32_t index, sign;
            if ((a & 1) == 0) {
                index = 64 * j + n;
                sign = n < 16 ? 1 : (n == 16 ? 0 : -1);
            } else {
                index = 64 * j + 32 + n;
                sign = -1;
            }
            const int16_t q = static_cast<int16_t>(sign * WindowQ14(index));
            const float f = static_cast<float>(sign * SynthesisWindowValue(index) * 32768.0);
            g_FixedWindow[n][a] = g_FixedWindow[n][a + 16] = q;
            g_FloatWindow[n][a] = g_FloatWindow[n][a + 16] = f;
        }
    }
}

void BuildFixedWindowTables() {
    BuildFixedWindow();
}

bool ProcessorHasAvx2() {
#if defined(QM_MPEG_AVX2)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void ClipSample(int16_t* out, float x) {
    if (!(x == x)) {
        *out = 0;
    } else if (x >= 32767.0f) {
        *out = 32767;
    } else if (x <= -32768.0f) {
        *out = -32768;
    } else {
        *out = static_cast<int16_t>(static_cast<int32_t>(x));
    }
}

int16_t RoundSample(float x) {
    if (!(x == x)) return 0;
    if (x >= 32767.0f) return 32767;
    if (x <= -32768.0f) return -32768;
    return static_cast<int16_t>(static_cast<int32_t>(std::nearbyint(x)));
}

#if defined(__SSE2__)
namespace {

// The same butterflies as DctFloat, on four independent transforms at once
// (one per lane): every lane takes the scalar steps, so the bits agree.
template <int N> inline void DctLanes(const __m128* x, __m128* y) {
    if constexpr (N == 1) {
        y[0] = x[0];
    } else {
        __m128 a[N / 2], b[N / 2], ya[N / 2], yb[N / 2];
        const float* f = DctFactors(N);
#pragma GCC unroll 16
        for (int k = 0; k < N / 2; ++k) {
            a[k] = _mm_add_ps(x[k], x[N - 1 - k]);
            b[k] = _mm_mul_ps(_mm_sub_ps(x[k], x[N - 1 - k]), _mm_set1_ps(f[k]));
        }
        DctLanes<N / 2>(a, ya);
        DctLanes<N / 2>(b, yb);
#pragma GCC unroll 16
        for (int m = 0; m < N / 2; ++m) {
            y[2 * m] = ya[m];
            y[2 * m + 1] = m + 1 < N / 2 ? _mm_add_ps(yb[m], yb[m + 1]) : yb[m];
        }
    }
}

inline __m128 Reverse4(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

// DctFloat<32>: the first two butterfly stages on the vector of lines, the
// four 8-point transforms that remain side by side in the lanes, and the
// recombination of the two upper stages.
void Dct32Sse(const float x[32], float y[32]) {
    alignas(16) float s1[32]; // a in 0..15, b in 16..31
#pragma GCC unroll 16
    for (int k = 0; k < 16; k += 4) {
        const __m128 lo = _mm_loadu_ps(x + k), hi = Reverse4(_mm_loadu_ps(x + 28 - k));
        _mm_store_ps(s1 + k, _mm_add_ps(lo, hi));
        _mm_store_ps(s1 + 16 + k, _mm_mul_ps(_mm_sub_ps(lo, hi), _mm_loadu_ps(s_Dct.F32 + k)));
    }
    // Per 16-point transform q: its a and b, transforms 2q and 2q + 1 of eight points.
    alignas(16) float s2[4][8];
    const __m128 f16lo = _mm_loadu_ps(s_Dct.F16), f16hi = _mm_loadu_ps(s_Dct.F16 + 4);
#pragma GCC unroll 16
    for (int q = 0; q < 2; ++q) {
        const float* p = s1 + 16 * q;
        const __m128 p0 = _mm_load_ps(p), p1 = _mm_load_ps(p + 4);
        const __m128 r0 = Reverse4(_mm_load_ps(p + 12)), r1 = Reverse4(_mm_load_ps(p + 8));
        _mm_store_ps(s2[2 * q], _mm_add_ps(p0, r0));
        _mm_store_ps(s2[2 * q] + 4, _mm_add_ps(p1, r1));
        _mm_store_ps(s2[2 * q + 1], _mm_mul_ps(_mm_sub_ps(p0, r0), f16lo));
        _mm_store_ps(s2[2 * q + 1] + 4, _mm_mul_ps(_mm_sub_ps(p1, r1), f16hi));
    }
    __m128 in[8], out[8];
#pragma GCC unroll 16
    for (int h = 0; h < 2; ++h) {
        in[4 * h] = _mm_load_ps(s2[0] + 4 * h);
        in[4 * h + 1] = _mm_load_ps(s2[1] + 4 * h);
        in[4 * h + 2] = _mm_load_ps(s2[2] + 4 * h);
        in[4 * h + 3] = _mm_load_ps(s2[3] + 4 * h);
        _MM_TRANSPOSE4_PS(in[4 * h], in[4 * h + 1], in[4 * h + 2], in[4 * h + 3]);
    }
    DctLanes<8>(in, out);
    // The 16-point recombination in the lanes: the b transforms (lanes 1 and
    // 3) add each value to the next one, the a transforms keep theirs.
    const __m128 odd = _mm_castsi128_ps(_mm_set_epi32(-1, 0, -1, 0));
#pragma GCC unroll 16
    for (int m = 0; m < 7; ++m) {
        const __m128 next = _mm_add_ps(out[m], out[m + 1]);
        out[m] = _mm_or_ps(_mm_and_ps(odd, next), _mm_andnot_ps(odd, out[m]));
    }
    // Back to one transform per register: w[t][h] holds values 4h..4h + 3 of transform t.
    __m128 w[4][2];
#pragma GCC unroll 16
    for (int h = 0; h < 2; ++h) {
        _MM_TRANSPOSE4_PS(out[4 * h], out[4 * h + 1], out[4 * h + 2], out[4 * h + 3]);
#pragma GCC unroll 16
        for (int t = 0; t < 4; ++t)
            w[t][h] = out[4 * h + t];
    }
    // The two 16-point results interleave their a and b values.
    alignas(16) float y16[2][20];
    y16[1][16] = 0.0f;
#pragma GCC unroll 16
    for (int q = 0; q < 2; ++q) {
#pragma GCC unroll 16
        for (int h = 0; h < 2; ++h) {
            _mm_store_ps(y16[q] + 8 * h, _mm_unpacklo_ps(w[2 * q][h], w[2 * q + 1][h]));
            _mm_store_ps(y16[q] + 8 * h + 4, _mm_unpackhi_ps(w[2 * q][h], w[2 * q + 1][h]));
        }
    }
    // The 32-point recombination likewise; the last odd value has no successor.
#pragma GCC unroll 16
    for (int m = 0; m < 16; m += 4) {
        const __m128 a = _mm_load_ps(y16[0] + m);
        const __m128 b = _mm_add_ps(_mm_load_ps(y16[1] + m), _mm_loadu_ps(y16[1] + m + 1));
        _mm_storeu_ps(y + 2 * m, _mm_unpacklo_ps(a, b));
        _mm_storeu_ps(y + 2 * m + 4, _mm_unpackhi_ps(a, b));
    }
    y[31] = y16[1][15];
}

} // namespace
#endif

#if defined(QM_MPEG_AVX2)
namespace {

// DctLanes on eight transforms at once.
template <int N> QM_AVX2 inline void DctLanesAvx2(const __m256* x, __m256* y) {
    if constexpr (N == 1) {
        y[0] = x[0];
    } else {
        __m256 a[N / 2], b[N / 2], ya[N / 2], yb[N / 2];
        const float* f = DctFactors(N);
#pragma GCC unroll 16
        for (int k = 0; k < N / 2; ++k) {
            a[k] = _mm256_add_ps(x[k], x[N - 1 - k]);
            b[k] = _mm256_mul_ps(_mm256_sub_ps(x[k], x[N - 1 - k]), _mm256_set1_ps(f[k]));
        }
        DctLanesAvx2<N / 2>(a, ya);
        DctLanesAvx2<N / 2>(b, yb);
#pragma GCC unroll 16
        for (int m = 0; m < N / 2; ++m) {
            y[2 * m] = ya[m];
            y[2 * m + 1] = m + 1 < N / 2 ? _mm256_add_ps(yb[m], yb[m + 1]) : yb[m];
        }
    }
}

QM_AVX2 inline __m256 Reverse8(__m256 v) {
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

QM_AVX2 inline void Transpose8(__m256 r[8]) {
    __m256 t[8], u[8];
#pragma GCC unroll 16
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
    }
#pragma GCC unroll 16
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
#pragma GCC unroll 16
    for (int i = 0; i < 4; ++i) {
        r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
        r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
}

// Dct32Sse for both channels of a block: their eight 8-point transforms
// side by side in the lanes, every lane taking the scalar steps.
QM_AVX2 void Dct32PairAvx2(const float (&x)[2][32], float (&y)[2][32]) {
    __m256 r[8];
    const __m256 f32lo = _mm256_loadu_ps(s_Dct.F32), f32hi = _mm256_loadu_ps(s_Dct.F32 + 8);
    const __m256 f16 = _mm256_loadu_ps(s_Dct.F16);
#pragma GCC unroll 16
    for (int c = 0; c < 2; ++c) {
        const float* in = x[c];
        const __m256 lo0 = _mm256_loadu_ps(in), lo1 = _mm256_loadu_ps(in + 8);
        const __m256 hi0 = Reverse8(_mm256_loadu_ps(in + 24)), hi1 = Reverse8(_mm256_loadu_ps(in + 16));
        const __m256 a0 = _mm256_add_ps(lo0, hi0), a1 = _mm256_add_ps(lo1, hi1);
        const __m256 b0 = _mm256_mul_ps(_mm256_sub_ps(lo0, hi0), f32lo);
        const __m256 b1 = _mm256_mul_ps(_mm256_sub_ps(lo1, hi1), f32hi);
        const __m256 ra = Reverse8(a1), rb = Reverse8(b1);
        r[4 * c] = _mm256_add_ps(a0, ra);
        r[4 * c + 1] = _mm256_mul_ps(_mm256_sub_ps(a0, ra), f16);
        r[4 * c + 2] = _mm256_add_ps(b0, rb);
        r[4 * c + 3] = _mm256_mul_ps(_mm256_sub_ps(b0, rb), f16);
    }
    Transpose8(r);
    __m256 out[8];
    DctLanesAvx2<8>(r, out);
#pragma GCC unroll 16
    for (int m = 0; m < 7; ++m)
        out[m] = _mm256_blend_ps(out[m], _mm256_add_ps(out[m], out[m + 1]), 0xAA);
    Transpose8(out);
#pragma GCC unroll 16
    for (int c = 0; c < 2; ++c) {
        alignas(32) float y16[2][24];
#pragma GCC unroll 16
        for (int q = 0; q < 2; ++q) {
            const __m256 ya = out[4 * c + 2 * q], yb = out[4 * c + 2 * q + 1];
            const __m256 lo = _mm256_unpacklo_ps(ya, yb), hi = _mm256_unpackhi_ps(ya, yb);
            _mm256_store_ps(y16[q], _mm256_permute2f128_ps(lo, hi, 0x20));
            _mm256_store_ps(y16[q] + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
        }
        y16[1][16] = 0.0f;
#pragma GCC unroll 16
        for (int m = 0; m < 16; m += 8) {
            const __m256 a = _mm256_load_ps(y16[0] + m);
            const __m256 b = _mm256_add_ps(_mm256_load_ps(y16[1] + m), _mm256_loadu_ps(y16[1] + m + 1));
            const __m256 lo = _mm256_unpacklo_ps(a, b), hi = _mm256_unpackhi_ps(a, b);
            _mm256_storeu_ps(y[c] + 2 * m, _mm256_permute2f128_ps(lo, hi, 0x20));
            _mm256_storeu_ps(y[c] + 2 * m + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
        }
        y[c][31] = y16[1][15];
    }
}

} // namespace
#endif

void CMpegAudioDecoder::Dct32Float(int32_t channel, const float x[32]) {
    float y[32];
#if defined(__SSE2__)
    Dct32Sse(x, y);
#else
    DctFloat<32>(x, y);
#endif
    StoreDct(m_HistoryFloat[channel], y, m_SynthesisPosition);
}

namespace {

// The fixed-point matrixing as it is defined: y[2i] and y[2i + 1] are the
// sums of C_even[i][k] (x[k] + x[31 - k]) and C_odd[i][k] (x[k] - x[31 - k])
// over k, exact, shifted right by 14 (floor) and saturated to 16 bits, so a
// block above full scale clips instead of turning its sign.
void Dct32FixedExact(const int16_t x[32], int16_t y[32]) {
    for (int32_t i = 0; i < 16; ++i) {
        int64_t even = 0, odd = 0;
        for (int32_t k = 0; k < 16; ++k) {
            even += int64_t{kFixedCosEven[i][k]} * (x[k] + x[31 - k]);
            odd += int64_t{kFixedCosOdd[i][k]} * (x[k] - x[31 - k]);
        }
        y[2 * i] = Saturate16(even >> 14);
        y[2 * i + 1] = Saturate16(odd >> 14);
    }
}

} // namespace

#if defined(QM_MPEG_AVX2)
namespace {

// The totals of eight vectors of eight 32-bit sums, in their order.
QM_AVX2 inline __m256i SumEach(const __m256i p[8]) {
    const __m256i a = _mm256_hadd_epi32(_mm256_hadd_epi32(p[0], p[1]), _mm256_hadd_epi32(p[2], p[3]));
    const __m256i b = _mm256_hadd_epi32(_mm256_hadd_epi32(p[4], p[5]), _mm256_hadd_epi32(p[6], p[7]));
    return _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
}

// The matrixing's rows from the butterflies: s holds x[k] + x[31 - k] and d
// x[k] - x[31 - k] for k = 0..15; y[2i] and y[2i + 1] interleaved.
QM_AVX2 void MatrixRowsAvx2(__m128i s0, __m128i s1, __m128i d0, __m128i d1, int16_t y[32]) {
    const __m256i s = _mm256_set_m128i(s1, s0), d = _mm256_set_m128i(d1, d0);
#pragma GCC unroll 16
    for (int32_t i = 0; i < 16; i += 8) {
        __m256i even[8], odd[8];
#pragma GCC unroll 16
        for (int32_t r = 0; r < 8; ++r) {
            even[r] = _mm256_madd_epi16(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFixedCosEven[i + r])), s);
            odd[r] = _mm256_madd_epi16(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFixedCosOdd[i + r])), d);
        }
        const __m256i e = _mm256_srai_epi32(SumEach(even), 14);
        const __m256i o = _mm256_srai_epi32(SumEach(odd), 14);
        // Per 128-bit half: e0 o0 e1 o1 e2 o2 e3 o3, then e4 o4 ... e7 o7.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + 2 * i),
                            _mm256_packs_epi32(_mm256_unpacklo_epi32(e, o), _mm256_unpackhi_epi32(e, o)));
    }
}

// The 32 outputs of the fixed windowing: per output one product of its 16
// coefficients with its bank row.
QM_AVX2 void WindowFixedAvx2(const int16_t (&bank)[18][16], int32_t start, int16_t out[32]) {
    for (int32_t n = 0; n < 32; n += 8) {
        __m256i p[8];
#pragma GCC unroll 16
        for (int32_t r = 0; r < 8; ++r) {
            const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bank[RowOf(n + r)]));
            const __m256i coef =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&g_FixedWindow[n + r][16 - start]));
            p[r] = _mm256_madd_epi16(coef, row);
        }
        const __m256i sums = _mm256_srai_epi32(SumEach(p), 13);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n),
                         _mm_packs_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
    }
}

} // namespace
#endif

void CMpegAudioDecoder::Dct32Fixed(int32_t channel, const int16_t x[32]) {
    alignas(16) int16_t y[32];
#if defined(__SSE2__)
    // Pairwise multiply-adds of 16-bit butterflies into 32-bit sums. While the
    // butterflies of each kind add up to less than 32767 in magnitude, no sum
    // of a row (whose cosines are at most 16384) can reach 2^29: the 32-bit
    // sums are exact and every result fits 16 bits. Layer III keeps its
    // blocks below that; anything louder takes the exact path.
    auto reverse = [](__m128i v) {
        v = _mm_shufflelo_epi16(v, 0x1B);
        v = _mm_shufflehi_epi16(v, 0x1B);
        return _mm_shuffle_epi32(v, 0x4E);
    };
    auto reduce4 = [](__m128i a, __m128i b, __m128i c, __m128i d) {
        const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
        const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
        return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
    };
    auto magnitude = [](__m128i v) { return _mm_max_epi16(v, _mm_subs_epi16(_mm_setzero_si128(), v)); };
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 8));
    const __m128i x2 = reverse(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16)));
    const __m128i x3 = reverse(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 24)));
    const __m128i s0 = _mm_adds_epi16(x0, x3), s1 = _mm_adds_epi16(x1, x2);
    const __m128i d0 = _mm_subs_epi16(x0, x3), d1 = _mm_subs_epi16(x1, x2);
    auto total = [&magnitude](__m128i a, __m128i b) {
        const __m128i ones = _mm_set1_epi16(1);
        __m128i v = _mm_add_epi32(_mm_madd_epi16(magnitude(a), ones), _mm_madd_epi16(magnitude(b), ones));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
        return _mm_cvtsi128_si32(v);
    };
    // A saturated butterfly alone reaches the limit.
    if (total(s0, s1) >= 32767 || total(d0, d1) >= 32767) {
        Dct32FixedExact(x, y);
#if defined(QM_MPEG_AVX2)
    } else if (g_UseAvx2) {
        MatrixRowsAvx2(s0, s1, d0, d1, y);
#endif
    } else {
#pragma GCC unroll 16
        for (int32_t i = 0; i < 16; i += 4) {
            __m128i even[4], odd[4];
#pragma GCC unroll 16
            for (int32_t r = 0; r < 4; ++r) {
                const __m128i* ce = reinterpret_cast<const __m128i*>(kFixedCosEven[i + r]);
                const __m128i* co = reinterpret_cast<const __m128i*>(kFixedCosOdd[i + r]);
                even[r] = _mm_add_epi32(_mm_madd_epi16(_mm_loadu_si128(ce), s0),
                                        _mm_madd_epi16(_mm_loadu_si128(ce + 1), s1));
                odd[r] = _mm_add_epi32(_mm_madd_epi16(_mm_loadu_si128(co), d0),
                                       _mm_madd_epi16(_mm_loadu_si128(co + 1), d1));
            }
            const __m128i e = _mm_srai_epi32(reduce4(even[0], even[1], even[2], even[3]), 14);
            const __m128i o = _mm_srai_epi32(reduce4(odd[0], odd[1], odd[2], odd[3]), 14);
            // y[2i], y[2i + 1], ... interleaved.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(y + 2 * i),
                             _mm_packs_epi32(_mm_unpacklo_epi32(e, o), _mm_unpackhi_epi32(e, o)));
        }
    }
#else
    Dct32FixedExact(x, y);
#endif
    StoreDct(m_HistoryFixed[channel], y, m_SynthesisPosition);
}

#if defined(QM_MPEG_AVX2)
namespace {

// The float windowing eight outputs at a time. Each output's sixteen products
// fill two registers, taps 0..7 and 8..15, which are added lane by lane and
// then half onto half: every output is summed exactly as the SSE2 form sums
// it, so the bits agree.
QM_AVX2 void WindowFloatAvx2(const float (&bank)[18][16], int32_t start, float out[32]) {
    for (int32_t n = 0; n < 32; n += 8) {
        __m256 acc[8];
#pragma GCC unroll 16
        for (int32_t r = 0; r < 8; ++r) {
            const float* row = bank[RowOf(n + r)];
            const float* coef = &g_FloatWindow[n + r][16 - start];
            acc[r] = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(coef), _mm256_loadu_ps(row)),
                                   _mm256_mul_ps(_mm256_loadu_ps(coef + 8), _mm256_loadu_ps(row + 8)));
        }
        // Output n + r in the low half and n + r + 4 in the high one, each the
        // sum of its taps 0..3 + 8..11 and 4..7 + 12..15.
        __m256 sums[4];
#pragma GCC unroll 16
        for (int32_t r = 0; r < 4; ++r)
            sums[r] = _mm256_add_ps(_mm256_permute2f128_ps(acc[r], acc[r + 4], 0x20),
                                    _mm256_permute2f128_ps(acc[r], acc[r + 4], 0x31));
        // The 4 x 4 transpose of each half.
        const __m256 t0 = _mm256_unpacklo_ps(sums[0], sums[1]), t1 = _mm256_unpackhi_ps(sums[0], sums[1]);
        const __m256 t2 = _mm256_unpacklo_ps(sums[2], sums[3]), t3 = _mm256_unpackhi_ps(sums[2], sums[3]);
        const __m256 c0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 c1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 c2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 c3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
        _mm256_storeu_ps(out + n, _mm256_add_ps(_mm256_add_ps(c0, c1), _mm256_add_ps(c2, c3)));
    }
}

} // namespace
#endif

void CMpegAudioDecoder::WindowFloat(int32_t channel, float out[32]) const {
    const int32_t p = m_SynthesisPosition;
    const int32_t start = p | 1;
    const auto& bank = m_HistoryFloat[channel][1 - (p & 1)];
#if defined(QM_MPEG_AVX2)
    if (g_UseAvx2) {
        WindowFloatAvx2(bank, start, out);
        return;
    }
#endif
#if defined(__SSE2__)
    // Four outputs at a time, each as four partial sums of four products:
    // (taps 0..3 + 8..11) + (taps 4..7 + 12..15), the order of the AVX2 form.
    for (int32_t n = 0; n < 32; n += 4) {
        __m128 sums[4];
#pragma GCC unroll 16
        for (int32_t r = 0; r < 4; ++r) {
            const float* row = bank[RowOf(n + r)];
            const float* coef = &g_FloatWindow[n + r][16 - start];
            const __m128 low = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(coef), _mm_load_ps(row)),
                                          _mm_mul_ps(_mm_loadu_ps(coef + 8), _mm_load_ps(row + 8)));
            const __m128 high = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(coef + 4), _mm_load_ps(row + 4)),
                                           _mm_mul_ps(_mm_loadu_ps(coef + 12), _mm_load_ps(row + 12)));
            sums[r] = _mm_add_ps(low, high);
        }
        _MM_TRANSPOSE4_PS(sums[0], sums[1], sums[2], sums[3]);
        _mm_storeu_ps(out + n, _mm_add_ps(_mm_add_ps(sums[0], sums[1]), _mm_add_ps(sums[2], sums[3])));
    }
#else
    for (int32_t n = 0; n < 32; ++n) {
        const float* row = bank[RowOf(n)];
        const float* coef = &g_FloatWindow[n][16 - start];
        float sum = 0.0f;
        for (int32_t c = 0; c < 16; ++c)
            sum += coef[c] * row[c];
        out[n] = sum;
    }
#endif
}

// Every output, output 16 included, sums its products whole. Cutting output
// 16's products to their upper 16 bits first (a multiply-high form) floors
// each of its eight non-zero products by up to 8 LSB after the shift: a bias
// of about -30 LSB on one sample in 32, a tone at a 32nd of the sample rate,
// and the decoder would leave the standard's limited-accuracy bounds (rms
// error above 6 LSB, single errors near 60 against 4.6 and 32).
void CMpegAudioDecoder::WindowFixed(int32_t channel, int16_t* pcm, int32_t stride, int32_t step) {
    const int32_t p = m_SynthesisPosition;
    const int32_t start = p | 1;
    const auto& bank = m_HistoryFixed[channel][1 - (p & 1)];
    alignas(16) int16_t out[32];
#if defined(QM_MPEG_AVX2)
    if (g_UseAvx2) {
        WindowFixedAvx2(bank, start, out);
    } else
#endif
#if defined(__SSE2__)
        for (int32_t n = 0; n < 32; n += 4) {
            __m128i sums[4];
#pragma GCC unroll 16
            for (int32_t r = 0; r < 4; ++r) {
                const __m128i* row = reinterpret_cast<const __m128i*>(bank[RowOf(n + r)]);
                const __m128i* coef = reinterpret_cast<const __m128i*>(&g_FixedWindow[n + r][16 - start]);
                sums[r] = _mm_add_epi32(_mm_madd_epi16(_mm_loadu_si128(coef), _mm_load_si128(row)),
                                        _mm_madd_epi16(_mm_loadu_si128(coef + 1), _mm_load_si128(row + 1)));
            }
            const __m128i ab =
                _mm_add_epi32(_mm_unpacklo_epi32(sums[0], sums[1]), _mm_unpackhi_epi32(sums[0], sums[1]));
            const __m128i cd =
                _mm_add_epi32(_mm_unpacklo_epi32(sums[2], sums[3]), _mm_unpackhi_epi32(sums[2], sums[3]));
            const __m128i total = _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
            const __m128i shifted = _mm_srai_epi32(total, 13);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), _mm_packs_epi32(shifted, shifted));
        }
#else
    for (int32_t n = 0; n < 32; ++n) {
        const int16_t* row = bank[RowOf(n)];
        const int16_t* coef = &g_FixedWindow[n][16 - start];
        uint32_t sum = 0;
        for (int32_t c = 0; c < 16; ++c)
            sum += static_cast<uint32_t>(coef[c] * row[c]);
        out[n] = Saturate16(static_cast<int32_t>(sum) >> 13);
    }
#endif
    if (step == 1 && stride == 2) {
        for (int32_t n = 0; n < 32; ++n)
            pcm[2 * n] = out[n];
    } else if (step == 1 && stride == 1) {
        std::memcpy(pcm, out, sizeof(out));
    } else {
        for (int32_t n = 0; n < 32; n += step)
            pcm[(n / step) * stride] = out[n];
    }
}

void CMpegAudioDecoder::SynthesizeFixed(int16_t* pcm, const int16_t samples[2][32]) {
    StepSynthesisPosition();
    const int32_t step = g_HalfRateOutput ? 2 : 1;
    for (int32_t c = 0; c < m_Channels; ++c) {
        Dct32Fixed(c, samples[c]);
        if (pcm) WindowFixed(c, pcm + c, m_Channels, step);
    }
}

namespace {

template <bool Round> void ConvertSamples(const float in[32], int16_t out[32]) {
#if defined(__SSE2__)
    const __m128 high = _mm_set1_ps(32767.0f), low = _mm_set1_ps(-32768.0f);
    auto convert = [&](__m128 v) {
        v = _mm_and_ps(v, _mm_cmpord_ps(v, v)); // NaN -> 0
        v = _mm_max_ps(_mm_min_ps(v, high), low);
        // Rounding: nearest, halves to even (the default rounding mode).
        return Round ? _mm_cvtps_epi32(v) : _mm_cvttps_epi32(v);
    };
#pragma GCC unroll 16
    for (int32_t i = 0; i < 32; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(convert(_mm_loadu_ps(in + i)), convert(_mm_loadu_ps(in + i + 4))));
#else
    for (int32_t n = 0; n < 32; ++n) {
        if (Round)
            out[n] = RoundSample(in[n]);
        else
            ClipSample(&out[n], in[n]);
    }
#endif
}

// Writes every step-th of a block's 32 samples at pcm, stride apart.
void StoreSamples(const int16_t in[32], int16_t* pcm, int32_t stride, int32_t step) {
    if (step == 1 && stride == 1) {
        std::memcpy(pcm, in, 32 * sizeof(int16_t));
    } else {
        for (int32_t n = 0; n < 32; n += step)
            pcm[(n / step) * stride] = in[n];
    }
}

} // namespace

#if defined(QM_MPEG_AVX2)
namespace {

// ClipSample (or, rounding, RoundSample) on eight values: NaN to 0, clamped,
// truncated (rounded to nearest, halves to even).
template <bool Round> QM_AVX2 inline __m256i ConvertEight(__m256 v) {
    v = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    v = _mm256_max_ps(_mm256_min_ps(v, _mm256_set1_ps(32767.0f)), _mm256_set1_ps(-32768.0f));
    return Round ? _mm256_cvtps_epi32(v) : _mm256_cvttps_epi32(v);
}

// ClipSamples (RoundSamples) of both channels' outputs, written interleaved,
// eight samples of each at a time.
template <bool Round> QM_AVX2 void ConvertInterleaveAvx2(const float (&in)[2][32], int16_t* pcm) {
    // Per 128-bit half: l0 l1 l2 l3 r0 r1 r2 r3 (16 bits each) to l0 r0 l1 r1 ...
    const __m256i pairs = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9,
                                           2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
#pragma GCC unroll 4
    for (int32_t n = 0; n < 32; n += 8) {
        const __m256i left = ConvertEight<Round>(_mm256_loadu_ps(in[0] + n));
        const __m256i right = ConvertEight<Round>(_mm256_loadu_ps(in[1] + n));
        const __m256i packed = _mm256_shuffle_epi8(_mm256_packs_epi32(left, right), pairs);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pcm + 2 * n), packed);
    }
}

} // namespace
#endif

void RoundSamples(const float in[32], int16_t out[32]) {
    ConvertSamples<true>(in, out);
}

void ClipSamples(const float in[32], int16_t out[32]) {
    ConvertSamples<false>(in, out);
}

bool CMpegAudioDecoder::SynthesizeFloatPair(int16_t* pcm, const float samples[2][32], bool round) {
#if defined(QM_MPEG_AVX2)
    if (!g_UseAvx2 || m_Channels != 2) return false;
    float y[2][32];
    Dct32PairAvx2(reinterpret_cast<const float(&)[2][32]>(*samples), y);
    StoreDct(m_HistoryFloat[0], y[0], m_SynthesisPosition);
    StoreDct(m_HistoryFloat[1], y[1], m_SynthesisPosition);
    if (pcm) {
        alignas(32) float out[2][32];
        WindowFloat(0, out[0]);
        WindowFloat(1, out[1]);
        if (round)
            ConvertInterleaveAvx2<true>(out, pcm);
        else
            ConvertInterleaveAvx2<false>(out, pcm);
    }
    return true;
#else
    (void)pcm, (void)samples, (void)round;
    return false;
#endif
}

void CMpegAudioDecoder::SynthesizeFloat(int16_t* pcm, const float samples[2][32]) {
    StepSynthesisPosition();
    if (SynthesizeFloatPair(pcm, samples, false)) return;
    alignas(16) int16_t samples16[2][32];
    for (int32_t c = 0; c < m_Channels; ++c) {
        Dct32Float(c, samples[c]);
        if (!pcm) continue;
        alignas(32) float out[32];
        WindowFloat(c, out);
        ClipSamples(out, samples16[c]);
    }
    if (!pcm) return;
    if (m_Channels == 1) {
        StoreSamples(samples16[0], pcm, 1, 1);
        return;
    }
#if defined(__SSE2__)
#pragma GCC unroll 16
    for (int32_t n = 0; n < 32; n += 8) {
        const __m128i left = _mm_load_si128(reinterpret_cast<const __m128i*>(samples16[0] + n));
        const __m128i right = _mm_load_si128(reinterpret_cast<const __m128i*>(samples16[1] + n));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + 2 * n), _mm_unpacklo_epi16(left, right));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + 2 * n + 8), _mm_unpackhi_epi16(left, right));
    }
#else
    StoreSamples(samples16[0], pcm, 2, 1);
    StoreSamples(samples16[1], pcm + 1, 2, 1);
#endif
}

void CMpegAudioDecoder::SynthesizeFloatRounded(int16_t* pcm, const float samples[2][32]) {
    StepSynthesisPosition();
    const int32_t step = g_HalfRateOutput ? 2 : 1;
    if (step == 1 && SynthesizeFloatPair(pcm, samples, true)) return;
    for (int32_t c = 0; c < m_Channels; ++c) {
        Dct32Float(c, samples[c]);
        if (!pcm) continue;
        alignas(16) float out[32];
        int16_t samples16[32];
        WindowFloat(c, out);
        RoundSamples(out, samples16);
        StoreSamples(samples16, pcm + c, m_Channels, step);
    }
}

void CMpegAudioDecoder::SynthesizeLayer3Block(int16_t* pcm, const int16_t fixedSamples[2][32],
                                              const float floatSamples[2][32], const bool floatChannel[2]) {
    StepSynthesisPosition();
    const int32_t step = g_HalfRateOutput ? 2 : 1;
    if (step == 1 && floatChannel[0] && floatChannel[1] && SynthesizeFloatPair(pcm, floatSamples, true))
        return;
    for (int32_t c = 0; c < m_Channels; ++c) {
        if (floatChannel[c]) {
            Dct32Float(c, floatSamples[c]);
            alignas(16) float out[32];
            int16_t samples16[32];
            WindowFloat(c, out);
            RoundSamples(out, samples16);
            StoreSamples(samples16, pcm + c, m_Channels, step);
        } else {
            Dct32Fixed(c, fixedSamples[c]);
            WindowFixed(c, pcm + c, m_Channels, step);
        }
    }
}

namespace {

// Whether the magnitudes of a block's 32 Q14 subband samples add up to 32767
// or more. Below that the 16-bit matrixing holds every value it forms: each
// is at most that sum.
bool ReachesFixedLimit(const int16_t x[32]) {
#if defined(__SSE2__)
    // Saturating 16-bit sums of non-negative values stop at 32767 exactly
    // when the true sum gets there.
    auto magnitude = [](__m128i v) { return _mm_max_epi16(v, _mm_subs_epi16(_mm_setzero_si128(), v)); };
    const __m128i* p = reinterpret_cast<const __m128i*>(x);
    __m128i sum =
        _mm_adds_epi16(_mm_adds_epi16(magnitude(_mm_loadu_si128(p)), magnitude(_mm_loadu_si128(p + 1))),
                       _mm_adds_epi16(magnitude(_mm_loadu_si128(p + 2)), magnitude(_mm_loadu_si128(p + 3))));
    sum = _mm_adds_epi16(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_adds_epi16(sum, _mm_shuffle_epi32(sum, 0xB1));
    sum = _mm_adds_epi16(sum, _mm_shufflelo_epi16(sum, 0xB1));
    return _mm_extract_epi16(sum, 0) == 32767;
#else
    int32_t sum = 0;
    for (int32_t k = 0; k < 32; ++k)
        sum += x[k] < 0 ? -x[k] : x[k];
    return sum >= 32767;
#endif
}

} // namespace

bool CMpegAudioDecoder::SelectFloatSynthesis(int32_t channel, const int16_t blocks[18][2][32]) {
    float* history = &m_HistoryFloat[channel][0][0][0];
    int16_t* fixedHistory = &m_HistoryFixed[channel][0][0][0];
    constexpr int32_t kCount = sizeof(m_HistoryFixed[0]) / sizeof(int16_t);
    // A sample clamped to Q14 reaches the limit on its own.
    bool useFloat = false;
    for (int32_t t = 0; t < 18; ++t)
        useFloat |= ReachesFixedLimit(blocks[t][channel]);
    if (!useFloat && m_FloatSynthesis[channel]) {
        // Back to fixed point only once the last 16 blocks fit it as well.
        for (int32_t i = 0; i < kCount && !useFloat; ++i)
            useFloat = !(std::fabs(history[i]) < 32767.0f / 16384.0f); // NaN stays in float
    }
    if (useFloat && !m_FloatSynthesis[channel]) {
        for (int32_t i = 0; i < kCount; ++i)
            history[i] = static_cast<float>(fixedHistory[i]) * (1.0f / 16384.0f);
    } else if (!useFloat && m_FloatSynthesis[channel]) {
        for (int32_t i = 0; i < kCount; ++i)
            fixedHistory[i] = SubbandToQ14(history[i]);
    }
    m_FloatSynthesis[channel] = useFloat ? 1 : 0;
    return useFloat;
}
