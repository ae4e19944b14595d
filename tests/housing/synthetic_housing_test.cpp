// The synthetic installation's housing data as the client reads it: the seven catalogs, the
// support rules of its walls, the foundations' sizes and the staircases.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/files_test_environment.h"
#include "housing/design_catalogs.h"
#include "housing/design_grid.h"
#include "housing/house_designer.h"
#include "tools/make_install/housing_pieces.h"

namespace synthetic_housing_test {
namespace {

// Checks generated housing data from two sides. The fixture's tests write the files into a
// temporary folder, load them into the global catalogs and the support table, and then query those
// globals. The last test needs no files: it asks the generators for foundation and staircase
// records and examines them in memory. In SetUp the environment has to point at the folder and the
// files have to be there before the two loads. TearDown clears both globals, because they outlive
// the fixture and would otherwise carry one test's data into the next.
class SyntheticHousingTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFilesTestEnvironment::UseInstallation(install_.Path().string());
        // A failed write ends SetUp here, so the loads are skipped and gtest does not run the test
        // body.
        ASSERT_TRUE(WriteHousingFiles(install_.Path()));
        g_DesignCatalogs.Load();
        g_TileSupportTable.Load();
    }
    void TearDown() override {
        g_DesignCatalogs.Clear();
        g_TileSupportTable.Clear();
    }

    // Members are destroyed in reverse order, so the folder object goes before the environment
    // that was pointed at it; both still exist during TearDown.
    CFilesTestEnvironment env_;
    CTempFolder install_;
};

TEST_F(SyntheticHousingTest, TheCatalogsHoldTwoWallStylesAndAPageBehindAFeature) {
    // Style -1 asks for the page of styles, where a style takes one cell and not a record of its
    // own: two styles still make one record.
    EXPECT_EQ(g_DesignCatalogs.CountWallRecords(-1), 1);
    EXPECT_EQ(g_DesignCatalogs.CountWallRecords(0), 1);
    EXPECT_EQ(g_DesignCatalogs.CountWallRecords(1), 1);
    // The arrays start uninitialised, so the zero expected in cells[2] has to be written by
    // FillWallPage itself.
    int32_t cells[16], tooltips[16], feature = -1;
    g_DesignCatalogs.FillWallPage(-1, 0, cells, tooltips, feature, false);
    EXPECT_EQ(cells[0], synthetic::kWallStoneFirst + synthetic::kWallNorthWindow);
    EXPECT_EQ(cells[1], synthetic::kWallTimberFirst + synthetic::kWallNorthWindow);
    EXPECT_EQ(cells[2], 0);
    EXPECT_NE(tooltips[0], 0);
    g_DesignCatalogs.FillWallPage(1, 0, cells, tooltips, feature, true);
    EXPECT_EQ(cells[0], synthetic::kWallTimberFirst + synthetic::kWallPagePieces); // the low north wall

    // The loop relies on the category constants being consecutive from walls to roof.
    for (int32_t category = kDesignWalls; category <= kDesignRoof; ++category)
        EXPECT_FALSE(g_DesignCatalogs.Catalog(category).empty()) << category;
    // Page 1 is asked for before page 0 on purpose: feature still holds page 1's value at the
    // second call, so the later zero shows that a page without a feature overwrites it.
    g_DesignCatalogs.FillPlainPage(1, kDesignFloors, cells, feature);
    EXPECT_EQ(feature, synthetic::kFloorPageFeature);
    // A page has 16 cells, so page 1 starts 16 pieces after the first floor.
    EXPECT_EQ(cells[0], synthetic::kFloorFirst + 16);
    g_DesignCatalogs.FillPlainPage(0, kDesignFloors, cells, feature);
    EXPECT_EQ(feature, 0);

    // Every staircase's multi, the block first among the pieces, the low-clip roof piece.
    for (int32_t cell = 4; cell < 8; ++cell)
        EXPECT_EQ(g_DesignCatalogs.GetStairsMultiId(cell, 0), synthetic::kMultiStairsFirst + cell - 4);
    // For these graphics the direction equals the distance from kStairBlock: the block itself
    // gives 0, the third piece after it gives 3.
    EXPECT_EQ(g_DesignCatalogs.GetStairDirection(synthetic::kStairBlock), 0);
    EXPECT_EQ(g_DesignCatalogs.GetStairDirection(synthetic::kStairBlock + 3), 3);
    int32_t category = 0, style = 0, id = 0;
    bool alternate = false;
    ASSERT_TRUE(
        g_DesignCatalogs.FindComponentInCatalogs(synthetic::kRoofLowClip, category, style, id, alternate));
    EXPECT_EQ(category, kDesignRoof);
    EXPECT_TRUE(CHouseDesigner::IsLowClipGraphic(synthetic::kRoofLowClip));
    EXPECT_TRUE(g_DesignCatalogs.IsDoorOrTeleporterPiece(synthetic::kDoorFirst + 3));
    EXPECT_TRUE(g_DesignCatalogs.IsDoorOrTeleporterPiece(synthetic::kTeleporterFirst));
    EXPECT_FALSE(g_DesignCatalogs.IsDoorOrTeleporterPiece(synthetic::kBaseFloor));
}

TEST_F(SyntheticHousingTest, WallsMayStandOnTheEdgesTheirFlagsAllow) {
    const CTileSupportTable& table = g_TileSupportTable;
    // Both styles lay out their pieces at the same offsets, so one set of checks serves them,
    // starting from each style's first graphic.
    for (uint16_t first : {synthetic::kWallStoneFirst, synthetic::kWallTimberFirst}) {
        const int32_t north = first + synthetic::kWallNorth, west = first + synthetic::kWallWest,
                      corner = first + synthetic::kWallCorner;
        EXPECT_TRUE(table.HasNorthEdgeFlag(north));
        EXPECT_FALSE(table.HasWestEdgeFlag(north));
        EXPECT_TRUE(table.HasWestEdgeFlag(west));
        EXPECT_TRUE(table.HasCornerFlag(corner) && table.HasWestEdgeFlag(corner) &&
                    table.HasNorthEdgeFlag(corner));
        EXPECT_TRUE(table.HasFlag(north, CTileSupportTable::kCarriedDirectly));
        EXPECT_TRUE(table.HasFlag(north, CTileSupportTable::kCarriesAbove));
        // Sheets of a row join each other, and so do those of a column.
        EXPECT_TRUE(table.CanConnect(north, north, 1, 0));
        // The last two arguments are the step in x and y to the neighbour. North walls join along
        // x and west walls along y, so a north wall one cell further in y is refused.
        EXPECT_TRUE(table.CanConnect(west, west, 0, -1));
        EXPECT_FALSE(table.CanConnect(north, north, 0, 1));
        EXPECT_FALSE(table.HasFlag(first + synthetic::kWallPagePieces, CTileSupportTable::kCarriesAbove));
    }
}

TEST(SyntheticHousingMultis, FoundationsAndStaircases) {
    // Foundations: the item's record, then a rim below the first storey on the west column
    // and north row and the base floor on the first storey elsewhere.
    struct Case {
        int size;
        int16_t low, high;
    };
    // An odd size is centred on the origin, -3 to 3 being 7 cells; an even one has its extra cell
    // on the positive side, -6 to 7 being 14.
    for (const Case& c : {Case{7, -3, 3}, Case{14, -6, 7}}) {
        const auto records = synthetic::FoundationRecords(c.size);
        ASSERT_EQ(records.size(), static_cast<size_t>(1 + c.size * c.size)) << c.size;
        // Zero flags set the item's own record apart from the pieces, and the loop below uses them
        // to keep it out of both the floor and the rim checks.
        EXPECT_EQ(records[0].flags, 0u);
        int16_t minX = 0, maxX = 0, minY = 0, maxY = 0;
        int floors = 0;
        for (const MultiRecord& r : records) {
            minX = std::min(minX, r.x), maxX = std::max(maxX, r.x);
            minY = std::min(minY, r.y), maxY = std::max(maxY, r.y);
            if (r.graphic == synthetic::kBaseFloor && r.flags) {
                ++floors;
                EXPECT_EQ(r.z, 7);
                EXPECT_GT(r.x, c.low);
                EXPECT_GT(r.y, c.low);
            } else if (r.flags) {
                EXPECT_LT(r.z, 7);
            }
        }
        // The rim takes one column and one row, which share a corner: size 7 leaves 6 * 6 = 36
        // floors of 49 cells, size 14 leaves 13 * 13 = 169 of 196.
        EXPECT_EQ(floors, (c.size - 1) * (c.size - 1));
        EXPECT_EQ(minX, c.low);
        EXPECT_EQ(maxX, c.high);
        EXPECT_EQ(minY, c.low);
        EXPECT_EQ(maxY, c.high);
        // The designer's limits of such a foundation (the row south of it belongs to it).
        const int32_t floorsOfHouse = c.size > 13 ? 4 : 3;
        EXPECT_EQ(CHouseDesigner::MaxComponentsFor(c.size, c.size, floorsOfHouse), c.size == 7 ? 237 : 1118);
    }
    // A staircase: four cells in a line, the step of cell i at 5 i over i blocks, rising
    // toward its direction.
    struct Stairs {
        int direction;
        // The cell of the lowest step, and the move from one step to the next higher one.
        int16_t firstX, firstY, dx, dy;
    };
    const Stairs stairs[] = {{1, 0, 3, 0, -1}, {2, 0, 0, 1, 0}, {3, 0, 0, 0, 1}, {4, 3, 0, -1, 0}};
    for (const Stairs& s : stairs) {
        const auto records = synthetic::StaircaseRecords(s.direction);
        // Four steps plus 0 + 1 + 2 + 3 blocks beneath them.
        EXPECT_EQ(records.size(), 10u);
        for (int i = 0; i < 4; ++i) {
            // For direction 1, step 2 lies at x = 0 and y = 3 - 2 = 1, with z 10 and two blocks
            // under it.
            const int16_t x = static_cast<int16_t>(s.firstX + i * s.dx),
                          y = static_cast<int16_t>(s.firstY + i * s.dy);
            // Directions start at 1, so a step's graphic is never the plain block's and the search
            // cannot stop at a block in the same cell.
            const auto step = std::find_if(records.begin(), records.end(), [&](const MultiRecord& r) {
                return r.x == x && r.y == y && r.graphic == synthetic::kStairBlock + s.direction;
            });
            // This has to be fatal, since the iterator is dereferenced next.
            ASSERT_NE(step, records.end()) << s.direction << " step " << i;
            EXPECT_EQ(step->z, 5 * i);
            EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                    [&](const MultiRecord& r) {
                                        return r.x == x && r.y == y && r.graphic == synthetic::kStairBlock;
                                    }),
                      i);
        }
    }
}

} // namespace
} // namespace synthetic_housing_test
