// The world view over the synthetic installation for the picture tests: its data files and
// tile data open, a view of a given size, no roof, a player (statics are drawn only while
// there is one) and the land a test lays, all taken down again after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "graphics/roof.h"
#include "graphics/world_frame.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/scene_fixtures.h"
#include "world/cell_grid.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

class WorldPictureTest : public ::testing::Test {
protected:
    WorldPictureTest(int32_t width, int32_t height) : m_Width(width), m_Height(height) {}

    // The installation opened, the view's cell grid centred on (viewX, viewY) and scrolled so
    // that tile (scrollX, scrollY) sits at the view's centre. Call it through
    // ASSERT_NO_FATAL_FAILURE.
    void OpenWorld(int32_t viewX, int32_t viewY, int32_t scrollX, int32_t scrollY) {
        ASSERT_FALSE(m_Environment.MakeSyntheticInstallation().empty());
        BuildCacheFilePath();
        OpenDataFiles();
        InitTiledata();
        ResetWorldView(m_Width, m_Height, viewX, viewY);
        g_MapWidth = 64;
        CentreScrollOn(scrollX, scrollY);
        g_RoofZ = g_RoofCutZ = kNoRoof;
        m_Player = new CPlayerMobile(1, 400);
        g_Player = m_Player;
    }
    // The land and the player destroyed, the view torn down and the installation closed; a
    // suite takes its own objects away first and then calls this.
    void TearDown() override {
        for (CSceneObject* land : m_Land)
            land->Destroy();
        m_Land.clear();
        if (m_Player) m_Player->Destroy();
        m_Player = nullptr;
        TearDownWorldView();
        FreeTiledata();
        CloseDataFiles();
    }

    // A flat land tile linked into its cell.
    void LayFlatLand(uint32_t landId, int32_t x, int32_t y, int16_t z = 0) {
        auto* tile = new CLandTile;
        tile->Init(landId, static_cast<int16_t>(x), static_cast<int16_t>(y), z);
        tile->LinkIntoCell();
        m_Land.push_back(tile);
    }

    // The world objects painted over the whole view, without the lighting pass.
    std::vector<uint16_t> Paint() const {
        RepaintAll();
        g_DirtyRectCount = 0;
        g_FullRepaintPending = 0;
        PaintDirtyRect(Rect{0, 0, m_Width, m_Height});
        return ReadViewPixels();
    }
    void CompareWithPicture(const std::vector<uint16_t>& pixels, const std::string& name) const {
        EXPECT_TRUE(MatchesCommittedPicture(name, m_Width, m_Height, PixelsToRgb(pixels, false)));
    }

    const int32_t m_Width, m_Height;
    CFilesTestEnvironment m_Environment;
    CPlayerMobile* m_Player = nullptr;
    std::vector<CSceneObject*> m_Land;
};
