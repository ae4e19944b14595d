// The game tick and the in-game clock.
#pragma once

#include <cstdint>

// catchUp 1 advances the game without drawing.
void GameTick(int catchUp);
// Milliseconds from one game tick to the next (50); the main loop paces the ticks by it.
extern int32_t g_FrameInterval;

// Milliseconds and seconds, sampled at the start of the latest tick.
extern uint32_t g_TickMilliseconds;
extern int32_t g_TickSeconds;

uint32_t GetTickMilliseconds();
int32_t GetTickSeconds();
