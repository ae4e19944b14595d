#include "windows/path_walk.h"

uint8_t g_PathWalkActive = 0;
CPathNode* g_PathWalkNode = nullptr;

void LinkPathForward() {
    // stand-in: the found path is linked from its start
}
void StepAlongPath() {
    // stand-in: the mouse pathfinding walk steps along the path
}
