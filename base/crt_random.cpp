#include "base/crt_random.h"

#include "base/tick.h"

namespace {
uint32_t g_CrtRandState = 1;
}

void CrtSrand(uint32_t seed) {
    g_CrtRandState = seed;
}

int CrtRand() {
    g_CrtRandState = g_CrtRandState * 214013u + 2531011u;
    return static_cast<int>((g_CrtRandState >> 16) & 0x7FFF);
}

int32_t CrtRandBelow(int32_t n) {
    return n > 0 ? CrtRand() % n : 0;
}

uint32_t CrtRandState() {
    return g_CrtRandState;
}
void CrtSetRandState(uint32_t state) {
    g_CrtRandState = state;
}

void CrtSrandFromClock() {
    CrtSrand(g_TickSource());
}
