// The game-area view that takes mouse input on the world, and the edge gumps around it.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CMapGump : public CGump {
public:
    // The scene object under the mouse at the last mouse update, or null.
    CSceneObject* m_HoveredObject = nullptr;
};

extern CMapGump* g_GameAreaGump;

// Lays the four edge gumps around the game area out for the current view size.
void RebuildGameAreaEdges();
extern int32_t g_GameAreaEdgeLayouts; // how often the edges were laid out
