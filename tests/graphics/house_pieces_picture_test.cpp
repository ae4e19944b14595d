// The synthetic installation's house pieces drawn by the world view: a foundation of 7 x 7
// cells with walls of both styles (plain, window and low), a door, a staircase, floor tiles,
// posts, a teleporter pad and a strip of roof with the low-clip piece. Compared with a picture
// a person has looked at (tests/fixtures/house_pieces.png); QM_WRITE_PICTURES=1 writes it anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/world_frame.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/make_install/synthetic_world.h"
#include "world/multi_components.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/world_objects.h"
#include "world_picture_fixture.h"

namespace house_pieces_picture_test {
namespace {

constexpr int32_t kWidth = 440, kHeight = 440;
constexpr int32_t kCentreX = 103, kCentreY = 43, kPatch = 6;

class HousePiecesPicture : public WorldPictureTest {
protected:
    HousePiecesPicture() : WorldPictureTest(kWidth, kHeight) {}
    void SetUp() override {
        // The view a little north-west of the house, so that its walls stand in the picture.
        ASSERT_NO_FATAL_FAILURE(OpenWorld(kCentreX - 1, kCentreY - 1, kCentreX - 1, kCentreY - 1));
        for (int32_t y = kCentreY - kPatch; y <= kCentreY + kPatch; ++y)
            for (int32_t x = kCentreX - kPatch; x <= kCentreX + kPatch; ++x)
                LayFlatLand(synthetic::kLandGrass, x, y);
        // The foundation's floor level with the grass.
        m_House = new CItem(0x40000900, 1, 0);
        PlaceMultiItem(m_House, PackPosition(kCentreX, kCentreY), -7, synthetic::kMultiFoundation7);
    }
    void TearDown() override {
        if (m_House) m_House->Destroy();
        EXPECT_TRUE(g_MultiComponentObjects.IsEmpty());
        WorldPictureTest::TearDown();
    }

    CItem* m_House = nullptr;
};

TEST_F(HousePiecesPicture, AFoundationWithEveryKindOfPiece) {
    using namespace synthetic;
    std::vector<HouseDesignComponent> design{{1, 0, 0, 0, 0}};
    // The foundation, its base floor replaced where other flat pieces lie.
    const auto replaced = [](int16_t x, int16_t y) { return y == 2 || (x == 2 && y == 0); };
    for (const MultiRecord& r : FoundationRecords(7))
        if (r.flags && !(r.graphic == kBaseFloor && replaced(r.x, r.y)))
            design.push_back({r.graphic, 0, r.x, r.y, r.z});
    const auto add = [&](int32_t graphic, int16_t x, int16_t y, int16_t z = 7) {
        design.push_back({static_cast<uint16_t>(graphic), 0, x, y, z});
    };
    // Stone on the north row: a corner, plain walls, a window; timber on the west column with
    // a low wall and a door.
    add(kWallStoneFirst + kWallCorner, -3, -3);
    add(kWallStoneFirst + kWallNorth, -2, -3);
    add(kWallStoneFirst + kWallNorthWindow, -1, -3);
    add(kWallStoneFirst + kWallNorth, 0, -3);
    add(kWallStoneFirst + kWallPost, 1, -3);
    add(kWallTimberFirst + kWallWest, -3, -2);
    add(kWallTimberFirst + kWallWestWindow, -3, -1);
    add(kDoorFirst, -3, 0);
    add(kWallTimberFirst + kWallPagePieces + kWallWest, -3, 1);
    add(kWallTimberFirst + kWallWest, -3, 2);
    // Floors of the catalog's first page in a row, a teleporter pad, two posts.
    for (int16_t x = -2; x <= 3; ++x)
        add(kFloorFirst + 2 * (x + 2), x, 2);
    add(kTeleporterFirst, 2, 0);
    add(kMiscFirst, 3, -2);
    add(kMiscFirst + 5, 3, -1);
    // A staircase rising to the north along the east side.
    for (const MultiRecord& r : StaircaseRecords(1))
        add(r.graphic, static_cast<int16_t>(r.x + 2), static_cast<int16_t>(r.y - 3),
            static_cast<int16_t>(r.z + 7));
    // Roof over the north-west corner, the low-clip piece among them.
    add(kRoofFirst, -2, -2, 27);
    add(kRoofFirst + 1, -1, -2, 27);
    add(kRoofLowClip, -2, -1, 24);
    BuildMultiFromDesign(m_House, design);
    CompareWithPicture(Paint(), "house_pieces");
}

} // namespace
} // namespace house_pieces_picture_test
