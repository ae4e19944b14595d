// Where tiles may lie on the mahjong board: regions, sizes, stacking, taking, moving, the push out
// of another seat's rack and the snap of a drop, with the board's edges and bad orientations.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "community/mahjong.h"
#include "community/mahjong_rules.h"

namespace mahjong_rules_test {
namespace {

constexpr uint32_t kBoard = 0x40000BBB;

class MahjongRules : public ::testing::Test {
protected:
    void SetUp() override {
        m_Window = new CMahjongBoardWindow(kBoard);
        g_MahjongBoardGump = m_Window;
        CGump::Attach(m_Window, nullptr, 0);
        // Every fresh tile out of the way, in a corner of the own side area.
        for (int n = 0; n < kMahjongTileCount; ++n)
            Board().UpdateTile(static_cast<uint8_t>(n), 0, {600, 600, 0}, 1, 0);
    }
    void TearDown() override { CloseMahjongBoard(); }
    CMahjongBoard& Board() { return *m_Window->GetModel(); }
    void Put(uint8_t number, MahjongPoint position, uint8_t orientation = 1) {
        Board().UpdateTile(number, 0, position, orientation, 0);
    }

    CMahjongBoardWindow* m_Window = nullptr;
};

TEST(MahjongGeometry, RegionsSizesAndSeats) {
    const struct {
        MahjongPoint point;
        uint8_t region;
    } regions[] = {
        {{20, 200, 0}, 0}, // the rack comes before the side area it lies in
        {{100, 200, 0}, 8},  {{34, 519, 0}, 0},   {{35, 519, 0}, 8},  {{200, 650, 0}, 1},
        {{650, 300, 0}, 2},  {{300, 10, 0}, 3},   {{160, 300, 0}, 4}, {{300, 500, 0}, 5},
        {{500, 300, 0}, 6},  {{300, 160, 0}, 7},  {{300, 540, 0}, 9}, {{600, 300, 0}, 10},
        {{300, 100, 0}, 11}, {{300, 300, 0}, 12}, {{10, 10, 0}, 13},  {{669, 669, 0}, 13},
        {{670, 10, 0}, 255}, {{-1, 10, 0}, 255},  {{10, -1, 0}, 255},
    };
    for (const auto& c : regions) {
        EXPECT_EQ(FindMahjongRegion(c.point), c.region) << c.point.x << "," << c.point.y;
    }
    const uint8_t seats[kMahjongRegionCount] = {255, 255, 255, 255, 0, 255, 2, 3, 0, 255, 2, 3, 255, 255};
    for (uint8_t region = 0; region < kMahjongRegionCount; ++region) {
        EXPECT_EQ(GetMahjongRegionSeat(region), seats[region]) << int(region);
    }
    EXPECT_EQ(GetMahjongRegionSeat(kMahjongNoRegion), kMahjongNoSeat);

    EXPECT_EQ(GetMahjongTileSize(1), (MahjongPoint{20, 30, 0}));
    EXPECT_EQ(GetMahjongTileSize(3), (MahjongPoint{20, 30, 0}));
    EXPECT_EQ(GetMahjongTileSize(0), (MahjongPoint{30, 20, 0}));
    EXPECT_EQ(GetMahjongTileSize(2), (MahjongPoint{30, 20, 0}));
    EXPECT_EQ(GetMahjongPieceSize(4, 40, 20), (MahjongPoint{-1, -1, 0}));
    EXPECT_EQ(GetMahjongTileFarCorner({10, 20, 2}, 0), (MahjongPoint{39, 39, 2}));
    // A tile of no orientation has no rectangle: it touches and lies in nothing.
    const MahjongRegion& whole = GetMahjongRegions()[kMahjongWholeBoard];
    EXPECT_FALSE(MahjongTileIntersects({100, 100, 0}, 4, whole));
    EXPECT_FALSE(MahjongTileInside({100, 100, 0}, 4, whole));
    EXPECT_FALSE(IsFreeMahjongSpot(1, 4, {100, 100, 0}));
    // Off the left edge: signed, so it does not wrap round to the far side.
    EXPECT_TRUE(MahjongTileIntersects({-10, 200, 0}, 1, GetMahjongRegions()[0]));
    EXPECT_FALSE(MahjongTileInside({-10, 200, 0}, 1, whole));
    EXPECT_FALSE(MahjongTileIntersects({-20, 200, 0}, 1, GetMahjongRegions()[0]));
    EXPECT_TRUE(MahjongRangesOverlap(-5, 5, 5, 9));
    EXPECT_FALSE(MahjongRangesOverlap(-5, 4, 5, 9));
}

TEST(MahjongGeometry, ZonesByTheFirstRegionTouched) {
    const struct {
        MahjongPoint position;
        uint8_t orientation, zone;
    } cases[] = {
        {{200, 640, 0}, 1, kMahjongZoneOwnRack},
        {{40, 200, 0}, 1, 0},
        {{20, 200, 0}, 1, kMahjongZoneOtherRack},
        {{640, 200, 0}, 1, kMahjongZoneOtherRack},
        {{200, 10, 0}, 1, kMahjongZoneOtherRack},
        {{300, 5, 0}, 0, kMahjongZoneOtherRack},
        {{300, 300, 0}, 1, 0},
        {{150, 606, 0}, 1, kMahjongZoneOwnRack}, // one row in the rack
        {{150, 605, 0}, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetMahjongTileZone(1, c.orientation, c.position), c.zone)
            << c.position.x << "," << c.position.y;
    }
}

TEST(MahjongGeometry, SnapKeepsPiecesOnTheGridAndTheBoard) {
    const struct {
        uint8_t orientation;
        int32_t width, height, grid;
        MahjongPoint in, out;
    } cases[] = {
        {1, 20, 30, 5, {3, 7, 4}, {0, 5, 0}},
        {0, 20, 30, 5, {660, 100, 0}, {640, 100, 0}}, // lying 30 wide
        {1, 20, 30, 5, {663, 668, 0}, {650, 640, 0}},
        {1, 20, 30, 5, {-7, -3, 0}, {0, 0, 0}}, // negative values move towards 0, then onto the board
        {1, 40, 20, 1, {700, 655, 0}, {630, 650, 0}},
        {2, 40, 20, 1, {700, 655, 0}, {650, 630, 0}},
        {4, 20, 30, 5, {900, -50, 0}, {669, 0, 0}}, // no orientation: only onto the board's pixels
        {1, 20, 30, 0, {33, 33, 0}, {33, 33, 0}},   // no grid
    };
    for (const auto& c : cases) {
        MahjongPoint position = c.in;
        EXPECT_TRUE(SnapMahjongPiece(1, c.orientation, c.width, c.height, c.grid, c.grid, position));
        EXPECT_EQ(position, c.out) << c.in.x << "," << c.in.y;
    }
}

TEST_F(MahjongRules, StackLevelsAndTakingFromTheTop) {
    Put(0, {100, 300, 0}, 0); // lying: 100 to 129 across
    Put(1, {100, 300, 1});    // on tile 0
    Put(2, {120, 300, 1});    // beside tile 1, also on tile 0
    Put(3, {300, 300, 1});    // level 1 on the bare board
    EXPECT_EQ(GetMahjongStackLevel(99, 1, {100, 300, 0}), 2);
    EXPECT_EQ(GetMahjongStackLevel(1, 1, {100, 300, 0}), 1); // the tile itself is left out
    EXPECT_EQ(GetMahjongStackLevel(99, 1, {200, 200, 0}), 0);
    EXPECT_EQ(GetMahjongStackLevel(99, 4, {100, 300, 0}), 0);
    EXPECT_FALSE(CanTakeMahjongTile(1, 0, {100, 300, 0}, 0)); // covered
    EXPECT_TRUE(CanTakeMahjongTile(1, 1, {100, 300, 1}, 1));
    EXPECT_TRUE(CanTakeMahjongTile(1, 1, {120, 300, 1}, 2));
    EXPECT_FALSE(CanTakeMahjongTile(1, 1, {300, 300, 1}, 3)); // nothing beneath it
    Put(6, {110, 300, 1});
    EXPECT_FALSE(CanTakeMahjongTile(1, 1, {100, 300, 1}, 1)); // covered at its own level
    Put(4, {20, 200, 0});
    EXPECT_FALSE(CanTakeMahjongTile(1, 1, {20, 200, 0}, 4)); // another seat's rack
    Put(5, {200, 640, 0});
    EXPECT_TRUE(CanTakeMahjongTile(1, 1, {200, 640, 0}, 5)); // the own rack

    // Without an open board every level is 0.
    CMahjongBoardWindow* window = m_Window;
    g_MahjongBoardGump = nullptr;
    EXPECT_EQ(GetMahjongStackLevel(99, 1, {100, 300, 0}), 0);
    g_MahjongBoardGump = window;
}

TEST_F(MahjongRules, TheStackLevelStopsAt255) {
    // 136 tiles is not enough for 256 levels: a tile that claims level 255 stands for the top.
    Put(0, {100, 300, 254});
    EXPECT_EQ(GetMahjongStackLevel(99, 1, {100, 300, 0}), 255);
    Put(0, {100, 300, 255});
    EXPECT_EQ(GetMahjongStackLevel(99, 1, {100, 300, 0}), 255);
    MahjongPoint drop{100, 300, 0};
    ASSERT_TRUE(PrepareMahjongTileDrop(1, 1, drop, 7));
    EXPECT_EQ(drop.z, 255);
    // Every tile on one pile: the levels count up one by one.
    for (int n = 0; n < kMahjongTileCount; ++n)
        Put(static_cast<uint8_t>(n), {200, 300, n});
    EXPECT_EQ(GetMahjongStackLevel(200, 1, {200, 300, 0}), 136);
    EXPECT_TRUE(CanTakeMahjongTile(1, 1, {200, 300, 135}, 135));
    EXPECT_FALSE(CanTakeMahjongTile(1, 1, {200, 300, 134}, 134));
}

TEST_F(MahjongRules, MovesAreCheckedAtBothEnds) {
    Put(0, {100, 300, 0});
    Put(1, {300, 300, 0});
    const struct {
        const char* what;
        uint8_t number;
        MahjongPoint from;
        uint8_t newOrientation;
        MahjongPoint to;
        bool allowed;
    } cases[] = {
        {"a plain move", 1, {300, 300, 0}, 1, {400, 300, 0}, true},
        {"onto another tile at its level", 1, {300, 300, 0}, 1, {100, 300, 1}, true},
        {"onto another tile at the wrong level", 1, {300, 300, 0}, 1, {100, 300, 0}, false},
        {"off the grid", 1, {300, 300, 0}, 1, {401, 300, 0}, false},
        {"hanging off the board", 1, {300, 300, 0}, 0, {645, 300, 0}, false},
        {"off the left edge", 1, {300, 300, 0}, 1, {-5, 300, 0}, false},
        {"into another seat's rack", 1, {300, 300, 0}, 1, {640, 300, 0}, false},
        {"into the own rack", 1, {300, 300, 0}, 1, {300, 640, 0}, true},
        {"from a wrong level", 1, {300, 300, 1}, 1, {400, 300, 0}, false},
        {"a turn in place", 1, {300, 300, 0}, 0, {300, 300, 0}, true},
        {"into no orientation", 1, {300, 300, 0}, 4, {400, 300, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanMoveMahjongTile(1, 1, c.from, c.newOrientation, c.to, c.number), c.allowed) << c.what;
    }
    Put(2, {20, 300, 0});
    EXPECT_FALSE(CanMoveMahjongTile(1, 1, {20, 300, 0}, 1, {300, 400, 0}, 2)) << "out of another seat's rack";
}

TEST_F(MahjongRules, DropsArePushedOutOfOtherRacks) {
    const struct {
        const char* what;
        uint8_t orientation;
        MahjongPoint in;
        bool ok;
        MahjongPoint out;
    } cases[] = {
        {"touching seat 3's rack: straight down", 1, {300, 20, 0}, true, {300, 35, 0}},
        {"seat 2's rack, nearest side to the left", 1, {640, 300, 0}, true, {615, 300, 0}},
        {"seat 0's rack: the left side is off the board, so right", 1, {5, 300, 0}, true, {35, 300, 0}},
        {"seat 0's rack near its bottom end: down", 1, {20, 510, 0}, true, {20, 520, 0}},
        {"the own rack stays", 1, {300, 640, 0}, true, {300, 640, 0}},
        {"the centre stays", 1, {302, 303, 0}, true, {300, 300, 0}},
        {"snapped first", 1, {304, 22, 0}, true, {300, 35, 0}},
        {"lying across the corner of rack 3", 0, {130, 0, 0}, true, {120, 0, 0}},
    };
    for (const auto& c : cases) {
        MahjongPoint position = c.in;
        EXPECT_EQ(PrepareMahjongTileDrop(1, c.orientation, position, 9), c.ok) << c.what;
        EXPECT_EQ(position, c.out) << c.what;
    }
    // A push lands on the level of what lies there.
    Put(0, {300, 35, 0});
    MahjongPoint position{300, 20, 0};
    ASSERT_TRUE(PrepareMahjongTileDrop(1, 1, position, 9));
    EXPECT_EQ(position, (MahjongPoint{300, 35, 1}));
}

TEST_F(MahjongRules, APushLeftOfRackZeroIsRefusedNotWrapped) {
    // Rack 0 spans x 0 to 34: the side to the left would be x = -20.
    MahjongPoint position{0, 300, 0};
    ASSERT_TRUE(PushMahjongTileOutOfRack(1, 1, position, 9));
    EXPECT_EQ(position, (MahjongPoint{35, 300, 0}));
    // Rack 3 spans y 0 to 34: upwards would be y = -30.
    position = {300, 0, 0};
    ASSERT_TRUE(PushMahjongTileOutOfRack(1, 1, position, 9));
    EXPECT_EQ(position, (MahjongPoint{300, 35, 0}));
    // Nowhere on the board at all.
    position = {-500, -500, 0};
    EXPECT_FALSE(PushMahjongTileOutOfRack(1, 1, position, 9));
    EXPECT_EQ(position, (MahjongPoint{-500, -500, 0}));
}

TEST_F(MahjongRules, ADropWithNoFreeSideFails) {
    // Off the grid every side is closed: down and left/right keep an off-grid coordinate, up
    // leaves the board. The tile stays where it was.
    MahjongPoint position{301, 21, 0};
    EXPECT_FALSE(PushMahjongTileOutOfRack(1, 1, position, 9));
    EXPECT_EQ(position, (MahjongPoint{301, 21, 0}));
    // A tile of no orientation lands nowhere.
    position = {300, 300, 0};
    EXPECT_FALSE(PrepareMahjongTileDrop(1, 4, position, 9));
}

} // namespace
} // namespace mahjong_rules_test
