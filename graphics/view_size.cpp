/*
 * Keeps the view size, projects tiles, finds art with a fallback and makes the start-up gumps.
 */
#include "graphics/view_helpers.h"

#include "frontend/main_menu.h"
#include "graphics/cell_grid.h"
#include "graphics/world_frame.h"
#include "gump/gump_manager.h"
#include "windows/game_area.h"

int32_t g_ViewWidth = 640;
int32_t g_ViewHeight = 480;

void SetViewSize(int32_t width, int32_t height) {
    const bool large = width == 800 && height == 600;
    g_ViewWidth = large ? 800 : 640;
    g_ViewHeight = large ? 600 : 480;
    // Comes after both assignments, since the buffers are rebuilt for the stored size.
    ResetGumpDC();
}

void TileToScreen(int32_t tileX, int32_t tileY, int32_t& x, int32_t& y) {
    x = (g_MapWidth + tileX - tileY) * 22 - g_ViewScrollX;
    // Tile (3, 1) without scroll lies at y = 4 * 22 + 20 = 108.
    y = (tileX + tileY) * 22 - g_ViewScrollY + 20;
}

ArtData GetArtOrDefault(int32_t id) {
    // The mask drops the higher bits: 0x8001 looks up art 1.
    ArtData art = GetArtData(id & 0x7FFF);
    return art.empty() ? GetArtData(0) : art;
}

void CreateStartupGumps() {
    g_GameAreaGump = new CMapGump;
    g_GameAreaGump->m_Visible = 0;
    ResetGumpDC();
    g_MainMenuGump = new CMainMenuGump;
    CGump::Attach(g_MainMenuGump, nullptr, 0);
}
