#include "world/game_tick.h"

void GameTick(int) {}
