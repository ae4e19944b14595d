#include "windows/game_area.h"

#include "windows/window_func.h"

CMapGump* g_GameAreaGump = nullptr;
int32_t g_GameAreaEdgeLayouts = 0;

void RebuildGameAreaEdges() {
    // stand-in: the game area's edge gumps are laid out again
    ++g_GameAreaEdgeLayouts;
}

CGump* GetGameAreaGump() {
    return g_GameAreaGump;
}

void ForgetGameAreaGump() {
    g_GameAreaGump = nullptr;
}

const CSceneObject* GetGameAreaHoveredObject() {
    return IsValidObject(g_GameAreaGump) ? g_GameAreaGump->m_HoveredObject : nullptr;
}

void ForgetHoveredObject(const CSceneObject* object) {
    if (IsValidObject(g_GameAreaGump) && g_GameAreaGump->m_HoveredObject == object)
        g_GameAreaGump->m_HoveredObject = nullptr;
}
