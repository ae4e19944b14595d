// The player's own steps: the walk queue and the step being played.
#pragma once

#include <cstdint>

// The frame within the player's current step; 0 while no step plays.
extern int32_t g_StepFrame;
