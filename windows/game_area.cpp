#include "windows/game_area.h"

int32_t g_GameAreaEdgeLayouts = 0;

void RebuildGameAreaEdges() { ++g_GameAreaEdgeLayouts; }
