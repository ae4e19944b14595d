#include "windows/game_area.h"

CMapGump* g_GameAreaGump = nullptr;
int32_t g_GameAreaEdgeLayouts = 0;

void RebuildGameAreaEdges() {
    // stand-in: the game area's edge gumps are laid out again
    ++g_GameAreaEdgeLayouts;
}
