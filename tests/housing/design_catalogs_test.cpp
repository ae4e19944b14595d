// The catalogs of house pieces: which lines make records, the tool bar's pages of styles,
// pieces, alternates, stairs rows and roof tooltips, and finding where a piece comes from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files_test_environment.h"
#include "housing/design_catalogs.h"

namespace design_catalogs_test {
namespace {

// The parser passes over the first two lines of a catalog whatever they say, so each text starts
// with two that can be lost.
constexpr const char* kHeadings = "# heading one\n# heading two\n";

// count numbers, the first first, counting up.
std::string Numbers(int count, int first = 1) {
    // No line end is added, so a test can also leave the last line of a file without one.
    // Numbers(3, 40) gives "40 41 42".
    std::string line;
    for (int i = 0; i < count; ++i)
        line += (i ? " " : "") + std::to_string(first + i);
    return line;
}

// Puts one space between the values and ends the line, so several results can simply be joined
// into a catalog.
std::string Line(std::vector<int> values) {
    std::string line;
    for (int v : values)
        line += (line.empty() ? "" : " ") + std::to_string(v);
    return line + "\n";
}

// style, id, tooltip, pieces 1-8, alternates 1-6, feature.
std::string WallLine(int style, int id, int tooltip, int firstPiece, std::vector<int> alternates = {},
                     int feature = 0) {
    // The eight pieces count up from firstPiece, so a picture can be traced to its record: with
    // firstPiece 700, piece 5 is 704.
    std::vector<int> values{style, id, tooltip};
    for (int i = 0; i < 8; ++i)
        values.push_back(firstPiece + i);
    // Missing alternates are filled with 0, which means unset. {0, 950} becomes 0, 950, 0, 0, 0,
    // 0, and the feature therefore stays the eighteenth number of the line however few alternates
    // a test gives.
    alternates.resize(6);
    values.insert(values.end(), alternates.begin(), alternates.end());
    values.push_back(feature);
    return Line(values);
}

// The catalogs are one global object, so each test clears them when it ends. Otherwise its records
// would still be found by the next test's searches.
class DesignCatalogsTest : public ::testing::Test {
protected:
    void TearDown() override { g_DesignCatalogs.Clear(); }
    // Replaces the catalog of this one category and leaves the others alone, so a test can fill
    // several in turn or change one between cases.
    static void Use(int32_t category, const std::string& lines) {
        g_DesignCatalogs.Set(category, ParseDesignCatalog(kHeadings + lines, category));
    }
    // Copies the first cells of a raw array into a vector, which can be compared as a whole and is
    // printed in full on a failure.
    static std::vector<int32_t> Cells(const int32_t* cells, int count) { return {cells, cells + count}; }
};

TEST_F(DesignCatalogsTest, ARecordIsKeptWhenItsLastNeededNumberWasRead) {
    struct Case {
        int32_t category;
        int numbers;
        bool kept;
    };
    // The limits follow from the layouts. Walls need style, id, tooltip, eight pieces and six
    // alternates, 17 numbers, and doors an id and eight pieces, 9 numbers. Stairs need 14, up to
    // their last multi id. The feature behind these is optional. Roof is the odd one: its pieces
    // end at number 19, yet 18 are enough.
    const Case cases[] = {
        {kDesignWalls, 18, true},        {kDesignWalls, 17, true},   {kDesignWalls, 16, false},
        {kDesignFloors, 17, true},       {kDesignFloors, 16, false}, {kDesignDoors, 9, true},
        {kDesignDoors, 8, false},        {kDesignStairs, 14, true},  {kDesignStairs, 13, false},
        {kDesignMisc, 11, true},         {kDesignMisc, 10, false},   {kDesignTeleporters, 17, true},
        {kDesignTeleporters, 16, false}, {kDesignRoof, 19, true},    {kDesignRoof, 18, true},
        {kDesignRoof, 17, false},
    };
    for (const Case& c : cases) {
        const auto entries = ParseDesignCatalog(kHeadings + Numbers(c.numbers) + "\n", c.category);
        EXPECT_EQ(entries.size(), c.kept ? 1u : 0u) << c.category << " with " << c.numbers;
    }
    // A walls line of 17 numbers has no feature value: always available.
    const auto walls = ParseDesignCatalog(kHeadings + Numbers(17, 1) + "\n", kDesignWalls);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].m_Style, 1);
    EXPECT_EQ(walls[0].m_Id, 2);
    EXPECT_EQ(walls[0].m_StyleTooltip, 3);
    EXPECT_EQ(walls[0].m_Pieces[7], 11);
    EXPECT_EQ(walls[0].m_Alternates[5], 17);
    EXPECT_EQ(walls[0].m_Feature, 0);
    // A roof line without its last piece keeps the others.
    const auto roof = ParseDesignCatalog(kHeadings + Numbers(18, 1) + "\n", kDesignRoof);
    ASSERT_EQ(roof.size(), 1u);
    EXPECT_EQ(roof[0].m_Pieces[14], 18);
    EXPECT_EQ(roof[0].m_Pieces[15], 0);
    // Stairs: the id, the block piece (piece 9), pieces 1-8, four multi ids, the feature.
    const auto stairs = ParseDesignCatalog(kHeadings + Numbers(15, 1) + "\n", kDesignStairs);
    ASSERT_EQ(stairs.size(), 1u);
    EXPECT_EQ(stairs[0].m_Id, 1);
    EXPECT_EQ(stairs[0].m_Pieces[8], 2);
    EXPECT_EQ(stairs[0].m_Pieces[0], 3);
    EXPECT_EQ(stairs[0].m_Pieces[7], 10);
    EXPECT_EQ(stairs[0].m_MultiIds[0], 11);
    EXPECT_EQ(stairs[0].m_MultiIds[3], 14);
    EXPECT_EQ(stairs[0].m_Feature, 15);
}

// A doors line needs nine numbers, so whether a record appears tells whether the ninth one was
// read. Reading stops at the first text that is no number: "x9" leaves eight numbers and no
// record, while "9x" still gives its 9 before the stop.
TEST_F(DesignCatalogsTest, UnreadableTextEndsTheNumbersOfALine) {
    struct Case {
        const char* line;
        size_t records;
    };
    const Case cases[] = {
        {"1 2 3 4 5 6 7 8 9", 1},
        {"1 2 3 4 5 6 7 8 x9", 0},
        {"1 2 3 4 5 6 7 8 9x", 1},          // the number before the junk still counts
        {"1 2 3 4 5 6 7 8 99999999999", 0}, // does not fit 32 bits
        {"-1 +2 3 4 5 6 7 8 9", 1},
        {"1 2 3 4 5 6 7 8 +-9", 0},
        {"\t1\t2 3 4 5 6 7 8 9\r", 1},
        {"", 0},
        {"+", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDesignCatalog(std::string(kHeadings) + c.line + "\n", kDesignDoors).size(), c.records)
            << c.line;
    // The first two lines never make records, whatever they hold; the last line needs no
    // line end.
    EXPECT_EQ(ParseDesignCatalog(Numbers(9) + "\n" + Numbers(9) + "\n" + Numbers(9), kDesignDoors).size(),
              1u);
    // A line longer than 254 characters is cut there: the numbers past the cut are lost.
    const std::string wide = std::string(250, ' ') + Numbers(9) + "\n";
    EXPECT_EQ(ParseDesignCatalog(kHeadings + wide, kDesignDoors).size(), 0u);
    EXPECT_EQ(ParseDesignCatalog(kHeadings + std::string(200, ' ') + Numbers(9) + "\n", kDesignDoors).size(),
              1u);
}

// Twenty styles fill page 0 with styles 0 to 15 and page 1 with styles 16 to 19. A page number
// outside that range shows page 0 instead of an empty page.
TEST_F(DesignCatalogsTest, TheStyleListHasSixteenStylesAPageAndWrapsToTheFirstPage) {
    std::string lines;
    // Each style gets two records, and only the one with id 0 has a tooltip. The pieces start at
    // 100 times the style plus one, so style 16 starts at 1700 and its piece 5, the picture, is
    // 1704.
    for (int style = 0; style < 20; ++style) {
        lines += WallLine(style, 0, 1000 + style, 100 * (style + 1));
        lines += WallLine(style, 1, 0, 100 * (style + 1) + 50);
    }
    Use(kDesignWalls, lines);
    // The count means two things. For style -1 it is the number of pages in the style list, here
    // 20 styles at 16 a page, so 2. For a real style it is the number of its records, and a style
    // without any gives 0.
    EXPECT_EQ(g_DesignCatalogs.CountWallRecords(-1), 2);
    EXPECT_EQ(g_DesignCatalogs.CountWallRecords(3), 2);
    EXPECT_EQ(g_DesignCatalogs.CountWallRecords(25), 0);

    // The feature starts at -1, so the 0 checked below must have been written by the call.
    int32_t cells[16], tooltips[16], feature = -1;
    EXPECT_EQ(g_DesignCatalogs.FillWallPage(-1, 1, cells, tooltips, feature, false), 16);
    // Styles 16 to 19, each pictured by its piece 5.
    EXPECT_EQ(Cells(cells, 5), (std::vector<int32_t>{1704, 1804, 1904, 2004, 0}));
    EXPECT_EQ(Cells(tooltips, 5), (std::vector<int32_t>{1016, 1017, 1018, 1019, 0}));
    EXPECT_EQ(feature, 0);
    int32_t first[16], firstTooltips[16];
    g_DesignCatalogs.FillWallPage(-1, 0, first, firstTooltips, feature, false);
    EXPECT_EQ(first[0], 104);
    EXPECT_EQ(first[15], 1604);
    // 2 is the first number past the last page, -1 lies before the first and 99 is far beyond.
    // Before each call the arrays hold an earlier page, and the style tooltips must match page 0
    // as well as the pictures.
    for (int32_t page : {2, -1, 99}) {
        g_DesignCatalogs.FillWallPage(-1, page, cells, tooltips, feature, false);
        EXPECT_EQ(Cells(cells, 16), Cells(first, 16)) << page;
        EXPECT_EQ(Cells(tooltips, 16), Cells(firstTooltips, 16)) << page;
    }
    // Page -1 of a style also asks for the style list.
    g_DesignCatalogs.FillWallPage(4, -1, cells, tooltips, feature, false);
    EXPECT_EQ(Cells(cells, 16), Cells(first, 16));
}

TEST_F(DesignCatalogsTest, AStyleListShowsItsPicturesInFileOrder) {
    // Styles 7, 2 and 5 in that order: the second picture is style 2's.
    Use(kDesignWalls, WallLine(7, 0, 507, 700) + WallLine(2, 0, 502, 200) + WallLine(2, 1, 0, 250) +
                          WallLine(5, 0, 505, 500));
    int32_t cells[16], tooltips[16], feature = 0;
    g_DesignCatalogs.FillWallPage(-1, 0, cells, tooltips, feature, false);
    // The record 2/1 adds no picture of its own, so 250 and its neighbours do not appear. A list
    // sorted by style number would begin with 204.
    EXPECT_EQ(Cells(cells, 4), (std::vector<int32_t>{704, 204, 504, 0}));
    EXPECT_EQ(Cells(tooltips, 4), (std::vector<int32_t>{507, 502, 505, 0}));
}

TEST_F(DesignCatalogsTest, RecordsOfNoStyleAddPagesToTheStyleList) {
    // Walls count every style -1 record; misc and roof only those without a style tooltip.
    const std::string walls = WallLine(0, 0, 500, 10) + WallLine(-1, 0, 0, 20) + WallLine(-1, 1, 501, 30);
    Use(kDesignWalls, walls);
    // The one real style needs one page, and each of the two records of style -1 adds another,
    // with or without a tooltip.
    EXPECT_EQ(g_DesignCatalogs.CountWallRecords(-1), 1 + 2);
    Use(kDesignMisc, Line({0, 0, 500, 1, 2, 3, 4, 5, 6, 7, 8, 0}) +
                         Line({-1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0}) +
                         Line({-1, 1, 501, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
    // Of the two records of style -1 only the one whose tooltip is 0 adds a page. The one with
    // tooltip 501 is left out, which is where misc differs from walls.
    EXPECT_EQ(g_DesignCatalogs.CountMiscRecords(-1), 1 + 1);
    EXPECT_EQ(g_DesignCatalogs.CountMiscRecords(0), 1);
}

TEST_F(DesignCatalogsTest, APieceOfAStyleShowsItsPiecesAndFeature) {
    Use(kDesignWalls, WallLine(2, 1, 0, 300, {}, 0x08));
    Use(kDesignMisc, Line({2, 1, 0, 41, 42, 43, 44, 45, 46, 47, 48, 0x10}));
    int32_t cells[16], tooltips[16], feature = 0;
    // With a style given, the second number picks the record by its id and the return value is the
    // number of cells, 8 instead of the style list's 16. The last argument asks for alternates.
    EXPECT_EQ(g_DesignCatalogs.FillWallPage(2, 1, cells, tooltips, feature, false), 8);
    EXPECT_EQ(Cells(cells, 8), (std::vector<int32_t>{300, 301, 302, 303, 304, 305, 306, 307}));
    EXPECT_EQ(Cells(tooltips, 8), std::vector<int32_t>(8, 0));
    EXPECT_EQ(feature, 0x08);
    EXPECT_EQ(g_DesignCatalogs.FillMiscPage(2, 1, cells, tooltips, feature), 8);
    EXPECT_EQ(cells[7], 48);
    EXPECT_EQ(feature, 0x10);
    // A page the style does not have is empty and always available.
    EXPECT_EQ(g_DesignCatalogs.FillWallPage(2, 5, cells, tooltips, feature, false), 8);
    EXPECT_EQ(Cells(cells, 8), std::vector<int32_t>(8, 0));
    EXPECT_EQ(feature, 0);
}

TEST_F(DesignCatalogsTest, AlternatesTakeTheirCellsOnlyWhereTheyAreSet) {
    int32_t cells[16], tooltips[16], feature = 0;
    struct Case {
        std::vector<int> alternates;
        std::vector<int32_t> cells;
    };
    // Cells 4 and 8 have no alternate and show 103 and 107 in every case. In the second case cell
    // 5 takes alternate 3, 903, while cells 2, 3 and 6 fall back to 101, 102 and 105 because
    // alternates 2, 5 and 4 are 0.
    const Case cases[] = {
        // Alternate 1 set: cells 1, 2, 3, 5, 6, 7 from alternates 1, 2, 5, 3, 4, 6.
        {{901, 902, 903, 904, 905, 906}, {901, 902, 905, 103, 903, 904, 906, 107}},
        // Unset alternates keep the ordinary pieces.
        {{901, 0, 903, 0, 0, 906}, {901, 101, 102, 103, 903, 105, 906, 107}},
        // Alternate 1 unset: cell 2 from alternate 2 and cell 6 from alternate 3.
        {{0, 902, 903, 904, 905, 906}, {100, 902, 102, 103, 104, 903, 106, 107}},
        {{}, {100, 101, 102, 103, 104, 105, 106, 107}},
    };
    for (const Case& c : cases) {
        Use(kDesignWalls, WallLine(0, 0, 0, 100, c.alternates));
        g_DesignCatalogs.FillWallPage(0, 0, cells, tooltips, feature, true);
        EXPECT_EQ(Cells(cells, 8), c.cells) << ::testing::PrintToString(c.alternates);
        // The record is the same and only the last argument differs: without the request for
        // alternates the set ones are ignored too.
        g_DesignCatalogs.FillWallPage(0, 0, cells, tooltips, feature, false);
        EXPECT_EQ(Cells(cells, 8), (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107}));
    }
}

TEST_F(DesignCatalogsTest, RoofPiecesCarryTheirStylesTooltips) {
    struct Case {
        int32_t style, id;
        std::vector<int32_t> tooltips;
    };
    // A stretch of consecutive tooltip numbers: run(1070657, 3) gives 1070657, 1070658 and
    // 1070659.
    auto run = [](int32_t first, int32_t count) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < count; ++i)
            v.push_back(first + i);
        return v;
    };
    // The parts of each expected list must add up to sixteen values, because the whole tooltip
    // array is compared, with its empty cells as zeros.
    auto join = [](std::vector<std::vector<int32_t>> parts) {
        std::vector<int32_t> v;
        for (auto& part : parts)
            v.insert(v.end(), part.begin(), part.end());
        return v;
    };
    const std::vector<int32_t> none(16, 0);
    // The tooltips depend on the style and the id together: 15/0 has the same list as 0/0, while
    // 15/1 has quite another. A pair without tooltips, such as 5/1, a style of 16 or -1 or an id
    // of 2, gives sixteen zeros.
    const Case cases[] = {
        {0, 0, join({run(1070640, 15), {0}})},
        {5, 1, none},
        {6, 0, join({run(1070640, 11), run(1070652, 5)})},
        {7, 1, join({run(1070657, 3), std::vector<int32_t>(13, 0)})},
        {8, 0, join({run(1070660, 6), {1070680, 1070681}, run(1070666, 8)})},
        {13, 1, join({{0, 0}, run(1070674, 3), std::vector<int32_t>(5, 0), run(1070677, 3), {0, 0, 0}})},
        {14, 1, join({{0}, run(1070656, 4), {1070682, 1070683, 0, 0}, run(1070684, 5), {0, 0}})},
        {15, 1, join({{0}, run(1070656, 4), {1070682, 1070683, 0, 0}, run(1070684, 5), {1070689, 0}})},
        {15, 0, join({run(1070640, 15), {0}})},
        {16, 0, none},
        {-1, 0, none},
        {3, 2, none},
    };
    for (const Case& c : cases) {
        int32_t tooltips[16] = {};
        // This is a static call that takes only the style and the id, so the tooltips do not come
        // from the catalog's records.
        CDesignCatalogs::GetRoofPieceTooltips(c.style, c.id, tooltips);
        EXPECT_EQ(Cells(tooltips, 16), c.tooltips) << c.style << "/" << c.id;
    }
    // The roof page carries them with its sixteen pieces, the record or not.
    Use(kDesignRoof, Line({6, 1, 0, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 0}));
    int32_t cells[16], tooltips[16], feature = 0;
    EXPECT_EQ(g_DesignCatalogs.FillRoofPage(6, 1, cells, tooltips, feature), 16);
    EXPECT_EQ(cells[15], 66);
    EXPECT_EQ(tooltips[2], 1070659);
    // Only 6/1 has a record. For 6/0 the pieces are cleared, but the tooltips are filled all the
    // same, so a tooltip in a cell does not mean that there is a piece in it.
    EXPECT_EQ(g_DesignCatalogs.FillRoofPage(6, 0, cells, tooltips, feature), 16);
    EXPECT_EQ(cells[0], 0);
    EXPECT_EQ(tooltips[0], 1070640);
}

TEST_F(DesignCatalogsTest, PlainPagesAreFoundByTheirIdAndMissingOnesAreEmpty) {
    Use(kDesignDoors,
        Line({0, 11, 12, 13, 14, 15, 16, 17, 18, 0}) + Line({2, 21, 22, 23, 24, 25, 26, 27, 28, 4}));
    Use(kDesignFloors, Line({0, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 0x08}));
    int32_t cells[16], feature = -1;
    // Two records, but their ids are 0 and 2. Pages go by id and not by place in the file, so page
    // 2 shows the second record and page 1 stays empty although the count is 2.
    EXPECT_EQ(g_DesignCatalogs.CountPlainRecords(kDesignDoors), 2);
    EXPECT_EQ(g_DesignCatalogs.FillPlainPage(2, kDesignDoors, cells, feature), 8);
    EXPECT_EQ(cells[0], 21);
    EXPECT_EQ(feature, 4);
    // Page 1 of the doors: no record has that id.
    EXPECT_EQ(g_DesignCatalogs.FillPlainPage(1, kDesignDoors, cells, feature), 8);
    EXPECT_EQ(Cells(cells, 8), std::vector<int32_t>(8, 0));
    EXPECT_EQ(feature, 0);
    EXPECT_EQ(g_DesignCatalogs.FillPlainPage(0, kDesignFloors, cells, feature), 16);
    EXPECT_EQ(cells[15], 46);
    EXPECT_EQ(feature, 0x08);
    // Teleporters without a catalog, and categories that have no plain pages.
    EXPECT_EQ(g_DesignCatalogs.FillPlainPage(0, kDesignTeleporters, cells, feature), 16);
    EXPECT_EQ(Cells(cells, 16), std::vector<int32_t>(16, 0));
    for (int32_t category : std::vector<int32_t>{kDesignWalls, kDesignMisc, kDesignRoof, 0, 9})
        EXPECT_EQ(g_DesignCatalogs.FillPlainPage(0, category, cells, feature), 8) << category;
}

TEST_F(DesignCatalogsTest, TheStairsPageShowsPicturesAboveAndMultisBelow) {
    // id, block piece, pieces 1-8, multis 1-4, feature.
    Use(kDesignStairs, Line({0, 609, 601, 602, 603, 604, 605, 606, 607, 608, 71, 72, 73, 74, 0}) +
                           Line({1, 709, 701, 702, 703, 704, 705, 706, 707, 708, 81, 82, 83, 84, 0x20}));
    int32_t cells[16], feature = 0;
    EXPECT_EQ(g_DesignCatalogs.FillStairsPage(0, cells, 0, feature), 16);
    // Counting cells from 0, pieces 1 to 4 are in cells 4 to 7 and pieces 5 to 8 in cells 10 to
    // 13. Cell 14 has the block piece 609 and cell 15 shows piece 1 again. The rest stay empty.
    EXPECT_EQ(Cells(cells, 16),
              (std::vector<int32_t>{0, 0, 0, 0, 601, 602, 603, 604, 0, 0, 605, 606, 607, 608, 609, 601}));
    // The third argument chooses the row: 0 gives the pictures, 1 the multi ids in the same cells
    // 4 to 7, and other values such as 2 leave every cell empty.
    g_DesignCatalogs.FillStairsPage(1, cells, 1, feature);
    EXPECT_EQ(Cells(cells, 16), (std::vector<int32_t>{0, 0, 0, 0, 81, 82, 83, 84, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(feature, 0x20);
    g_DesignCatalogs.FillStairsPage(0, cells, 2, feature);
    EXPECT_EQ(Cells(cells, 16), std::vector<int32_t>(16, 0));
    g_DesignCatalogs.FillStairsPage(5, cells, 0, feature);
    EXPECT_EQ(Cells(cells, 16), std::vector<int32_t>(16, 0));
    EXPECT_EQ(g_DesignCatalogs.CountStairsRecords(), 2);
    // The cell comes first and the page second. Cells 4 to 7 stand for multis 1 to 4, so cell 7 on
    // page 1 is the last multi of the second record, 84. Cell 15 shows a picture in the upper row
    // but has no multi, so it gives 0.
    EXPECT_EQ(g_DesignCatalogs.GetStairsMultiId(4, 0), 71);
    EXPECT_EQ(g_DesignCatalogs.GetStairsMultiId(7, 1), 84);
    for (int32_t cell : {0, 3, 8, 15, 16, -1, 1000})
        EXPECT_EQ(g_DesignCatalogs.GetStairsMultiId(cell, 0), 0) << cell;
    // The block piece before the staircases' pieces; single stair pieces have no direction.
    EXPECT_EQ(g_DesignCatalogs.GetStairDirection(609), 0);
    EXPECT_EQ(g_DesignCatalogs.GetStairDirection(601), 1);
    // 704 is piece 4 of the second record, so every stairs record is searched and the direction is
    // the piece's place in its own record. Only the block piece and pieces 1 to 4 have one; 605 is
    // piece 5 and gives -1, as does graphic 0.
    EXPECT_EQ(g_DesignCatalogs.GetStairDirection(704), 4);
    EXPECT_EQ(g_DesignCatalogs.GetStairDirection(605), -1);
    EXPECT_EQ(g_DesignCatalogs.GetStairDirection(0), -1);
    EXPECT_TRUE(g_DesignCatalogs.IsStairsPiece(608));
    EXPECT_TRUE(g_DesignCatalogs.IsStairsPiece(709));
    // 71 is a multi id of the first record. Multi ids are kept apart from the pieces and do not
    // count as stairs pieces.
    EXPECT_FALSE(g_DesignCatalogs.IsStairsPiece(71));
}

TEST_F(DesignCatalogsTest, APieceIsFoundInTheFirstCatalogThatHasIt) {
    // 500 is a wall piece and a misc piece: it is a wall. 950 is only a wall alternate.
    Use(kDesignWalls, WallLine(0, 0, 0, 100) + WallLine(3, 2, 0, 500, {0, 950}));
    Use(kDesignMisc, Line({1, 4, 0, 500, 501, 502, 503, 504, 505, 506, 507, 0}) +
                         Line({1, 5, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0}));
    Use(kDesignDoors, Line({0, 11, 12, 13, 14, 15, 16, 17, 18, 0}));
    Use(kDesignTeleporters, Line({2, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 0}));
    Use(kDesignStairs, Line({1, 609, 601, 602, 603, 604, 605, 606, 607, 608, 71, 72, 73, 74, 0}));
    Use(kDesignRoof, Line({9, 3, 0, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 0}));
    struct Case {
        int32_t graphic;
        bool found;
        int32_t category, style, id;
        bool alternate;
    };
    // Doors, teleporters and stairs have no style in their lines, so it comes back as 0 and the id
    // alone names the record. 501 also belongs to both walls and misc and is found as a wall. 0 is
    // never found, although the unset alternates and the empty cells of misc 1/5 are all 0.
    const Case cases[] = {
        {500, true, kDesignWalls, 3, 2, false},
        {950, true, kDesignWalls, 3, 2, true},
        {501, true, kDesignWalls, 3, 2, false},
        {600, true, kDesignMisc, 1, 5, false},
        {18, true, kDesignDoors, 0, 0, false},
        {46, true, kDesignTeleporters, 0, 2, false},
        {609, true, kDesignStairs, 0, 1, false},
        {66, true, kDesignRoof, 9, 3, false},
        {71, false, 0, 0, 0, false},
        {0, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The results start from values that no expected row contains, and alternate starts as
        // true, so a result that the search fails to write shows up as a mismatch.
        int32_t category = -1, style = -1, id = -1;
        bool alternate = true;
        EXPECT_EQ(g_DesignCatalogs.FindComponentInCatalogs(c.graphic, category, style, id, alternate),
                  c.found)
            << c.graphic;
        // On a miss only the return value is checked. What the other results then hold is not part
        // of this test, and callers should not read them.
        if (!c.found) continue;
        EXPECT_EQ(category, c.category) << c.graphic;
        EXPECT_EQ(style, c.style) << c.graphic;
        EXPECT_EQ(id, c.id) << c.graphic;
        EXPECT_EQ(alternate, c.alternate) << c.graphic;
    }
    // 14 is piece 4 of the door record and 44 is piece 14 of the teleporter record, while 500
    // exists only as a wall and misc piece.
    EXPECT_TRUE(g_DesignCatalogs.IsDoorOrTeleporterPiece(14));
    EXPECT_TRUE(g_DesignCatalogs.IsDoorOrTeleporterPiece(44));
    EXPECT_FALSE(g_DesignCatalogs.IsDoorOrTeleporterPiece(500));
    // An empty cell of a door record is no piece.
    EXPECT_FALSE(g_DesignCatalogs.IsDoorOrTeleporterPiece(0));
}

// This test works without the fixture above, so nothing clears the global catalogs for it and it
// has to do so itself at its end.
TEST(DesignCatalogFilesTest, EachCatalogIsReadFromItsFileAndAMissingFileLeavesItEmpty) {
    CFilesTestEnvironment env;
    CTempFolder install;
    // The temporary folder must be made the installation before Load is called, since Load is
    // given no path and takes the catalogs from there.
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    install.Write("walls.txt", std::string(kHeadings) + WallLine(0, 0, 1, 10));
    // This line has nine numbers and no feature, the shortest doors line that still makes a
    // record.
    install.Write("doors.txt", std::string(kHeadings) + Line({0, 11, 12, 13, 14, 15, 16, 17, 18}));
    // Two records with 17 numbers each. The second counts from 40, so its id is 40, which shows
    // that the records keep the order of the file.
    install.Write("teleprts.txt", std::string(kHeadings) + Numbers(17) + "\n" + Numbers(17, 40) + "\n");
    g_DesignCatalogs.Load();
    EXPECT_EQ(g_DesignCatalogs.Catalog(kDesignWalls).size(), 1u);
    EXPECT_EQ(g_DesignCatalogs.Catalog(kDesignDoors).size(), 1u);
    EXPECT_EQ(g_DesignCatalogs.Catalog(kDesignTeleporters).size(), 2u);
    EXPECT_EQ(g_DesignCatalogs.Catalog(kDesignTeleporters)[1].m_Id, 40);
    // Four of these catalogs have no file in the folder. The bare numbers 0 and 8 are asked for as
    // well and must also give an empty catalog.
    for (int32_t category :
         std::vector<int32_t>{kDesignFloors, kDesignStairs, kDesignMisc, kDesignRoof, 0, 8})
        EXPECT_TRUE(g_DesignCatalogs.Catalog(category).empty()) << category;
    // Loading again reads the files afresh.
    install.Write("walls.txt", "");
    // The walls file now lacks even its two headings, so it gives no records. The one wall record
    // read before must go, which shows that loading replaces a catalog instead of adding to it.
    g_DesignCatalogs.Load();
    EXPECT_TRUE(g_DesignCatalogs.Catalog(kDesignWalls).empty());
    g_DesignCatalogs.Clear();
}

} // namespace
} // namespace design_catalogs_test
