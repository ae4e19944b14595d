// Layer III requantisation tables, stereo helpers and the IMDCT, shared by the
// frame driver and the tests.
#pragma once

#include <cstdint>

// x^(4/3) for every value a Huffman pair can carry (15 + 2^13 - 1 at most).
inline constexpr int32_t kPow43Size = 8207;
float Pow43(int32_t x);

// LSF intensity stereo: factors for the left and right channel of one line.
void LsfIntensityFactors(int32_t position, int32_t intensityScale, int32_t line, float k[2][576]);

// 36-point IMDCT of 18 inputs with the window of the block type (2: three
// 12-point transforms), exactly the standard's formula in single precision.
void Imdct(const float in[18], float out[36], int32_t blockType);
