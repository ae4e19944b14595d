// The game-area gump and the edge gumps around it.
#pragma once

#include <cstdint>

// Lays the four edge gumps around the game area out for the current view size.
void RebuildGameAreaEdges();
extern int32_t g_GameAreaEdgeLayouts; // how often the edges were laid out
