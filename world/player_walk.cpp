#include "world/player_walk.h"

int32_t g_StepFrame = 0;
