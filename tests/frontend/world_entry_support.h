// The end-to-end tests that enter the world: the front-end fixture with the installation's
// data files mapped afresh, the world as the start-up makes it, and all of it undone after.
#pragma once

#include <cstdint>

#include "base/data_files.h"
#include "front_end_support.h"
#include "support/scene_fixtures.h"
#include "windows/game_area.h"
#include "windows/windows_state.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_state.h"

class WorldEntryTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        BuildCacheFilePath();
        OpenDataFiles();
    }
    void TearDown() override {
        ResetWorldState();
        ResetWindowsState();
        TearDownWorldView();
        FreeTiledata();
        CloseDataFiles();
        FrontEndTest::TearDown();
    }

    // As the start-up makes it: the tile data, the view centred on (viewX, viewY), the hidden
    // game area, and the player to be placed by the server.
    static void StartWorld(int32_t viewX, int32_t viewY) {
        // The world starts over first: its reset frees the tile data.
        ResetWorldState();
        InitTiledata();
        ResetWorldView(640, 480, viewX, viewY);
        g_GameAreaGump = new CMapGump;
        g_GameAreaGump->m_Visible = 0;
        g_Player = new CPlayerMobile(0);
    }
};
