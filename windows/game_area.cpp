#include "windows/game_area.h"

CMapGump* g_GameAreaGump = nullptr;
int32_t g_GameAreaEdgeLayouts = 0;

void RebuildGameAreaEdges() { ++g_GameAreaEdgeLayouts; }
