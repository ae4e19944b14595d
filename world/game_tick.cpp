#include "world/game_tick.h"

int32_t g_FrameInterval = 50;
uint32_t g_TickMilliseconds = 0;
int32_t g_TickSeconds = 0;

void GameTick(int) {
    // stand-in: each frame runs the world and interface steps
}

uint32_t GetTickMilliseconds() {
    return g_TickMilliseconds;
}

int32_t GetTickSeconds() {
    return g_TickSeconds;
}
