// The shared run-time random generator. Several features depend on its exact
// sequence (a linear congruential generator with the classic constants), so it
// is ours rather than the C library's rand(). It is the program's one generator:
// the world, the windows and the sound all draw from it, on the main thread.
#pragma once

#include <cstdint>

inline constexpr int kCrtRandMax = 0x7FFF;

void CrtSrand(uint32_t seed);
int CrtRand(); // 0 .. 32767
// What CrtRand() would give first after CrtSrand(seed), without touching the shared state.
int CrtFirstDrawAfterSeed(uint32_t seed);
// CrtRand() modulo n: 0 to n - 1; 0 for n of 0 or less (and then nothing is drawn).
int32_t CrtRandBelow(int32_t n);
uint32_t CrtRandState();
void CrtSetRandState(uint32_t state);
// Seeds the generator from the clock (the tick source), so that a run does not repeat the
// random choices of the last one. Start-up calls it before the first draw.
void CrtSrandFromClock();
