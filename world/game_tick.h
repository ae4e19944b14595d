// The game tick and the clocks it keeps between ticks.
#pragma once

#include <cstdint>

// Milliseconds and seconds, sampled at the start of the latest tick.
extern uint32_t g_TickMilliseconds;
extern int32_t g_TickSeconds;

uint32_t GetTickMilliseconds();
int32_t GetTickSeconds();
