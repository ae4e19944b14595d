// The house designer seen in the world view, on a 7 x 7 house of the synthetic installation,
// compared with pictures a person has looked at (tests/fixtures/design_*.png;
// QM_WRITE_PICTURES=1 writes them anew):
// - design_markers: the second storey's floor markers (hue 81) around three laid floors; the
//   one under the cursor is lit in hue 52, which the installation's hue wheel draws close to 81;
// - design_hues: a wall the wall tool would replace (52), a wall under the erase tool (38) and
//   a wall nothing carries (43);
// - design_floor_states: the first storey's walls see-through (state 1), left out (state 2),
//   and walls and floors see-through (state 5).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/hues.h"
#include "gump/gump.h"
#include "housing/design_floor_marker.h"
#include "housing/design_grid.h"
#include "housing/house_designer.h"
#include "housing/housing_state.h"
#include "support/png_writer.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "world/game_state.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"
#include "world_picture_fixture.h"

namespace design_picture_test {
namespace {

constexpr int32_t kWidth = 320, kHeight = 300;
constexpr int32_t kCentreX = 103, kCentreY = 43, kPatch = 6;
constexpr uint32_t kHouse = 0x40000310;
constexpr int32_t kFoundation = 60;
constexpr uint16_t kFloor = synthetic::kStaticFloor;
constexpr uint16_t kWall = synthetic::kStaticWall;

class DesignPicture : public WorldPictureTest {
protected:
    DesignPicture() : WorldPictureTest(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWorld(kCentreX, kCentreY, kCentreX - 1, kCentreY - 1));
        LoadHues();
        g_MultiPreview = new CMultiPreview;
        for (int32_t y = kCentreY - kPatch; y <= kCentreY + kPatch; ++y)
            for (int32_t x = kCentreX - kPatch; x <= kCentreX + kPatch; ++x)
                LayFlatLand(synthetic::LandAt(x, y).landId, x, y);
        std::vector<MultiRecord> foundation;
        for (int16_t x = -3; x <= 3; ++x)
            for (int16_t y = -3; y <= 3; ++y)
                foundation.push_back({kFloor, x, y, 0, 1});
        const std::vector<uint8_t> bytes = EncodeMulti(foundation);
        ASSERT_TRUE(WriteDataPatch(kRowMultiIdx, kRowMulti, kFoundation, 0, bytes,
                                   static_cast<int32_t>(bytes.size())));
        // The marker: a light tile diamond with a white rim, which its floor's hue tints.
        CImage marker(44, 44);
        for (int y = 0; y < 44; ++y) {
            const int half = y < 22 ? y + 1 : 44 - y;
            for (int x = 22 - half; x < 22 + half; ++x)
                marker.At(x, y) = (x == 22 - half || x == 21 + half) ? 0x7FFF : 0x5AD6;
        }
        const std::vector<uint8_t> art = EncodeStaticArt(marker);
        ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 0x4000 + CDesignFloorMarker::kGraphic, 0, art,
                                   static_cast<int32_t>(art.size())));
        m_House = new CItem(kHouse, 1, 0);
        PlaceMultiItem(m_House, PackPosition(kCentreX, kCentreY), 0, kFoundation);
        // The player stands on the house's front row, below what the pictures show.
        m_Player->m_X = kCentreX + 3;
        m_Player->m_Y = kCentreY + 4;
        m_Player->m_Z = 0;
        BeginHouseDesign(kHouse);
        ASSERT_NE(g_HouseDesigner, nullptr);
    }
    void TearDown() override {
        // The design's tool bar, which a change of the floors shown builds again.
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetHousingState();
        g_TileSupportTable.Clear();
        g_TargetMode = 0;
        g_TargetCallback = nullptr;
        ClearPlacedStatics();
        FreeMultiPreview();
        delete g_MultiPreview;
        g_MultiPreview = nullptr;
        if (m_House) m_House->Destroy();
        EXPECT_TRUE(g_MultiComponentObjects.IsEmpty());
        ClearHues();
        WorldPictureTest::TearDown();
    }

    static CHouseDesigner& Designer() { return *g_HouseDesigner; }
    void Add(uint16_t graphic, int16_t x, int16_t y, int16_t z) {
        Designer().AddComponent(kHouse, {graphic, 0, x, y, z});
    }
    CStaticObject* Piece(uint16_t graphic, int16_t x, int16_t y, int16_t z) {
        MultiComponentNode* node = m_House->m_Multi->FindComponent(PackPosition(x, y), z, graphic);
        return node ? node->piece : nullptr;
    }
    // The first storey: floors over the foundation's middle and a wall along its back, all
    // carried by rules that let walls stand on the foundation.
    void LayFirstStorey() {
        std::string rules = "name id flags\nheading\n";
        for (const uint16_t wall : {kWall, uint16_t{synthetic::kStaticWallNorth}})
            rules += "wall " + std::to_string(wall) + " 0 1 0 0 1 0 0 0 1 0 1 0 0 0\n";
        g_TileSupportTable.Parse(rules);
        for (int16_t y = -1; y <= 1; ++y)
            for (int16_t x = -1; x <= 1; ++x)
                Add(kFloor, x, y, 7);
        for (int16_t x = -1; x <= 1; ++x)
            Add(kWall, x, -1, 7);
        Add(kWall, 2, 0, 7);
        Designer().m_Grid->RebuildFromHouse(kHouse);
    }
    // Panels side by side, each the whole view.
    static void Place(std::vector<uint8_t>& canvas, int32_t panels, const std::vector<uint8_t>& rgb,
                      int32_t n) {
        for (int32_t y = 0; y < kHeight; ++y)
            std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(y) * kWidth * 3, kWidth * 3,
                        canvas.begin() + (static_cast<std::ptrdiff_t>(y) * kWidth * panels + n * kWidth) * 3);
    }

    CItem* m_House = nullptr;
};

TEST_F(DesignPicture, MarkersShowTheUpperFloor) {
    m_Player->m_Z = 27;
    Designer().UpdateMarkerVisibility();
    Add(kFloor, 0, 0, 27);
    Add(kFloor, 1, 0, 27);
    Add(kFloor, 1, 1, 27);
    // Without a grid nothing is judged unsupported: the laid floors keep their own colours.
    Designer().m_Grid.reset();
    // The floor tool over a bare spot lights its marker.
    Designer().m_ToolMode = CHouseDesigner::kModePlace;
    Designer().m_CurrentComponent = kFloor;
    Designer().SetCursorTile(kCentreX - 1, kCentreY + 1);
    Designer().UpdatePreview(true);
    const CDesignFloorMarker* lit = Designer().FindFloorMarker(kCentreX - 1, kCentreY + 1, 27);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->m_Hue, 52);
    EXPECT_EQ(Designer().FindFloorMarker(kCentreX, kCentreY, 27), nullptr);
    ClearPlacedStatics();
    CompareWithPicture(Paint(), "design_markers");
}

TEST_F(DesignPicture, MarkedAndUnsupportedPiecesTakeTheirHues) {
    m_Player->m_Z = 7;
    LayFirstStorey();
    std::vector<uint8_t> canvas(static_cast<size_t>(kWidth) * 3 * kHeight * 3);
    // The wall tool over the back wall's middle piece.
    Designer().m_ToolMode = CHouseDesigner::kModeWall;
    Designer().m_CurrentComponent = synthetic::kStaticWallNorth;
    Designer().SetCursorTile(kCentreX, kCentreY - 1);
    Designer().UpdatePreview(true);
    ClearPlacedStatics();
    Place(canvas, 3, PixelsToRgb(Paint(), false), 0);
    // The erase tool over the wall on the east side.
    Designer().ClearPreview();
    Designer().m_ToolMode = CHouseDesigner::kModeErase;
    Designer().UpdatePreview(false, Piece(kWall, 2, 0, 7));
    EXPECT_EQ(Designer().PreviewEntries().size(), 1u);
    Place(canvas, 3, PixelsToRgb(Paint(), false), 1);
    // A wall on the second storey over nothing.
    Designer().ClearPreview();
    Designer().m_ToolMode = CHouseDesigner::kModeIdle;
    Add(kWall, -1, 1, 27);
    EXPECT_EQ(Designer().GetDesignHue(kWall, kCentreX + 2, kCentreY, 7), -1);
    EXPECT_EQ(Designer().GetDesignHue(kWall, kCentreX - 1, kCentreY + 1, 27), 43);
    Place(canvas, 3, PixelsToRgb(Paint(), false), 2);
    EXPECT_TRUE(MatchesCommittedPicture("design_hues", kWidth * 3, kHeight, canvas));
}

TEST_F(DesignPicture, FloorStatesShowAndHideTheFirstStorey) {
    m_Player->m_Z = 7;
    LayFirstStorey();
    std::vector<uint8_t> canvas(static_cast<size_t>(kWidth) * 3 * kHeight * 3);
    int32_t n = 0;
    for (const int32_t state : {1, 2, 5}) {
        Designer().SetFloorVisibility(1, state, false);
        Place(canvas, 3, PixelsToRgb(Paint(), false), n++);
    }
    EXPECT_TRUE(MatchesCommittedPicture("design_floor_states", kWidth * 3, kHeight, canvas));
}

} // namespace
} // namespace design_picture_test
