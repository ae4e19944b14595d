// The walk along a path found for the mouse (a double right click in the game area).
#pragma once

#include <cstdint>

#include "world/pathfinding.h"

// Starts a walk to the object under a game-area point; "Can't get there" when no path is
// found to it or beside it.
void PathfindTo(int32_t x, int32_t y);
// Per world step: turns toward the next node and asks for one step.
void StepAlongPath();
