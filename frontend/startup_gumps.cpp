/*
 * Creates the game area, then the screen buffers, then the main menu, attaching only the menu.
 */
#include "frontend/startup_gumps.h"

#include "frontend/main_menu.h"
#include "gump/gump_manager.h"
#include "windows/game_area.h"

void CreateStartupGumps() {
    g_GameAreaGump = new CMapGump;
    g_GameAreaGump->m_Visible = 0;
    ResetGumpDC();
    g_MainMenuGump = new CMainMenuGump;
    CGump::Attach(g_MainMenuGump, nullptr, 0);
}
