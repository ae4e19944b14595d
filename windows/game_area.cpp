#include "windows/game_area.h"

CMapGump* g_GameAreaGump = nullptr;
