// The main loop: window events, the network poll, sound servicing and the
// 50 ms frame pacing of the game tick.
#pragma once

#include <cstdint>

// One frame-pacing decision (the interval is g_FrameInterval of world/game_clock.h). Given now and the base
// time, calls tick with 1 for a catch-up tick and 0 for a normal one, and moves the base. Returns how many
// ticks ran.
using GameTickFn = void (*)(int catchUp);
int StepFramePacing(uint32_t now, uint32_t& base, bool frameSkipping, GameTickFn tick);

// Milliseconds until the next tick is due (0 when it is due now).
uint32_t TimeUntilNextTick(uint32_t now, uint32_t base);

// Runs passes until a quit event arrives; returns its exit code.
int RunMainLoop(uint32_t baseTime);

// One pass of the serial refresh countdown (every 100th pass re-applies the
// login serial to the player object).
void RefreshPlayerSerial();
