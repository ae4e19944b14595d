/*
 * Stores the sampled tick times and step stamps for others to read, and carries the in-game time
 * of day from step to minute to hour.
 */
#include "world/game_clock.h"

int32_t g_FrameInterval = 50;
uint32_t g_TickMilliseconds = 0;
int32_t g_TickSeconds = 0;
uint32_t g_LastInterfaceStep = 0;
uint32_t g_LastClockStep = 0;
uint32_t g_LastWorldStep = 0;
GameClock g_GameClock;
int32_t g_ArmDisarmCooldown = 0;

void AdvanceGameClock() {
    // Each return means no carry: 23:59 at step 19 goes to 0:00 at step 0.
    if (++g_GameClock.step < 20) return;
    g_GameClock.step = 0;
    if (++g_GameClock.minute < 60) return;
    g_GameClock.minute = 0;
    if (++g_GameClock.hour < 24) return;
    g_GameClock.hour = 0;
}

uint32_t GetTickMilliseconds() {
    return g_TickMilliseconds;
}

int32_t GetTickSeconds() {
    return g_TickSeconds;
}

// The frame interval is a pacing setting, not a running time, and keeps its value.
void ResetGameClock() {
    g_TickMilliseconds = 0;
    g_TickSeconds = 0;
    g_LastInterfaceStep = g_LastClockStep = g_LastWorldStep = 0;
    g_GameClock = GameClock{};
    g_ArmDisarmCooldown = 0;
}
