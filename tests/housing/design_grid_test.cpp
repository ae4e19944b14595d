// The support rules of house pieces and the design grid: which pieces are carried by the
// foundation, walls below, spans of floor and roof and connected walls, and the commit check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/files_test_environment.h"
#include "housing/design_grid.h"
#include "world/tile_data.h"

namespace design_grid_test {
namespace {

// Pieces: a floor, walls with various support flags, a roof, a raised surface.
constexpr uint16_t kFloor = 100;
// The flags SupportFile writes for these walls are 1 for carried directly, 13 for carries above, 4
// and 8 for joining west and east, 10 and 11 for the west and north edge and 12 for the corner.
// The floor and the roofs get no line in the rules file.
constexpr uint16_t kWall = 200;      // carried directly, carries above, joins east and west
constexpr uint16_t kWestEdge = 201;  // also a west-edge piece
constexpr uint16_t kNorthEdge = 202; // also a north-edge piece
constexpr uint16_t kCorner = 203;    // corner, west and north edge
constexpr uint16_t kSideOnly = 210;  // joins east and west, never carried directly
constexpr uint16_t kRoof = 300;
// SetUp gives this roof the same height and roof flag as kRoof, so its number is what can set it
// apart.
constexpr uint16_t kLowClipRoof = 1436;

// name, id, then the fourteen numbers in file order: 0 1 2 3 8 9 6 7 4 5 13 10 11 12.
std::string SupportLine(const char* name, int id, std::vector<int> flags) {
    // Entry i is the flag that number i of a line stands for, so a flag is searched by value and
    // not used as an index. Flag 13 sits at position 10 and becomes the eleventh number: the
    // wall's flags 1, 13, 4 and 8 give 0 1 0 0 1 0 0 0 1 0 1 0 0 0.
    static constexpr int kFileOrder[14] = {0, 1, 2, 3, 8, 9, 6, 7, 4, 5, 13, 10, 11, 12};
    int values[14] = {};
    for (int flag : flags)
        for (int i = 0; i < 14; ++i)
            if (kFileOrder[i] == flag) values[i] = 1;
    std::string line = std::string(name) + " " + std::to_string(id);
    for (int v : values)
        line += " " + std::to_string(v);
    return line + "\n";
}

// The parser skips the first two lines whatever they hold. Without the two heading lines the rules
// of wall and westedge would be lost and the table would end with three entries instead of five.
std::string SupportFile() {
    return "name id flags\nheading\n" + SupportLine("wall", kWall, {1, 13, 4, 8}) +
           SupportLine("westedge", kWestEdge, {1, 13, 10}) +
           SupportLine("northedge", kNorthEdge, {1, 13, 11}) +
           SupportLine("corner", kCorner, {1, 13, 10, 11, 12}) + SupportLine("side", kSideOnly, {4, 8});
}

class DesignGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFilesTestEnvironment::UseInstallation(install_.Path().string());
        install_.Write("suppinfo.txt", SupportFile());
        // tiles_ dies with the fixture, so the old pointer is kept for TearDown; otherwise later
        // tests would read freed memory.
        saved_ = g_StaticTiledata;
        g_StaticTiledata = tiles_.data();
        // The height sends these pieces to the object slot. kFloor keeps the default height and no
        // flags, and lands in the floor slot.
        for (uint16_t wall : {kWall, kWestEdge, kNorthEdge, kCorner, kSideOnly})
            tiles_[wall].height = 20;
        tiles_[kRoof].height = 5;
        tiles_[kRoof].flags = kTileFlagRoof;
        tiles_[kLowClipRoof].height = 5;
        tiles_[kLowClipRoof].flags = kTileFlagRoof;
    }
    void TearDown() override {
        g_StaticTiledata = saved_;
        // The table is global and outlives the fixture; clearing it keeps these five rules out of
        // later tests.
        g_TileSupportTable.Clear();
    }
    // A house at 0, 0, 0 whose grid cells are its offsets; each grid reads the rules afresh.
    CDesignGrid& Grid(int32_t width = 32, int32_t depth = 32, int32_t floors = 3) {
        // The bounds are inclusive, hence width - 1 and depth - 1. Assigning the new grid destroys
        // the one before it, so a reference from an earlier call must not be used after the next
        // call.
        grid_ = std::make_unique<CDesignGrid>(0, 0, 0, 0, width - 1, 0, depth - 1, floors);
        return *grid_;
    }
    // The height above the house at which storey k begins: 7, 27 and 47 for k 0, 1 and 2.
    static int16_t Z(int32_t k) { return static_cast<int16_t>(7 + 20 * k); }

    CFilesTestEnvironment env_;
    CTempFolder install_;
    std::vector<StaticTiledata> tiles_ = std::vector<StaticTiledata>(kTiledataCount);
    StaticTiledata* saved_ = nullptr;
    std::unique_ptr<CDesignGrid> grid_;
};

// Storeys are 20 high and begin at 7. A roof counts as 3 higher than it stands and a low-clip roof
// as 6 higher: 24 becomes 27 and falls into level 1, 61 becomes 67 and falls into level 3. Greater
// heights stay in level 3, as 200 shows, one level above the three floors the grid was made with.
TEST_F(DesignGridTest, HeightsFallIntoFloorsWithTheRoofShift) {
    const CDesignGrid& grid = Grid();
    struct Case {
        int32_t z;
        bool roof, lowClip;
        int32_t k; // -1: below the grid
    };
    const Case cases[] = {
        {6, false, false, -1}, {7, false, false, 0},  {26, false, false, 0},  {27, false, false, 1},
        {66, false, false, 2}, {67, false, false, 3}, {200, false, false, 3}, {3, true, false, -1},
        {4, true, false, 0},   {24, true, false, 1},  {1, true, true, 0},     {0, true, true, -1},
        {61, true, true, 3},
    };
    for (const Case& c : cases) {
        int32_t gx = 0, gy = 0, k = -1;
        const bool inside = grid.ToGridCell(4, 5, c.z, true, c.roof, c.lowClip, gx, gy, k);
        EXPECT_EQ(inside, c.k >= 0) << c.z;
        if (inside) {
            EXPECT_EQ(k, c.k) << c.z;
            EXPECT_EQ(gx, 4);
            EXPECT_EQ(gy, 5);
        }
    }
    // The columns run from 0 to 31, so 32 and -1 are both refused although height 10 would fit
    // level 0.
    int32_t gx = 0, gy = 0, k = 0;
    EXPECT_FALSE(grid.ToGridCell(32, 0, 10, true, false, false, gx, gy, k));
    EXPECT_FALSE(grid.ToGridCell(-1, 0, 10, true, false, false, gx, gy, k));
}

TEST_F(DesignGridTest, EachGridReadsTheRulesAgain) {
    Grid();
    EXPECT_EQ(g_TileSupportTable.Size(), 5u);
    // Emptying the file between two grids shows that the second does not keep the rules of the
    // first: the table must shrink from five entries to none.
    install_.Write("suppinfo.txt", "");
    Grid();
    EXPECT_EQ(g_TileSupportTable.Size(), 0u);
}

TEST_F(DesignGridTest, AbsolutePositionsAreMadeRelativeToTheHouse) {
    // The house stands at 1000, 2000, 10 and its cells run from 997 to 1003 and from 1997 to 2004.
    // Cells count from the low bounds, not from the house, so 998 gives 998 - 997 = 1, 2001 gives
    // 4, and height 37 - 10 = 27 gives level 1.
    CDesignGrid grid(1000, 2000, 10, 997, 1003, 1997, 2004, 3);
    int32_t gx = 0, gy = 0, k = 0;
    ASSERT_TRUE(grid.ToGridCell(998, 2001, 37, false, false, false, gx, gy, k));
    EXPECT_EQ(gx, 1);
    EXPECT_EQ(gy, 4);
    EXPECT_EQ(k, 1);
    // With the fourth argument true the position is an offset from the house: -2, 1 is 998, 2001
    // and reaches the same cell as above.
    ASSERT_TRUE(grid.ToGridCell(-2, 1, 27, true, false, false, gx, gy, k));
    EXPECT_EQ(gx, 1);
    EXPECT_EQ(gy, 4);
}

TEST_F(DesignGridTest, PiecesGoToTheirSlotsAndRaisedSurfacesMarkTheFloorAbove) {
    CDesignGrid& grid = Grid();
    // Height 10 with the surface flag makes a raised surface. It marks its own level as
    // stairsOrRaised, and the level above as both stairsOrRaised and aboveRaisedSurface.
    tiles_[kFloor + 1].height = 10;
    tiles_[kFloor + 1].flags = kTileFlagSurface;
    grid.AddComponent(3, 3, Z(0), kFloor);
    grid.AddComponent(3, 3, Z(0), kWall);
    grid.AddComponent(3, 3, Z(0), kRoof);
    grid.AddComponent(4, 4, Z(1), static_cast<uint16_t>(kFloor + 1));
    // Nothing is set in tiles_ for 6180, so the stair mark has to come from the graphic number.
    grid.AddComponent(5, 5, Z(0), 6180);
    EXPECT_EQ(grid.At(3, 3, 0).floorGraphic, kFloor);
    EXPECT_EQ(grid.At(3, 3, 0).objectGraphic, kWall);
    EXPECT_EQ(grid.At(3, 3, 0).roofGraphic, kRoof);
    EXPECT_TRUE(grid.At(4, 4, 1).stairsOrRaised);
    EXPECT_FALSE(grid.At(4, 4, 1).aboveRaisedSurface);
    EXPECT_TRUE(grid.At(4, 4, 2).stairsOrRaised);
    EXPECT_TRUE(grid.At(4, 4, 2).aboveRaisedSurface);
    EXPECT_TRUE(grid.At(5, 5, 0).stairsOrRaised);
    grid.Clear();
    EXPECT_EQ(grid.At(3, 3, 0).floorGraphic, 0);
    EXPECT_FALSE(grid.At(4, 4, 2).stairsOrRaised);
}

TEST_F(DesignGridTest, AFloorOnTheWestColumnOrNorthRowIsNeverCarried) {
    for (int32_t k = 0; k < 3; ++k) {
        // One cell on the west column and one on the north row, tried on each storey. On the
        // lowest storey even the foundation does not help them, while the floor at 1, 1 further
        // down is carried there.
        for (const auto& [x, y] : {std::pair{0, 5}, std::pair{5, 0}}) {
            CDesignGrid& grid = Grid();
            grid.AddComponent(static_cast<int16_t>(x), static_cast<int16_t>(y), Z(k), kFloor);
            grid.ComputeSupport();
            EXPECT_STREQ(grid.FloorFault(k), "Illegal Floor!") << k << " " << x << " " << y;
            EXPECT_FALSE(grid.IsComponentSupported(kFloor, x, y, Z(k)));
        }
    }
    CDesignGrid& grid = Grid();
    grid.AddComponent(1, 1, Z(0), kFloor);
    grid.ComputeSupport();
    EXPECT_TRUE(grid.IsComponentSupported(kFloor, 1, 1, Z(0)));
    EXPECT_TRUE(grid.IsLegal());
}

// A west-edge wall carries the floor east of it and a north-edge wall the floor south of it,
// without lending support to their other neighbours: the two carried cells are the span's ends.
TEST_F(DesignGridTest, AFloorSpanBridgesAtMostEighteenCells) {
    // Ends 18 apart are cells 2 and 20, and the 17 floors between them are all carried. Ends 19
    // apart are 2 and 21, and then none of the cells between is carried, not even those beside a
    // carried end.
    for (const int32_t apart : {18, 19}) {
        CDesignGrid& grid = Grid();
        const int32_t first = 2, last = first + apart;
        grid.AddComponent(first - 1, 5, Z(0), kWestEdge);
        grid.AddComponent(static_cast<int16_t>(last), 4, Z(0), kNorthEdge);
        for (int32_t x = first; x <= last; ++x)
            grid.AddComponent(static_cast<int16_t>(x), 5, Z(1), kFloor);
        grid.ComputeSupport();
        EXPECT_TRUE(grid.At(first, 5, 1).floorSupported);
        EXPECT_TRUE(grid.At(last, 5, 1).floorSupported);
        for (int32_t x = first + 1; x < last; ++x)
            if (apart == 18) {
                EXPECT_TRUE(grid.At(x, 5, 1).floorSupported) << x;
            } else {
                EXPECT_FALSE(grid.At(x, 5, 1).floorSupported) << x;
            }
        if (apart == 18) {
            EXPECT_EQ(grid.FloorFault(1), nullptr);
        } else {
            EXPECT_STREQ(grid.FloorFault(1), "Illegal Floor!");
        }
    }
}

TEST_F(DesignGridTest, AWallOnTheFoundationIsCarriedDirectly) {
    CDesignGrid& grid = Grid();
    grid.AddComponent(3, 3, Z(0), kWall);
    grid.AddComponent(4, 3, Z(0), kSideOnly); // joins the wall west of it
    grid.ComputeSupport();
    // objectSupport is 1 for a wall carried directly, 2 for one held by a connected neighbour and
    // 0 for one without support. Here the wall's flag 8 faces the neighbour's flag 4.
    EXPECT_EQ(grid.At(3, 3, 0).objectSupport, 1);
    EXPECT_EQ(grid.At(4, 3, 0).objectSupport, 2);
    EXPECT_TRUE(grid.IsComponentSupported(kWall, 3, 3, Z(0)));
    EXPECT_TRUE(grid.IsLegal());
}

TEST_F(DesignGridTest, SideSupportDoesNotChain) {
    CDesignGrid& grid = Grid();
    grid.AddComponent(3, 3, Z(0), kWall);
    grid.AddComponent(4, 3, Z(0), kSideOnly);
    // This piece touches only the one at 4, 3, whose own support is 2. Support from the side is
    // not handed on, so it gets 0 and makes the floor illegal.
    grid.AddComponent(5, 3, Z(0), kSideOnly);
    grid.ComputeSupport();
    EXPECT_EQ(grid.At(4, 3, 0).objectSupport, 2);
    EXPECT_EQ(grid.At(5, 3, 0).objectSupport, 0);
    EXPECT_FALSE(grid.IsComponentSupported(kSideOnly, 5, 3, Z(0)));
    EXPECT_STREQ(grid.FloorFault(0), "Illegal Object!");
}

// On the corner cell the west-edge flag is not enough; the corner piece is carried there. The rest
// of the west column wants the west-edge flag and the rest of the north row the north-edge flag.
// Inside, a plain wall stands without them.
TEST_F(DesignGridTest, WallsOnTheEdgesNeedTheirEdgeFlags) {
    struct Case {
        int16_t x, y;
        uint16_t wall;
        bool carried;
    };
    const Case cases[] = {
        {0, 0, kCorner, true},     {0, 0, kWestEdge, false}, {0, 4, kWestEdge, true},
        {0, 4, kNorthEdge, false}, {4, 0, kNorthEdge, true}, {4, 0, kWestEdge, false},
        {4, 4, kWall, true},
    };
    for (const Case& c : cases) {
        CDesignGrid& grid = Grid();
        grid.AddComponent(c.x, c.y, Z(0), c.wall);
        grid.ComputeSupport();
        EXPECT_EQ(grid.IsComponentSupported(c.wall, c.x, c.y, Z(0)), c.carried)
            << c.x << " " << c.y << " " << c.wall;
    }
}

TEST_F(DesignGridTest, WallsCarryTheStoreyAboveAndRoofsRestOnWallTops) {
    CDesignGrid& grid = Grid();
    grid.AddComponent(3, 3, Z(0), kWall);
    grid.AddComponent(3, 3, Z(1), kFloor);
    grid.AddComponent(4, 3, Z(1), kFloor); // a neighbour of the carried floor
    grid.AddComponent(3, 3, Z(1), kWall);  // on the floor over a wall
    // Roofs are counted 3 higher, so 47 - 3 = 44 still falls into level 2, directly over the wall
    // of level 1.
    grid.AddComponent(3, 3, Z(2) - 3, kRoof);
    grid.AddComponent(3, 4, Z(2) - 3, kRoof); // a neighbour of the carried roof
    grid.AddComponent(9, 9, Z(1), kFloor);    // over nothing
    grid.AddComponent(9, 9, Z(1), kLowClipRoof);
    grid.ComputeSupport();
    EXPECT_TRUE(grid.At(3, 3, 1).floorSupported);
    EXPECT_TRUE(grid.At(4, 3, 1).floorSupported);
    EXPECT_EQ(grid.At(3, 3, 1).objectSupport, 1);
    EXPECT_TRUE(grid.At(3, 3, 2).roofSupported);
    EXPECT_TRUE(grid.At(3, 4, 2).roofSupported);
    EXPECT_FALSE(grid.At(9, 9, 1).floorSupported);
    EXPECT_FALSE(grid.IsComponentSupported(kFloor, 9, 9, Z(1)));
    EXPECT_FALSE(grid.IsComponentSupported(kLowClipRoof, 9, 9, Z(1))); // a roof over nothing
    EXPECT_TRUE(grid.IsComponentSupported(kFloor, 40, 9, Z(1)));       // outside the grid
    EXPECT_STREQ(grid.FloorFault(0), nullptr);
    EXPECT_STREQ(grid.FloorFault(1), "Illegal Floor!");
}

TEST_F(DesignGridTest, TheCommitCheckNamesTheFirstFaultOfTheLowestFloor) {
    CDesignGrid& grid = Grid();
    // Both kSideOnly pieces lack support and would give an object fault. The expected floor fault
    // can therefore come only from the cell at 1, 0, whichever order the pieces were added in.
    grid.AddComponent(5, 5, Z(1), kSideOnly); // a later floor's fault
    grid.AddComponent(2, 2, Z(0), kSideOnly); // a later column
    grid.AddComponent(1, 0, Z(0), kFloor);    // the first cell with a fault
    grid.ComputeSupport();
    EXPECT_STREQ(grid.FloorFault(0), "Illegal Floor!");
    EXPECT_FALSE(grid.IsLegal());
    EXPECT_TRUE(grid.IsFloorLegal(3)); // beyond the floor count
}

TEST_F(DesignGridTest, AFoundationBeyondTheCellsStaysInside) {
    // The lone floor at 1, 1 is legal in the default grid of 32 by 32 cells and three floors. Here
    // the same piece is refused, so the refusal follows from the foundation's measures.
    for (const auto& [width, depth, floors] :
         {std::tuple{40, 40, 4}, std::tuple{33, 5, 3}, std::tuple{5, 5, 7}}) {
        CDesignGrid& grid = Grid(width, depth, floors);
        // x runs to 39, past the 33 and 5 columns of the narrower foundations; adding and clearing
        // must cope with such positions.
        for (int16_t x = 0; x < 40; ++x)
            grid.AddComponent(x, x, Z(0), kWall);
        grid.Clear();
        grid.AddComponent(1, 1, Z(0), kFloor);
        grid.ComputeSupport();
        EXPECT_FALSE(grid.IsLegal());
    }
}

TEST(TileSupportTable, LinesNeedEveryNumberAndTheFirstOfAnIdWins) {
    CTileSupportTable table;
    // Two ids survive. The second line of id 10 is ignored, and 11 has thirteen numbers, 12 a
    // number too large for an int and 13 a letter. The last line is cut inside its 300-letter
    // name, before id 14 is reached.
    table.Parse("skipped 5 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
                "skipped too\n"
                "a 10 0 1 0 0 0 0 0 0 0 0 1 0 0 0\n"
                "b 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                "short 11 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
                "huge 12 1 1 1 1 1 1 1 1 1 1 1 1 1 99999999999\n"
                "junk 13 1 1 x 1 1 1 1 1 1 1 1 1 1 1\n"
                "neg -2 0 0 0 0 0 0 0 0 0 0 0 0 0 7\r\n" +
                std::string(300, 'n') + " 14 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_TRUE(table.HasFlag(10, CTileSupportTable::kCarriedDirectly));
    EXPECT_TRUE(table.HasFlag(10, CTileSupportTable::kCarriesAbove)); // the eleventh number
    EXPECT_FALSE(table.HasFlag(10, CTileSupportTable::kStored));
    // Negative ids are kept, a 7 counts as a set flag, and the carriage return after it does no
    // harm.
    EXPECT_TRUE(table.HasCornerFlag(-2));
    EXPECT_FALSE(table.HasFlag(5, CTileSupportTable::kCarriedDirectly));
    EXPECT_FALSE(table.HasFlag(11, CTileSupportTable::kCarriedDirectly));
    EXPECT_FALSE(table.HasFlag(14, CTileSupportTable::kCarriedDirectly)); // cut at 254 characters
}

TEST(TileSupportTable, ConnectorsMatchTheirOppositeSide) {
    CTileSupportTable table;
    // east 1 and south 2 on 1; west 1 and north 2 on 2.
    table.Parse("h\nh\n" + SupportLine("a", 1, {8, 7}) + SupportLine("b", 2, {4, 3}));
    // The offset points from the first piece to the second. One step east, flag 8 of the first
    // must meet flag 4 of the second; one step south, 7 must meet 3. Turning the step round
    // without swapping the pieces fails.
    EXPECT_TRUE(table.CanConnect(1, 2, 1, 0));
    EXPECT_TRUE(table.CanConnect(2, 1, -1, 0));
    EXPECT_TRUE(table.CanConnect(1, 2, 0, 1));
    EXPECT_TRUE(table.CanConnect(2, 1, 0, -1));
    EXPECT_FALSE(table.CanConnect(1, 2, -1, 0));
    EXPECT_FALSE(table.CanConnect(2, 1, 0, 1));
    // Id 3 has no line and graphic 0 is an empty slot: neither connects.
    EXPECT_FALSE(table.CanConnect(1, 3, 1, 0));
    EXPECT_FALSE(table.CanConnect(0, 2, 1, 0));
}

} // namespace
} // namespace design_grid_test
