// The game's clocks: the times sampled at the start of the latest game tick, the stamps of
// its steps, and the in-game time of day. The game tick (frontend/game_tick.h) advances them.
#pragma once

#include <cstdint>

// Milliseconds from one game tick to the next (50); the main loop paces the ticks by it.
extern int32_t g_FrameInterval;

// Milliseconds (from the tick source) and seconds, sampled at the start of the latest tick.
extern uint32_t g_TickMilliseconds;
extern int32_t g_TickSeconds;
extern uint32_t g_LastInterfaceStep;
extern uint32_t g_LastClockStep;
extern uint32_t g_LastWorldStep;

inline constexpr uint32_t kInterfaceStepMs = 33;
inline constexpr uint32_t kWorldStepMs = 76;
inline constexpr uint32_t kClockStepMs = 1000;

// The in-game time of day; the server's time message writes it unchecked.
struct GameClock {
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t step = 0; // 20 make one game minute
};
extern GameClock g_GameClock;

// Ticks of the arm and disarm actions' countdown.
extern int32_t g_ArmDisarmCooldown;

uint32_t GetTickMilliseconds();
int32_t GetTickSeconds();

// One clock step: step, minute and hour roll over.
void AdvanceGameClock();
// Back to the start: stamps, clock and countdown 0.
void ResetGameClock();
