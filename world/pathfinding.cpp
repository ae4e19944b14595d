#include "world/pathfinding.h"

void InitPathfinder() {}
void ShutdownPathfinder() {}
