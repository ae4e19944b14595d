// The roof cut-off over the player, the trees that turn see-through in front of it and the
// mobiles hidden under a roof.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/dirty_rects.h"
#include "graphics/roof.h"
#include "support/scene_fixtures.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kCentre = 32;
constexpr uint16_t kRoofPiece = 600, kFloor = 601, kTree = 602, kWall = 603, kMultiTree = 3400;

class RoofCutoff : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldView(640, 480, kCentre, kCentre);
        CentreScrollOn(kCentre, kCentre);
        g_RoofZ = g_RoofCutZ = kNoRoof;
        m_Tiles.Set(kRoofPiece, kTileFlagRoof, 1);
        m_Tiles.Set(kFloor, kTileFlagSurface, 0);
        m_Tiles.Set(kTree, kTileFlagFoliage, 20);
        m_Tiles.Set(kMultiTree, kTileFlagFoliage, 20);
        m_Tiles.Set(kMultiTree + 1, kTileFlagFoliage, 20);
        m_Tiles.Set(kWall, 0, 20);
        m_Player = new CPlayerMobile(5);
        g_Player = m_Player;
        MovePlayer(kCentre, kCentre, 0);
    }
    void TearDown() override {
        for (CStaticObject* object : m_Objects) {
            g_FoliageObjects.Remove(object);
            object->Destroy();
        }
        m_Player->Destroy();
        TearDownWorldView();
    }
    void MovePlayer(int32_t x, int32_t y, int32_t z) {
        m_Player->m_X = static_cast<int16_t>(x);
        m_Player->m_Y = static_cast<int16_t>(y);
        m_Player->m_Z = static_cast<int16_t>(z);
        m_Player->LinkIntoCell();
        // The figure's rectangle: a 40 x 70 figure standing on its tile.
        const int32_t left = m_Player->m_ColumnKey * 22 - 20, bottom = m_Player->m_RowKey * 22 - z * 4 + 40;
        m_Player->m_ScreenRect = Rect{left, bottom - 70, left + 40, bottom};
    }
    CStaticObject* Place(uint16_t graphic, int32_t x, int32_t y, int32_t z) {
        auto* object = new CStaticObject;
        object->m_Graphic = object->m_ShownGraphic = graphic;
        object->m_X = static_cast<int16_t>(x);
        object->m_Y = static_cast<int16_t>(y);
        object->m_Z = static_cast<int16_t>(z);
        object->LinkIntoCell();
        if (object->GetTiledataFlags() & kTileFlagFoliage) {
            g_FoliageObjects.PushFront(object);
            // A tall image over its tile.
            object->m_ScreenRect = Rect{object->m_ColumnKey * 22 - 22, object->m_RowKey * 22 - z * 4 - 40,
                                        object->m_ColumnKey * 22 + 22, object->m_RowKey * 22 - z * 4 + 44};
        }
        m_Objects.push_back(object);
        return object;
    }
    // A cut-off computed afresh, with the frame's repaints taken first.
    void Update() {
        g_FullRepaintPending = 0;
        g_DirtyRectCount = 0;
        UpdateRoofCutoff();
    }

    CTestTiledata m_Tiles;
    CPlayerMobile* m_Player = nullptr;
    std::vector<CStaticObject*> m_Objects;
};

TEST_F(RoofCutoff, NothingAboveCutsNothing) {
    CStaticObject* roof = Place(kRoofPiece, kCentre + 5, kCentre + 5, 20);
    Update();
    EXPECT_EQ(g_RoofZ, kNoRoof);
    EXPECT_EQ(g_RoofCutZ, kNoRoof);
    EXPECT_FALSE(roof->IsHidden());
    EXPECT_FALSE(m_Player->IsHidden());
}

TEST_F(RoofCutoff, AnUpperFloorAboveThePlayerIsTheCut) {
    CStaticObject* floor = Place(kFloor, kCentre, kCentre, 20);
    CStaticObject* above = Place(kWall, kCentre + 3, kCentre, 25);
    CStaticObject* below = Place(kWall, kCentre + 3, kCentre, 19);
    CStaticObject* roof = Place(kRoofPiece, kCentre + 6, kCentre + 6, 40); // another house's roof
    Update();
    EXPECT_EQ(g_RoofCutZ, 20);
    EXPECT_TRUE(g_FullRepaintPending); // the cut changed: everything repaints
    EXPECT_TRUE(floor->IsHidden());
    EXPECT_TRUE(above->IsHidden());
    EXPECT_FALSE(below->IsHidden());
    EXPECT_TRUE(roof->IsHidden()); // a roof outside multis goes whenever anything is cut
    Update();
    EXPECT_FALSE(g_FullRepaintPending); // unchanged: no repaint
}

TEST_F(RoofCutoff, ARoofInFrontIsCutAtItsLowestConnectedPiece) {
    Place(kRoofPiece, kCentre + 1, kCentre + 1, 40);
    Place(kRoofPiece, kCentre + 2, kCentre + 1, 44);
    Place(kRoofPiece, kCentre + 3, kCentre + 1, 38);
    Place(kRoofPiece, kCentre + 4, kCentre + 1, 30); // more than 6 below its neighbour
    Place(kRoofPiece, kCentre + 1, kCentre + 2, 35);
    Update();
    EXPECT_EQ(g_RoofZ, 35);
    EXPECT_EQ(g_RoofCutZ, 35);
    MovePlayer(kCentre, kCentre, 22); // the cut never comes closer than 16 above the player
    Update();
    EXPECT_EQ(g_RoofZ, 35);
    EXPECT_EQ(g_RoofCutZ, 38);
}

TEST_F(RoofCutoff, ATreeInFrontOfThePlayerTurnsSeeThroughAtTheNextUpdate) {
    CStaticObject* front = Place(kTree, kCentre + 1, kCentre + 1, 0);
    CStaticObject* behind = Place(kTree, kCentre - 1, kCentre - 1, 0);
    EXPECT_FALSE(front->IsHidden()); // cached until the cut-off is computed
    Update();
    EXPECT_TRUE(front->IsHidden());
    EXPECT_FALSE(behind->IsHidden());
    EXPECT_GT(g_DirtyRectCount, 0); // its rectangle repaints
    MovePlayer(kCentre + 3, kCentre + 3, 0);
    EXPECT_TRUE(front->IsHidden()); // still the cached state
    Update();
    EXPECT_FALSE(front->IsHidden());
}

TEST_F(RoofCutoff, APieceOfAMultiCellTreeFollowsThePieceBeforeThePlayer) {
    // Two pieces of one tree on one diagonal: the one in front of the player overlaps it, the
    // other lies a graphic's difference away and turns see-through with it.
    CStaticObject* trunk = Place(kMultiTree, kCentre + 1, kCentre + 1, 0);
    CStaticObject* crown = Place(kMultiTree + 1, kCentre + 2, kCentre, 0);
    crown->m_ScreenRect = Rect{0, 0, 1, 1}; // far from the player
    Update();
    EXPECT_TRUE(trunk->IsHidden());
    EXPECT_TRUE(crown->IsHidden());
}

TEST_F(RoofCutoff, AMobileUnderACoverIsHiddenFromOutside) {
    auto* beast = new CMobile(9, 200, 0);
    beast->m_X = beast->m_Y = kCentre + 10;
    beast->LinkIntoCell();
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 1}, {1, 0}, {0, 1}})
        Place(kRoofPiece, kCentre + 10 + dx, kCentre + 10 + dy, 20);
    Update();
    EXPECT_FALSE(beast->IsHidden()); // one cell of the cover is open
    CStaticObject* last = Place(kRoofPiece, kCentre + 12, kCentre + 12, 20);
    Update();
    EXPECT_TRUE(beast->IsHidden());
    last->m_Z = 19; // too low to cover
    last->LinkIntoCell();
    EXPECT_FALSE(beast->IsHidden());
    beast->Destroy();
}

} // namespace
