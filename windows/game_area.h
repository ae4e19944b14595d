// The game-area view that takes mouse input on the world.
#pragma once

#include "gump/gump.h"

class CMapGump : public CGump {
public:
    // The scene object under the mouse at the last mouse update, or null.
    CSceneObject* m_HoveredObject = nullptr;
};

extern CMapGump* g_GameAreaGump;
