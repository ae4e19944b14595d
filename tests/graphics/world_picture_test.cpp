// The hamlet of the synthetic installation drawn by the world view: flat and stretched land
// with a hill, a pond and a road, walls, trees and a roofed house. Once with the player
// outside behind a tree, which turns see-through, and once inside the house, whose roof is
// cut away. Both are compared with pictures a person has looked at
// (tests/fixtures/hamlet_*.png); QM_WRITE_PICTURES=1 writes them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "graphics/dirty_rects.h"
#include "graphics/roof.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/synthetic_world.h"
#include "world/cell_grid.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_objects.h"
#include "world_picture_fixture.h"

namespace world_picture_test {
namespace {

constexpr int32_t kWidth = 400, kHeight = 400;
using synthetic::kHamletSize;
using synthetic::kHamletX;
using synthetic::kHamletY;

int8_t HeightAt(int32_t x, int32_t y) {
    return synthetic::LandAt(x, y).z;
}

class HamletPicture : public WorldPictureTest {
protected:
    HamletPicture() : WorldPictureTest(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWorld(kHamletX + 4, kHamletY + 4, kHamletX + 3, kHamletY + 3));
        BuildHamlet();
    }
    void TearDown() override {
        for (CStaticObject* object : m_Statics)
            object->Destroy();
        WorldPictureTest::TearDown();
    }

    // Land as the terrain streaming makes it: flat where the corners and the cells around
    // are level, stretched otherwise.
    void BuildHamlet() {
        for (int32_t y = kHamletY; y < kHamletY + kHamletSize; ++y)
            for (int32_t x = kHamletX; x < kHamletX + kHamletSize; ++x) {
                const MapCell cell = synthetic::LandAt(x, y);
                const int8_t corners[4] = {HeightAt(x, y), HeightAt(x + 1, y), HeightAt(x + 1, y + 1),
                                           HeightAt(x, y + 1)};
                bool level = corners[0] == corners[1] && corners[1] == corners[2] && corners[2] == corners[3];
                for (int32_t cx = x - 1; level && cx <= x + 2; ++cx)
                    for (int32_t cy = y - 1; level && cy <= y + 2; ++cy)
                        level = HeightAt(cx, cy) == corners[0];
                if (level || GetLandTiledata(cell.landId).textureId == 0) {
                    LayFlatLand(cell.landId, x, y, corners[0]);
                    continue;
                }
                int8_t around[3][3][4];
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t ax = x + dx, ay = y + dy;
                        const int8_t c[4] = {HeightAt(ax, ay), HeightAt(ax + 1, ay), HeightAt(ax + 1, ay + 1),
                                             HeightAt(ax, ay + 1)};
                        std::copy(c, c + 4, around[dy + 1][dx + 1]);
                    }
                auto* tile = new CStretchedLand;
                tile->Init(cell.landId, static_cast<int16_t>(x), static_cast<int16_t>(y),
                           static_cast<int16_t>((corners[0] + corners[1] + corners[2] + corners[3]) >> 2),
                           around);
                tile->LinkIntoCell();
                m_Land.push_back(tile);
            }
        for (int32_t y = kHamletY; y < kHamletY + kHamletSize; ++y)
            for (int32_t x = kHamletX; x < kHamletX + kHamletSize; ++x)
                for (const StaticRecord& record : synthetic::HamletStaticsAt(x, y)) {
                    auto* object = new CStaticObject;
                    InitialiseStaticGraphic(object, record.graphic);
                    object->PlaceInWorld(PackPosition(x, y), record.z);
                    m_Statics.push_back(object);
                }
    }

    void PlacePlayer(int32_t x, int32_t y) {
        m_Player->m_X = static_cast<int16_t>(x);
        m_Player->m_Y = static_cast<int16_t>(y);
        m_Player->m_Z = 0;
        m_Player->LinkIntoCell();
        // The figure's rectangle, as the mobile drawing would size a standing body.
        const int32_t left = m_Player->m_ColumnKey * 22 - 20, bottom = m_Player->m_RowKey * 22 + 40;
        m_Player->m_ScreenRect = Rect{left, bottom - 70, left + 40, bottom};
        UpdateRoofCutoff();
    }

    std::vector<CStaticObject*> m_Statics;
};

CStaticObject* FindStatic(const std::vector<CStaticObject*>& statics, uint16_t graphic, int32_t x,
                          int32_t y) {
    for (CStaticObject* object : statics)
        if (object->m_Graphic == graphic && object->m_X == x && object->m_Y == y) return object;
    return nullptr;
}

TEST_F(HamletPicture, OutsideTheTreeInFrontIsSeeThroughAndTheRoofStands) {
    PlacePlayer(kHamletX + 4, kHamletY + 4);
    EXPECT_EQ(g_RoofCutZ, kNoRoof);
    CStaticObject* tree = FindStatic(m_Statics, synthetic::kStaticTree, kHamletX + 5, kHamletY + 5);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsHidden()); // drawn see-through
    CStaticObject* roof = FindStatic(m_Statics, synthetic::kStaticRoof, kHamletX + 2, kHamletY + 2);
    ASSERT_NE(roof, nullptr);
    EXPECT_FALSE(roof->IsHidden());
    CompareWithPicture(Paint(), "hamlet_outside");
}

TEST_F(HamletPicture, InsideTheHouseTheRoofIsCut) {
    PlacePlayer(kHamletX + 2, kHamletY + 2);
    EXPECT_EQ(g_RoofCutZ, synthetic::kRoofZ);
    CStaticObject* roof = FindStatic(m_Statics, synthetic::kStaticRoof, kHamletX + 2, kHamletY + 2);
    ASSERT_NE(roof, nullptr);
    EXPECT_TRUE(roof->IsHidden());
    CompareWithPicture(Paint(), "hamlet_inside");
}

// Parts of the view changing beside the land's tiles, one rectangle at a time, just past each
// tile's right or bottom edge: every pixel of the rectangle, scribbled over first, comes back as
// the whole view's repaint shows it, though sloped land draws a pixel past its tile's rectangle.
TEST_F(HamletPicture, AChangedRectangleBesideATileRepaintsEveryPixelOfIt) {
    const int64_t size = int64_t{kWidth} * kHeight;
    RepaintAll();
    ComposeWorldFrame();
    const std::vector<uint16_t> whole = ReadViewPixels();
    const Rect view{0, 0, kWidth, kHeight};
    for (const CSceneObject* tile : m_Land) {
        const Rect& w = tile->m_ScreenRect;
        const Rect r{w.left - g_ViewScrollX, w.top - g_ViewScrollY, w.right - g_ViewScrollX,
                     w.bottom - g_ViewScrollY};
        for (const Rect& beside : {Rect{r.right + 1, r.top, r.right + 4, r.bottom},
                                   Rect{r.left, r.bottom + 1, r.right, r.bottom + 4}}) {
            const Rect rect = IntersectRect(beside, view);
            if (rect.IsEmpty()) continue;
            // Where the land leaves the view black nothing is drawn, and the painter does not clear.
            for (int32_t y = rect.top; y < rect.bottom; ++y)
                for (int32_t x = rect.left; x < rect.right; ++x)
                    if (whole[static_cast<size_t>(y) * kWidth + x] != 0)
                        g_BackBufferBase[(g_RingOffset + int64_t{y} * kWidth + x) % size] = 0xF81F;
            AddDirtyRect(rect);
            ComposeWorldFrame();
            const std::vector<uint16_t> stepped = ReadViewPixels();
            const auto first = std::mismatch(stepped.begin(), stepped.end(), whole.begin()).first;
            const auto index = first - stepped.begin();
            ASSERT_TRUE(first == stepped.end())
                << "pixel " << index % kWidth << "," << index / kWidth << " after painting " << rect.left
                << "," << rect.top << " - " << rect.right << "," << rect.bottom;
        }
    }
}

} // namespace
} // namespace world_picture_test
