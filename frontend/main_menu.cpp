#include "frontend/main_menu.h"

CMainMenuGump* g_MainMenuGump = nullptr;

CMainMenuGump::~CMainMenuGump() {
    if (g_MainMenuGump == this) g_MainMenuGump = nullptr;
}
