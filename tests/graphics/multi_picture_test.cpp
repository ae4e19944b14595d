// Multis drawn by the world view on a patch of the synthetic facet's grass: the small house of
// the multi files, a custom design given to it, and the placement preview of the boat under
// the cursor. Each is compared with a picture a person has looked at (tests/fixtures/multi_*.png);
// QM_WRITE_PICTURES=1 writes them anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.h"
#include "graphics/roof.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/synthetic_world.h"
#include "world/cell_grid.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_objects.h"
#include "world_picture_fixture.h"

namespace multi_picture_test {
namespace {

constexpr int32_t kWidth = 400, kHeight = 400;
constexpr int32_t kCentreX = 103, kCentreY = 43, kPatch = 5;

class MultiPicture : public WorldPictureTest {
protected:
    MultiPicture() : WorldPictureTest(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWorld(kCentreX, kCentreY, kCentreX, kCentreY));
        g_MultiPreview = new CMultiPreview;
        // Level grass (and the facet's dirt spots) around the centre; the player stands off
        // the picture.
        for (int32_t y = kCentreY - kPatch; y <= kCentreY + kPatch; ++y)
            for (int32_t x = kCentreX - kPatch; x <= kCentreX + kPatch; ++x)
                LayFlatLand(synthetic::LandAt(x, y).landId, x, y);
        m_House = new CItem(0x40000300, 1, 0);
        PlaceMultiItem(m_House, PackPosition(kCentreX, kCentreY), 0, synthetic::kMultiHouse);
    }
    void TearDown() override {
        ClearPlacedStatics();
        FreeMultiPreview();
        delete g_MultiPreview;
        g_MultiPreview = nullptr;
        if (m_House) m_House->Destroy();
        EXPECT_TRUE(g_MultiComponentObjects.IsEmpty());
        WorldPictureTest::TearDown();
    }

    CItem* m_House = nullptr;
};

TEST_F(MultiPicture, TheSmallHouseStandsOnTheGrass) {
    ASSERT_NE(m_House->m_Multi, nullptr);
    EXPECT_EQ(m_House->m_Multi->m_Placed, 1);
    CompareWithPicture(Paint(), "multi_house");
}

TEST_F(MultiPicture, ACustomDesignReplacesThePieces) {
    using namespace synthetic;
    // A longer house open to the south: walls along its back and sides, an inner wall with a
    // door between its two rooms, a roof over the back row only.
    std::vector<HouseDesignComponent> design{{1, 0, 0, 0, 0}};
    for (int16_t y = -1; y <= 1; ++y)
        for (int16_t x = -2; x <= 2; ++x)
            design.push_back({kStaticFloor, 0, x, y, 0});
    for (int16_t x = -2; x <= 2; ++x)
        design.push_back({kStaticWallNorth, 0, x, -1, 0});
    for (int16_t y = -1; y <= 1; ++y)
        design.push_back({kStaticWallWest, 0, -2, y, 0});
    for (int16_t y = -1; y <= 1; ++y)
        design.push_back({kStaticWallWest, 0, 3, y, 0});
    design.push_back({kStaticWallWest, 0, 0, -1, 0});
    design.push_back({kStaticDoor, 0, 0, 0, 0});
    for (int16_t x = -2; x <= 2; ++x)
        design.push_back({kStaticRoof, 0, x, -1, 20});
    BuildMultiFromDesign(m_House, design);
    EXPECT_EQ(m_House->m_Multi->m_MultiId, kMultiHouse);
    CompareWithPicture(Paint(), "multi_house_design");
}

TEST_F(MultiPicture, TheBoatPreviewFollowsTheCursor) {
    ASSERT_TRUE(BuildMultiPreviewFromMulti(synthetic::kMultiBoat, 0, 0, 0));
    PlaceMultiPreviewAtCursor(kCentreX + 3, kCentreY - 3);
    EXPECT_FALSE(g_PlacedStatics.IsEmpty());
    const std::vector<uint16_t> pixels = Paint();
    ClearPlacedStatics();
    EXPECT_TRUE(g_PlacedStatics.IsEmpty());
    CompareWithPicture(pixels, "multi_preview");
    // The next frame, the mouse off the game area: nothing of the preview is left to paint.
    const std::vector<uint16_t> after = Paint();
    EXPECT_NE(after, pixels);
}

} // namespace
} // namespace multi_picture_test
