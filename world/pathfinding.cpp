#include "world/pathfinding.h"

void InitPathfinder() {
    // stand-in: the pathfinder's lists and work stack are set up
}
void ShutdownPathfinder() {
    // stand-in: the pathfinder's work stack is released
}
