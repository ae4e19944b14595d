// Polyphase synthesis filter bank of the MPEG audio decoder: tables and the
// arithmetic helpers shared by the float and the fixed-point forms.
#pragma once

#include <cstdint>

// The standard's synthesis window D[0..511] as 65536 x D with the sign of every
// other group of 64 flipped: W[i] = 65536 D[i] (-1)^(i/64), i = 0..256.
extern const int32_t kSynthesisWindow[257];

// D[i] of the standard, i = 0..511, exactly (every value is a multiple of 2^-16).
double SynthesisWindowValue(int32_t i);

// Q14 cosine tables of the fixed-point matrixing: C_odd then C_even, 16 x 16 each.
extern const int16_t kFixedCosOdd[16][16];
extern const int16_t kFixedCosEven[16][16];

// Window coefficients as the windowing reads them: for output n (0..31) one
// coefficient per block age (0..15), the sixteen repeated so that a ring
// offset can start anywhere. Fixed: trunc(16384 D) with the signs of the
// standard's U vector folded in. Float: 32768 D likewise.
extern int16_t g_FixedWindow[32][32];
extern float g_FloatWindow[32][32];

void BuildFixedWindow();
// Whether the processor runs AVX2 (false on other architectures).
bool ProcessorHasAvx2();
void BuildFixedWindowTables();

// Clamps to the 16-bit range.
inline int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// Float to 16 bits: truncation toward zero, then clipped; NaN gives 0.
void ClipSample(int16_t* out, float x);
// Float to 16 bits: nearest, halves to even, then clipped; NaN gives 0.
int16_t RoundSample(float x);
// The same two rules for the 32 outputs of a synthesis block at once.
void RoundSamples(const float in[32], int16_t out[32]);
void ClipSamples(const float in[32], int16_t out[32]);
// Subband sample to Q14 for the fixed synthesis: nearest, halves to even,
// saturated at both ends (a loud positive sample stays positive).
int16_t SubbandToQ14(float v);
// The same for the 576 samples of a granule; in and out 16-byte aligned.
void SubbandsToQ14(const float in[576], int16_t out[576]);
