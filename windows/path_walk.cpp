#include "windows/path_walk.h"

uint8_t g_PathWalkActive = 0;
CPathNode* g_PathWalkNode = nullptr;

void LinkPathForward() {}
void StepAlongPath() {}
