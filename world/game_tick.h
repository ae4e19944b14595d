// The game tick and the in-game clock.
#pragma once

#include <cstdint>

// catchUp 1 advances the game without drawing.
void GameTick(int catchUp);

// Milliseconds and seconds, sampled at the start of the latest tick.
extern uint32_t g_TickMilliseconds;
extern int32_t g_TickSeconds;

uint32_t GetTickMilliseconds();
int32_t GetTickSeconds();
