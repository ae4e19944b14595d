#include "frontend/main_menu.h"

CMainMenuGump* g_MainMenuGump = nullptr;
