// Where the player can stand: climbs, drops, stairs, bridges, headroom, mobiles in the way
// and the ghost and sea-mount rules, each from the player's cell one step north.
#include <gtest/gtest.h>

#include <functional>

#include "walk_terrain.h"
#include "world/facets.h"
#include "world/object_lists.h"
#include "world/standing_height.h"

namespace {

constexpr uint16_t kLowSurface = 0x100;  // a surface 2 high
constexpr uint16_t kStepSurface = 0x101; // a surface 3 high
constexpr uint16_t kStair = 0x102;       // surface and bridge, 20 high: its top is 10 above
constexpr uint16_t kWall = 0x103;        // impassable, 10 high
constexpr uint16_t kBridge = 0x104;      // surface and bridge, 10 high: its top is 5 above
constexpr uint16_t kGhostDoor = 0x692;   // impassable, but a ghost walks through

class StandingHeightTest : public WalkWorldTest {
protected:
    void SetUp() override {
        WalkWorldTest::SetUp();
        Tile(kLowSurface) = {kTileFlagSurface, 0, 0, 0, 0, 0, 0, 2, {}};
        Tile(kStepSurface) = {kTileFlagSurface, 0, 0, 0, 0, 0, 0, 3, {}};
        Tile(kStair) = {kTileFlagSurface | kTileFlagBridge, 0, 0, 0, 0, 0, 0, 20, {}};
        Tile(kWall) = {kTileFlagImpassable, 0, 0, 0, 0, 0, 0, 10, {}};
        Tile(kBridge) = {kTileFlagSurface | kTileFlagBridge, 0, 0, 0, 0, 0, 0, 10, {}};
        Tile(kGhostDoor) = {kTileFlagImpassable, 0, 0, 0, 0, 0, 0, 20, {}};
        Land(kCentre, kCentre, 3);
        Player(kCentre, kCentre);
    }
    // Standing height on the cell north of the player from height z.
    static bool North(int32_t z, int32_t& newZ) { return FindStandingZ(kCentre, kCentre - 1, z, 0, newZ); }
};

TEST_F(StandingHeightTest, CasesFromFlatLandOneStepNorth) {
    const int32_t x = kCentre;
    const int32_t y = kCentre - 1;
    struct Case {
        const char* name;
        std::function<void()> build;
        int32_t fromZ;
        bool standable;
        int32_t z;
    } cases[] = {
        {"flat land", [] {}, 0, true, 0},
        {"land 2 up", [&] { LandAt(x, y, 2); }, 0, true, 2},
        {"land 3 up is too high", [&] { LandAt(x, y, 3); }, 0, false, 0},
        {"a drop has no limit", [&] { LandAt(x, y, -40); }, 0, true, -40},
        {"impassable land", [&] { LandAt(x, y, 0, kRockLand); }, 0, false, 0},
        {"a surface of top 2", [&] { LandAt(x, y, 0, kRockLand), Static(kLowSurface, x, y, 0); }, 0, true, 2},
        {"a surface of top 3", [&] { LandAt(x, y, 0, kRockLand), Static(kStepSurface, x, y, 0); }, 0, false,
         0},
        {"a stair with its bottom at 2, whatever its top",
         [&] { LandAt(x, y, 0, kRockLand), Static(kStair, x, y, 2); }, 0, true, 12},
        {"a stair with its bottom at 3", [&] { LandAt(x, y, 0, kRockLand), Static(kStair, x, y, 3); }, 0,
         false, 0},
        {"a wall", [&] { Static(kWall, x, y, 0); }, 0, false, 0},
        {"a blocker 15 above: no room", [&] { Static(kWall, x, y, 15); }, 0, false, 0},
        {"a blocker 16 above: room enough", [&] { Static(kWall, x, y, 16); }, 0, true, 0},
        {"under a bridge", [&] { Static(kBridge, x, y, 20); }, 0, true, 0},
        {"the nearer of two floors", [&] { Static(kLowSurface, x, y, 30); }, 31, true, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land(kCentre, kCentre, 3);
        for (CStaticObject* o = static_cast<CStaticObject*>(g_TopLevelObjects.Head()); o;) {
            CStaticObject* next = o->m_LinkNext;
            if (!o->IsMobile()) o->Destroy();
            o = next;
        }
        c.build();
        int32_t z = -999;
        EXPECT_EQ(FindStandingZ(x, y, c.fromZ, 0, z), c.standable);
        if (c.standable) {
            EXPECT_EQ(z, c.z);
        }
    }
}

TEST_F(StandingHeightTest, AlongABridgeTheStepStaysOnItsTop) {
    Static(kBridge, kCentre, kCentre, 0);
    Static(kBridge, kCentre, kCentre - 1, 0);
    int32_t low = 0;
    int32_t high = 0;
    // Standing on the bridge's top (5): its span counts as reachable from below.
    GetSourceHeights(kCentre, kCentre - 1, 5, 0, kSurfaceModeNormal, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 12);
    int32_t z = 0;
    ASSERT_TRUE(North(5, z));
    EXPECT_EQ(z, 5);
}

TEST_F(StandingHeightTest, SlopedLandTakesTheCornerInTheWalkingDirection) {
    const int8_t corners[4] = {0, 4, 8, 4};
    CStretchedLand* slope = CreateStretchedLand(kPlainLand, PackPosition(kCentre + 5, kCentre + 5), corners);
    EXPECT_EQ(slope->GetBottomZ(), 0);
    EXPECT_EQ(slope->GetTopZ(), 4); // both diagonals differ by the same: the 0-2 fold
    EXPECT_EQ(slope->GetCornerZ(0), 2);
    EXPECT_EQ(slope->GetCornerZ(1), 4);
    EXPECT_EQ(slope->GetCornerZ(3), 8);
    EXPECT_EQ(slope->GetCornerZ(6), 2);
    EXPECT_EQ(slope->GetCornerZ(7), 0);
    slope->Destroy();
}

TEST_F(StandingHeightTest, FromASlopeTheEdgeAheadSetsTheClimbFromItsMiddleUp) {
    // The player's cell rises toward the north edge (corners 3, 3, 0, 0): its fold's middle
    // is 1, its lowest corner 0. The cell north is flat land. Below the middle the slope does
    // not carry the player: the step reaches only 2 above its own height.
    const struct Case {
        const char* name;
        int32_t fromZ;
        int16_t aheadZ;
        bool standable;
        int32_t z;
    } cases[] = {
        {"from the middle onto the edge's height", 1, 3, true, 3},
        {"from the middle onto 5: the edge plus the step", 1, 5, true, 5},
        {"from the middle onto 6 is too high", 1, 6, false, 0},
        {"from the lowest corner the edge's height is out of reach", 0, 3, false, 0},
        {"from the lowest corner the step alone reaches 2", 0, 2, true, 2},
        {"from below the slope it lifts nothing", -5, 3, false, 0},
        {"down the other way has no limit", 1, -20, true, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CSceneObject* o = g_CellGrid.Head(kCentre, kCentre); o; o = o->m_Next)
            if (o->IsLand()) {
                o->Destroy();
                break;
            }
        const int8_t corners[4] = {3, 3, 0, 0};
        CreateStretchedLand(kPlainLand, PackPosition(kCentre, kCentre), corners)->LinkIntoCell();
        LandAt(kCentre, kCentre - 1, c.aheadZ);
        int32_t z = -999;
        EXPECT_EQ(North(c.fromZ, z), c.standable);
        if (c.standable) {
            EXPECT_EQ(z, c.z);
        }
    }
}

TEST_F(StandingHeightTest, MobilesBlockOnlyATiredPlayerOnTheFirstFacet) {
    auto* other = new CMobile(0x55, 400, 0);
    other->PlaceInWorld(PackPosition(kCentre, kCentre - 1), 0);
    int32_t z = 0;
    EXPECT_TRUE(North(0, z)) << "full stamina passes through";
    g_Player->m_Stamina = 10;
    EXPECT_FALSE(North(0, z));
    other->m_StatusFlags = 0x10;
    EXPECT_TRUE(North(0, z));
    other->m_StatusFlags = 0;
    other->m_Ghost = 1;
    EXPECT_TRUE(North(0, z)) << "ghosts never block";
    other->m_Ghost = 0;
    g_CurrentFacet = 1;
    EXPECT_TRUE(North(0, z));
    g_CurrentFacet = 0;
    g_Player->m_StatusFlags = 0x10;
    EXPECT_TRUE(North(0, z));
}

TEST_F(StandingHeightTest, AGhostWalksThroughDoorsMovableItemsAndSomeGraphics) {
    Static(kGhostDoor, kCentre, kCentre - 1, 0);
    int32_t z = 0;
    EXPECT_FALSE(North(0, z));
    g_Player->m_Ghost = 1;
    EXPECT_EQ(GetPlayerSurfaceMode(), kSurfaceModeGhost);
    EXPECT_TRUE(North(0, z));
    Static(kWall, kCentre, kCentre - 1, 0);
    EXPECT_FALSE(North(0, z));
    Tile(kWall).flags |= kTileFlagDoor;
    EXPECT_TRUE(North(0, z));
}

TEST_F(StandingHeightTest, OnTheSeaMountOnlyWetTilesCarry) {
    auto* mount = new CItem(0x40000077, 0x3EB3, 0);
    ASSERT_TRUE(mount->EquipOn(g_Player, kLayerMount));
    EXPECT_EQ(GetPlayerSurfaceMode(), kSurfaceModeSeaMount);
    int32_t z = 0;
    EXPECT_FALSE(North(0, z));
    g_LandTiledata[9].flags = 0x80; // wet
    Land(kCentre, kCentre, 3, 0, 9);
    EXPECT_TRUE(North(0, z));
}

TEST_F(StandingHeightTest, ACellOutsideTheLoadedWindowHoldsNothingToStandOn) {
    // The cell 64 tiles away shares its grid cell with a loaded one; it must not borrow its land.
    int32_t z = 0;
    EXPECT_TRUE(FindStandingZ(kCentre, kCentre - 1, 0, 0, z));
    EXPECT_FALSE(FindStandingZ(kCentre + 64, kCentre - 1, 0, 0, z));
}

} // namespace
