// The world as the client shows it after the login confirmation, on the synthetic installation,
// for the end-to-end tests that draw it: data files, tile data, step timings, hues and body
// types loaded, the game tick on a fake clock, a view of a given size and the player placed
// (the terrain streams in around them); all taken down again after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "fake_clock.h"
#include "frontend/game_tick.h"
#include "graphics/body_types.h"
#include "graphics/pixel/hues.h"
#include "handlers/handlers_world.h"
#include "support/scene_fixtures.h"
#include "world/game_clock.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_state.h"

class HamletViewTest : public ::testing::Test {
protected:
    HamletViewTest(int32_t width, int32_t height) : m_Width(width), m_Height(height) {}

    // The installation opened and the player placed as the login confirmation places them, the
    // view centred on them. Call it through ASSERT_NO_FATAL_FAILURE.
    void OpenWorld(uint32_t playerSerial, uint16_t body, int32_t x, int32_t y, int32_t z, uint8_t direction) {
        ResetWorldState(); // before the tile data, which it clears
        ASSERT_FALSE(m_Environment.MakeSyntheticInstallation().empty());
        BuildCacheFilePath();
        OpenDataFiles();
        InitTiledata();
        LoadAnimInfo(); // the step timings of the bodies
        LoadHues();
        GetMobTypeTable()->Clear();
        ASSERT_TRUE(GetMobTypeTable()->Load());
        ResetGameClock();
        m_Clock.Set(1000);
        ResetWorldView(m_Width, m_Height, x, y);
        g_PlayerSerial = playerSerial;
        g_Player = new CPlayerMobile(playerSerial, body);
        g_Player->PlaceInWorld(PackPosition(x, y), static_cast<int8_t>(z));
        ApplyPlayerUpdate(playerSerial, body, 0, 0, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0,
                          direction, static_cast<int8_t>(z));
        CentreScrollOn(x, y);
    }
    void TearDown() override {
        ResetWorldState();
        ResetGameClock();
        TearDownWorldView();
        GetMobTypeTable()->Clear();
        ClearHues();
        FreeTiledata();
        CloseDataFiles();
    }

    const int32_t m_Width, m_Height;
    CFakeClock m_Clock;
    CFilesTestEnvironment m_Environment;
};
