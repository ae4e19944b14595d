// The shared run-time random generator. Several features depend on its exact
// sequence (a linear congruential generator with the classic constants), so it
// is ours rather than the C library's rand().
#pragma once

#include <cstdint>

inline constexpr int kCrtRandMax = 0x7FFF;

void CrtSrand(uint32_t seed);
int CrtRand(); // 0 .. 32767
uint32_t CrtRandState();
void CrtSetRandState(uint32_t state);
