/*
 * Steps one 32-bit state and returns its bits 16 to 30, so restoring a saved state repeats the
 * draws that followed it.
 */
#include "base/crt_random.h"

#include "base/tick.h"

namespace {
uint32_t g_CrtRandState = 1;

uint32_t NextCrtState(uint32_t state) {
    return state * 214013u + 2531011u;
}
int CrtValueOf(uint32_t state) {
    return static_cast<int>((state >> 16) & 0x7FFF);
}
} // namespace

void CrtSrand(uint32_t seed) {
    g_CrtRandState = seed;
}

int CrtRand() {
    // The state advances before it is read: 1 becomes 2745024, whose upper bits give 41.
    g_CrtRandState = NextCrtState(g_CrtRandState);
    return CrtValueOf(g_CrtRandState);
}

int CrtFirstDrawAfterSeed(uint32_t seed) {
    return CrtValueOf(NextCrtState(seed));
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
