// The cell grid: the visible band, recentring and purging, picking.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "graphics/draw_slice.h"
#include "graphics/object_picking.h"
#include "graphics/world_frame.h"
#include "settings/options.h"
#include "support/art_fixtures.h"
#include "support/scene_fixtures.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/mobile.h"
#include "world/object_pools.h"
#include "world/player.h"
#include "world/view_centre.h"
#include "world/world_objects.h"

namespace {

// A mobile whose rectangle the test sets (the slices follow from it).
class CFixedRectMobile : public CMobile {
public:
    using CMobile::CMobile;
    void UpdateScreenRect() override {}
};
class CFixedRectPlayer : public CPlayerMobile {
public:
    using CPlayerMobile::CPlayerMobile;
    void UpdateScreenRect() override {}
};

TEST(CellGridBand, HoldsTheDiamondBackToFront) {
    ASSERT_EQ(g_VisibleCellCount, kVisibleCellTotal);
    EXPECT_EQ(g_VisibleCells[0], 30 * 64 + 1);
    EXPECT_EQ(g_VisibleCells[kVisibleCellTotal - 1], 34 * 64 + 63);
    std::set<int32_t> seen;
    for (int32_t n = 0; n < g_VisibleCellCount; ++n) {
        const int32_t c = g_VisibleCells[n] & 63, r = g_VisibleCells[n] >> 6;
        EXPECT_TRUE(c - r >= -29 && c - r <= 29 && c + r >= 31 && c + r <= 97) << c << "," << r;
        EXPECT_TRUE(seen.insert(g_VisibleCells[n]).second);
        if (n == 0) continue;
        const int32_t pc = g_VisibleCells[n - 1] & 63, pr = g_VisibleCells[n - 1] >> 6;
        // One screen row of diamonds after the other, each from left to right.
        EXPECT_TRUE(pc + pr < c + r || (pc + pr == c + r && pc < c));
    }
}

class CellGrid : public ::testing::Test {
protected:
    void SetUp() override {
        g_CurrentFacet = 0;
        ResetWorldView(640, 480, 1000, 1000);
    }
    void TearDown() override {
        for (CSceneObject* object : m_Owned)
            object->Destroy();
        TearDownWorldView();
    }

    // One object on every tile of the window.
    void FillWindow() {
        for (int32_t i = 0; i < 64; ++i)
            for (int32_t j = 0; j < 64; ++j) {
                auto* object = new CTestSceneObject(g_CellWindowX + i, g_CellWindowY + j, 0);
                object->LinkIntoCell();
            }
    }
    static std::set<std::pair<int32_t, int32_t>> LiveTiles() {
        std::set<std::pair<int32_t, int32_t>> tiles;
        for (CTestSceneObject* object : CTestSceneObject::s_Live)
            tiles.insert({object->m_X, object->m_Y});
        return tiles;
    }

    CTestTiledata m_Tiles;
    std::vector<CSceneObject*> m_Owned;
};

TEST_F(CellGrid, RecentringPurgesExactlyWhatLeavesTheWindow) {
    const std::tuple<int32_t, int32_t> moves[] = {{1, 0},  {0, -1},  {30, 0}, {-30, 30},
                                                  {64, 0}, {5, -70}, {63, 63}};
    for (const auto& [dx, dy] : moves) {
        SCOPED_TRACE(testing::Message() << dx << "," << dy);
        ResetWorldView(640, 480, 1000, 1000);
        FillWindow();
        const std::set<std::pair<int32_t, int32_t>> before = LiveTiles();
        g_ViewX += dx;
        g_ViewY += dy;
        RecentreCellGrid();
        const int32_t nx = g_ViewX - 32, ny = g_ViewY - 32;
        std::set<std::pair<int32_t, int32_t>> expected;
        for (const auto& tile : before)
            if (tile.first >= nx && tile.first < nx + 64 && tile.second >= ny && tile.second < ny + 64)
                expected.insert(tile);
        EXPECT_EQ(LiveTiles(), expected);
        EXPECT_EQ(g_CellWindowX, nx);
        EXPECT_EQ(g_CellRingX, nx & 63);
        EXPECT_EQ(g_CellRingY, ny & 63);
        for (CTestSceneObject* object : CTestSceneObject::s_Live)
            EXPECT_EQ(g_CellGrid.Head(object->m_X, object->m_Y), object);
    }
}

TEST_F(CellGrid, CrossingTheWrapSeamIsAStepOfOneTile) {
    const int32_t wrap = GetFacetWrapWidth(0);
    ResetWorldView(640, 480, 0, 1000);
    FillWindow(); // tiles -32 to 31: the ones below 0 are the map's last columns
    for (CTestSceneObject* object : CTestSceneObject::s_Live)
        if (object->m_X < 0) object->m_X = static_cast<int16_t>(object->m_X + wrap);
    g_ViewX = wrap - 1;
    RecentreCellGrid();
    int32_t left = 0;
    for (CTestSceneObject* object : CTestSceneObject::s_Live) {
        EXPECT_NE(object->m_X, 31);
        ++left;
    }
    EXPECT_EQ(left, 64 * 63);
    EXPECT_EQ(g_CellWindowX, wrap - 33);
}

TEST_F(CellGrid, PurgeKeepsThePlayerStaticsAndMultiPieces) {
    auto* player = new CPlayerMobile(5);
    m_Owned.push_back(player);
    player->m_X = player->m_Y = 1000;
    auto* fixed = new CStaticObject;
    m_Owned.push_back(fixed);
    fixed->m_X = fixed->m_Y = 1000;
    auto* kept = new CTestSceneObject(1000, 1000, 0);
    kept->m_DeleteOnPurge = false;
    auto* gone = new CTestSceneObject(1000, 1000, 0);
    for (CSceneObject* object : std::vector<CSceneObject*>{player, fixed, kept, gone})
        object->LinkIntoCell();
    ComposeWorldFrame();

    PurgeCell(1000 & 63, 1000 & 63);
    EXPECT_EQ(CTestSceneObject::s_Live, std::vector<CTestSceneObject*>{kept});
    EXPECT_FALSE(kept->m_Linked);
    EXPECT_EQ(CellContents(1000, 1000), (std::vector<CSceneObject*>{fixed, player}));
    EXPECT_TRUE(g_FullRepaintPending); // the player was in it
}

TEST_F(CellGrid, APurgedMobileTakesItsSlicesAlong) {
    // Body 200 is cut into slices: they lie in the two cells in front of its own.
    for (int32_t order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        auto* beast = new CFixedRectMobile(9, 200, 0);
        beast->m_X = beast->m_Y = 1000;
        beast->m_ScreenRect = Rect{0, 0, 44, 120};
        beast->m_FootLine = 40;
        beast->LinkIntoCell();
        ASSERT_NE(g_CellGrid.Head(1001, 1001), nullptr);
        ASSERT_NE(g_CellGrid.Head(1002, 1002), nullptr);
        if (order == 1) PurgeCell(1001 & 63, 1001 & 63); // a slice's cell first
        PurgeCell(1000 & 63, 1000 & 63);
        EXPECT_EQ(g_CellGrid.Head(1000, 1000), nullptr);
        EXPECT_EQ(g_CellGrid.Head(1001, 1001), nullptr);
        EXPECT_EQ(g_CellGrid.Head(1002, 1002), nullptr);
        // A frame over the whole view must not reach a slice of the destroyed mobile.
        RepaintAll();
        ComposeWorldFrame();
    }
    // The player comes back with one set of slices, not two.
    auto* player = new CFixedRectPlayer(5, 200);
    m_Owned.push_back(player);
    player->m_X = player->m_Y = 1000;
    player->m_ScreenRect = Rect{0, 0, 44, 70};
    player->m_FootLine = 40;
    player->LinkIntoCell();
    PurgeCell(1000 & 63, 1000 & 63);
    EXPECT_EQ(CellContents(1001, 1001).size(), 1u);
    EXPECT_EQ(player->m_FirstSlice->m_NextSlice, nullptr);
}

// A static with a picture: a block of its rectangle's size (8 x 8 unless given) whose left half
// is transparent.
class CPictureStatic : public CStaticObject {
public:
    CPictureStatic(int32_t x, int32_t y, int32_t left, int32_t top)
        : CPictureStatic(x, y, Rect{left, top, left + 8, top + 8}) {}
    CPictureStatic(int32_t x, int32_t y, const Rect& rect) {
        m_X = static_cast<int16_t>(x);
        m_Y = static_cast<int16_t>(y);
        Place(rect);
    }
    void Place(const Rect& rect) {
        m_ScreenRect = rect;
        const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
        std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = width / 2; column < width; ++column)
                pixels[static_cast<size_t>(row) * width + column] = 0x7FFF;
        m_Art = MakeStaticArt(width, height, pixels);
    }
    std::span<const uint8_t> GetArtImage() const override { return m_Art; }
    // The rectangle stays where the test put it.
    void UpdateScreenRect() override {}
    std::vector<uint8_t> m_Art;
};

TEST_F(CellGrid, PickingFindsTheTopmostObjectUnderThePoint) {
    g_MapWidth = 0;
    g_ViewScrollX = g_ViewScrollY = 0;
    CPlayerMobile player(77); // statics and items are hidden while there is no player
    g_Player = &player;
    // Land of tile (1000, 1000) drawn at (100, 100); an item on it, another one in front.
    CLandTile* land = CreateLandTile(1, PackPosition(1000, 1000), 0);
    m_Owned.push_back(land);
    land->LinkIntoCell();
    land->m_ScreenRect = Rect{100, 100, 144, 144};
    auto* item = new CPictureStatic(1000, 1000, 120, 120);
    auto* front = new CPictureStatic(1001, 1001, 120, 100);
    m_Owned.push_back(item);
    m_Owned.push_back(front);
    item->LinkIntoCell();
    front->LinkIntoCell();

    EXPECT_EQ(PickObjectAt(125, 122, false), item);    // opaque half of the item
    EXPECT_EQ(PickObjectAt(121, 122, false), land);    // transparent half: the land shows
    EXPECT_EQ(PickObjectAt(125, 105, false), front);   // the cell painted later wins
    EXPECT_EQ(PickObjectAt(121, 122, true), nullptr);  // only land under the point
    EXPECT_EQ(PickObjectAt(101, 101, false), nullptr); // off the diamond
    item->m_RenderFlags = 4;                           // not drawn
    EXPECT_EQ(PickObjectAt(125, 122, false), land);
    item->m_RenderFlags = 0;
    item->m_ShownGraphic = 8605; // an editor marker
    EXPECT_EQ(PickObjectAt(125, 122, false), land);
    item->m_ShownGraphic = 0;
    g_ViewUnderground = 1;
    g_UndergroundCutZ = -5; // the land is above the cut
    EXPECT_EQ(PickObjectAt(121, 122, false), nullptr);
    g_ViewUnderground = 0;
    g_UndergroundCutZ = 0;
    g_ViewScrollX = 20; // the point is in view pixels
    EXPECT_EQ(PickObjectAt(105, 122, false), item);
}

// The pointer's picks look only into the cells the index gives for the point, and answer as the
// full walk does at every point of a table: over a quiet scene, after objects moved and were
// relinked before the frame was drawn, and after it was.
TEST_F(CellGrid, ThePointersPicksLookIntoFewCellsAndAnswerAsTheFullWalk) {
    g_MapWidth = 0;
    g_ViewScrollX = g_ViewScrollY = 0;
    CPlayerMobile player(77); // statics and items are hidden while there is no player
    g_Player = &player;
    uint32_t seed = 12345;
    const auto next = [&seed](int32_t below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(below));
    };
    const auto someRect = [&next] {
        const int32_t left = next(600) - 20, top = next(440) - 20;
        return Rect{left, top, left + 8 + next(120), top + 8 + next(180)};
    };
    std::vector<CPictureStatic*> blocks;
    for (int32_t i = 0; i < 60; ++i) {
        auto* block =
            new CPictureStatic(g_CellWindowX + 18 + next(28), g_CellWindowY + 18 + next(28), someRect());
        m_Owned.push_back(block);
        blocks.push_back(block);
        block->LinkIntoCell();
    }
    ComposeWorldFrame();

    struct Walks {
        int64_t full = 0, indexed = 0;
    };
    const auto compareTable = [](const char* when) {
        Walks walks;
        for (int32_t y = 0; y < 480; y += 9)
            for (int32_t x = 0; x < 640; x += 9) {
                int64_t before = g_PickedCellVisits;
                CSceneObject* full = PickObjectAt(x, y, true);
                walks.full += g_PickedCellVisits - before;
                before = g_PickedCellVisits;
                EXPECT_EQ(PickObjectUnderPointer(x, y), full) << when << " at " << x << "," << y;
                walks.indexed += g_PickedCellVisits - before;
            }
        return walks;
    };
    const Walks quiet = compareTable("quiet");
    EXPECT_LT(quiet.indexed * 20, quiet.full) << quiet.indexed << " of " << quiet.full;

    // A third of the blocks move elsewhere, some into other cells, as the world moves them: each
    // lists where it was drawn and where it now is.
    for (size_t i = 0; i < blocks.size(); i += 3) {
        CPictureStatic* block = blocks[i];
        InvalidateScreenRect(*block);
        if (i % 2 == 0) {
            block->UnlinkFromCell();
            block->m_X = static_cast<int16_t>(g_CellWindowX + 18 + next(28));
            block->m_Y = static_cast<int16_t>(g_CellWindowY + 18 + next(28));
            block->Place(someRect());
            block->LinkIntoCell();
        } else {
            block->Place(someRect());
        }
        InvalidateScreenRect(*block);
    }
    compareTable("moved, not yet drawn");
    NoteWorldChangesForPointerPick();
    ComposeWorldFrame();
    compareTable("moved and drawn");
    const Walks again = compareTable("drawn, looked at again");
    EXPECT_LT(again.indexed * 20, again.full) << again.indexed << " of " << again.full;
}

TEST_F(CellGrid, FindLandTileAtPrefersTheNearestCentreThenTheFront) {
    g_MapWidth = 0;
    CLandTile* back = CreateLandTile(1, PackPosition(1000, 1000), 0);
    CLandTile* front = CreateLandTile(1, PackPosition(1001, 1001), 0);
    CLandTile* far = CreateLandTile(1, PackPosition(1002, 1000), 0);
    for (CLandTile* land : {back, front, far}) {
        m_Owned.push_back(land);
        land->LinkIntoCell();
    }
    back->m_ScreenRect = Rect{0, 0, 44, 44};
    front->m_ScreenRect = Rect{0, 20, 44, 64}; // centre (22, 42)
    far->m_ScreenRect = Rect{-40, 0, 44, 44};  // centre (2, 22)
    EXPECT_EQ(FindLandTileAt(22, 32), front);  // 10 from both back and front: the front one
    EXPECT_EQ(FindLandTileAt(20, 22), back);
    EXPECT_EQ(FindLandTileAt(2, 24), far);
    EXPECT_EQ(FindLandTileAt(500, 500), nullptr);
}

TEST_F(CellGrid, TopObjectOfACellSkipsASurfaceOverARoof) {
    m_Tiles.Set(300, kTileFlagRoof, 0);
    m_Tiles.Set(301, kTileFlagSurface, 0);
    auto* roof = new CStaticObject;
    auto* surface = new CStaticObject;
    m_Owned.push_back(roof);
    m_Owned.push_back(surface);
    roof->m_Graphic = 300;
    surface->m_Graphic = 301;
    for (CStaticObject* object : {roof, surface}) {
        object->m_X = object->m_Y = 1000;
        object->LinkIntoCell();
    }
    EXPECT_EQ(GetTopObjectOfCell(1000, 1000), surface);
    roof->SetMultiComponent();
    EXPECT_EQ(GetTopObjectOfCell(1000, 1000), roof);
    EXPECT_EQ(GetTopObjectOfCell(1001, 1000), nullptr);
}

TEST_F(CellGrid, RelinkingByGraphicRecomputesThePriority) {
    auto* a = new CStaticObject;
    auto* b = new CStaticObject;
    m_Owned.push_back(a);
    m_Owned.push_back(b);
    a->m_Graphic = 400;
    b->m_Graphic = 401;
    for (CStaticObject* object : {a, b}) {
        object->m_X = object->m_Y = 1000;
        object->LinkIntoCell();
    }
    ASSERT_EQ(CellContents(1000, 1000), (std::vector<CSceneObject*>{a, b}));
    m_Tiles.Set(400, 0, 20); // now tall: one step up
    RelinkObjectsByGraphic(400);
    EXPECT_EQ(CellContents(1000, 1000), (std::vector<CSceneObject*>{b, a}));
    EXPECT_EQ(a->m_DrawPriority, 1);
}

TEST_F(CellGrid, LandTilesOfAnIdAreMarkedDirty) {
    CentreScrollOn(1000, 1000);
    CLandTile* land = CreateLandTile(0x8005, PackPosition(1000, 1000), 0);
    m_Owned.push_back(land);
    land->LinkIntoCell();
    land->m_ScreenRect = Rect{g_ViewScrollX + 10, g_ViewScrollY + 10, g_ViewScrollX + 54, g_ViewScrollY + 54};
    ComposeWorldFrame();
    InvalidateLandTiles(6);
    EXPECT_EQ(g_DirtyRectCount, 0);
    InvalidateLandTiles(5); // ids compare modulo 0x8000
    ASSERT_EQ(g_DirtyRectCount, 1);
    EXPECT_EQ(g_DirtyRects[0].left, 10);
}

} // namespace
