// The order of the objects inside one cell: draw priorities of every class, ties, flat
// multi pieces, draw slices before the cell's land; linking, unlinking and moving.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/draw_slice.h"
#include "graphics/world_frame.h"
#include "support/scene_fixtures.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/object_pools.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/scene_object.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace scene_draw_order_test {
namespace {

// Owners whose rectangle the test sets: the slice geometry is what is tested here, not
// the frames that give the rectangle.
class CFixedRectCorpse : public CCorpse {
public:
    using CCorpse::CCorpse;
    // Left empty so that the rectangle a test writes into m_ScreenRect survives linking, which
    // cuts the slices from it.
    void UpdateScreenRect() override {}
};
class CFixedRectMobile : public CMobile {
public:
    using CMobile::CMobile;
    void UpdateScreenRect() override {}
};

// TearDown destroys what m_Owned holds. An object destroyed earlier by a test has to be erased
// from the list first, as the corpse test does, or Destroy would run on it twice.
class SceneDrawOrder : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldView(640, 480);
        // Flags come second and height third. The four graphics cover the combinations of the
        // background flag 0x1 with a zero or nonzero height, the two properties that shift a
        // static's priority away from its z.
        m_Tiles.Set(kFlat, 0, 0);
        m_Tiles.Set(kTall, 0, 10);
        m_Tiles.Set(kBackgroundTall, 0x1, 5);
        m_Tiles.Set(kBackgroundFlat, 0x1, 0);
    }
    void TearDown() override {
        for (CSceneObject* object : m_Owned)
            object->Destroy();
        TearDownWorldView();
    }

    // The kinds of the table: each links one object into tile (10, 10).
    CSceneObject* Make(const std::string& kind, int16_t z) {
        // Makes the object but leaves linking to the caller, because the order of linking is part
        // of what the tests check.
        CSceneObject* object = nullptr;
        if (kind == "land") {
            object = CreateLandTile(1, PackPosition(10, 10), z);
        } else if (kind == "multi") {
            auto* piece = new CStaticObject;
            piece->m_Graphic = kFlat;
            // With the height 0 of kFlat this gives the flat multi piece, which goes ahead of
            // objects of equal priority instead of behind them.
            piece->SetMultiComponent();
            object = piece;
        } else if (kind == "slice") {
            object = new CDrawSlice(10, 10, 0, 44, Owner());
        } else {
            // Any kind not named here, "item" included, becomes a plain flat static, so a misspelt
            // kind in the table gives no error.
            auto* item = new CStaticObject;
            item->m_Graphic = kind == "tall"     ? kTall
                              : kind == "bgtall" ? kBackgroundTall
                              : kind == "bgflat" ? kBackgroundFlat
                                                 : kFlat;
            object = item;
        }
        object->m_X = object->m_Y = 10;
        object->m_Z = z;
        // A slice belongs to its owner and is destroyed through it. Listing it here as well would
        // destroy it a second time.
        if (!object->IsDrawSlice()) m_Owned.push_back(object);
        return object;
    }

    // Creates the corpse on first use and then shares it between all slices of a test. Tests that
    // need no slice leave m_Owner null.
    CCorpse* Owner() {
        if (!m_Owner) {
            m_Owner = new CFixedRectCorpse(0x40000001, 0x2006);
            m_Owned.push_back(m_Owner);
        }
        return m_Owner;
    }

    static constexpr uint16_t kFlat = 100, kTall = 101, kBackgroundTall = 102, kBackgroundFlat = 103;
    CTestTiledata m_Tiles;
    std::vector<CSceneObject*> m_Owned;
    CCorpse* m_Owner = nullptr;
};

struct OrderCase {
    const char* name;
    std::vector<std::pair<std::string, int16_t>> linked; // kind and z, in link order
    // The position in this list is the place in the cell, the value is the place in link order:
    // {1, 0} means the object linked second is the head.
    std::vector<int> expected;                           // indexes into `linked`, head first
};

// A static's priority is its z, plus one if it has height, minus one if it is background; land has
// z - 1. So a tall static at 0 ties with a flat one at 1 and stays first because it was linked
// first, while a tall background static at 0 gets 0 + 1 - 1 = 0.
TEST_F(SceneDrawOrder, MixedObjectsOnOneCell) {
    const OrderCase cases[] = {
        {"land below a static of its height", {{"item", 0}, {"land", 0}}, {1, 0}},
        {"land one step up ties with a flat static and goes first", {{"item", 0}, {"land", 1}}, {1, 0}},
        {"later arrivals of one priority come after", {{"item", 5}, {"item", 5}, {"item", 5}}, {0, 1, 2}},
        {"lower priority first whatever the order", {{"item", 9}, {"item", 3}, {"item", 6}}, {1, 2, 0}},
        {"a tall static sorts one step up", {{"tall", 0}, {"item", 1}}, {0, 1}},
        {"background and tall cancel out", {{"item", 0}, {"bgtall", 0}}, {0, 1}},
        {"background alone sorts one step down", {{"item", 0}, {"bgflat", 0}}, {1, 0}},
        {"a flat multi piece goes before its own priority",
         {{"item", 0}, {"item", 0}, {"multi", 0}},
         {2, 0, 1}},
        {"a flat multi piece stays after lower priorities",
         {{"item", -3}, {"item", 0}, {"multi", 0}},
         {0, 2, 1}},
        {"a slice goes just before the land", {{"item", 4}, {"land", 0}, {"slice", 0}}, {2, 1, 0}},
        {"a slice goes to the end of a cell without land",
         {{"item", 4}, {"tall", 7}, {"slice", 0}},
         {0, 1, 2}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CSceneObject*> objects;
        for (const auto& [kind, z] : c.linked) {
            CSceneObject* object = Make(kind, z);
            // A slice is put into a cell named by the caller, since its owner decides where it
            // goes. The other objects find their cell from their own position.
            if (object->IsDrawSlice())
                InsertIntoCell(object, 10, 10);
            else
                object->LinkIntoCell();
            objects.push_back(object);
        }
        std::vector<CSceneObject*> expected;
        for (int i : c.expected)
            expected.push_back(objects[i]);
        EXPECT_EQ(CellContents(10, 10), expected);
        // Every case uses tile (10, 10), so the cell has to be empty again before the next one.
        // The objects themselves live on in m_Owned until TearDown.
        for (CSceneObject* object : objects)
            object->UnlinkFromCell();
        ASSERT_EQ(g_CellGrid.Head(10, 10), nullptr);
        // Frees only the slices of this case; the corpse stays for the next case that asks for an
        // owner.
        if (m_Owner) {
            DestroyDrawSlices(m_Owner);
        }
    }
}

TEST_F(SceneDrawOrder, PrioritiesOfEachClass) {
    CSceneObject* land = Make("land", 7);
    land->LinkIntoCell();
    // Land sorts one step below its height: 7 - 1 = 6.
    EXPECT_EQ(land->m_DrawPriority, 6);
    auto* corpse = Owner();
    corpse->m_X = corpse->m_Y = 20;
    corpse->m_Z = 3;
    corpse->LinkIntoCell();
    EXPECT_EQ(corpse->m_DrawPriority, 4);
    auto* mobile = new CMobile(7, 400, 0);
    m_Owned.push_back(mobile);
    mobile->m_X = mobile->m_Y = 21;
    mobile->m_Z = 3;
    mobile->LinkIntoCell();
    EXPECT_EQ(mobile->m_DrawPriority, 4); // the mobile classes are 15 high
    CSceneObject* tall = Make("bgtall", 3);
    tall->LinkIntoCell();
    // Height adds one and the background flag takes one away: 3 + 1 - 1 = 3.
    EXPECT_EQ(tall->m_DrawPriority, 3);
    // The row key is x + y, here 10 + 10. The column key is x - y shifted by the map width, here
    // 10 - 10 plus g_MapWidth.
    EXPECT_EQ(tall->m_RowKey, 20);
    EXPECT_EQ(tall->m_ColumnKey, 0 + g_MapWidth);
}

TEST_F(SceneDrawOrder, MobilesGoAfterEverythingOfTheirPriority) {
    CSceneObject* land = Make("land", 0);
    CSceneObject* item = Make("item", 1);
    CSceneObject* tall = Make("tall", 1); // priority 2
    land->LinkIntoCell();
    item->LinkIntoCell();
    tall->LinkIntoCell();
    auto* mobile = new CMobile(7, 400, 0);
    m_Owned.push_back(mobile);
    mobile->m_X = mobile->m_Y = 10;
    mobile->m_Z = 0; // priority 1
    mobile->LinkIntoCell();
    // The priorities are -1, 1, 1 and 2: the mobile follows the item it ties with but stays before
    // the tall static.
    EXPECT_EQ(CellContents(10, 10), (std::vector<CSceneObject*>{land, item, mobile, tall}));
}

TEST_F(SceneDrawOrder, StepsPutMobilesInTheCellPaintedLater) {
    auto* mobile = new CMobile(7, 400, 0);
    m_Owned.push_back(mobile);
    mobile->m_X = mobile->m_Y = 10;
    // With step frames left, m_X and m_Y already name the tile being entered. The mobile is kept
    // in the tile it leaves, (10, 11), whose x + y of 21 is painted after the 20 of its own.
    mobile->m_StepFramesLeft = 2;
    mobile->m_Direction = 0; // north: leaving (10, 11)
    mobile->LinkIntoCell();
    EXPECT_EQ(g_CellGrid.Head(10, 11), mobile);
    mobile->UnlinkFromCell();
    EXPECT_EQ(g_CellGrid.Head(10, 11), nullptr);

    auto* player = new CPlayerMobile(9);
    m_Owned.push_back(player);
    player->m_X = player->m_Y = 10;
    player->m_Direction = 3; // south-east: entering (11, 11)
    // For the player the position is still the tile being left, and a nonzero g_StepFrame marks
    // the step. It is linked into the tile ahead, (11, 11), as that one is painted later; at frame
    // 0 it stays on its own tile.
    g_StepFrame = 1;
    player->LinkIntoCell();
    EXPECT_EQ(g_CellGrid.Head(11, 11), player);
    player->UnlinkFromCell();
    EXPECT_EQ(g_CellGrid.Head(11, 11), nullptr);
    g_StepFrame = 0;
    player->LinkIntoCell();
    EXPECT_EQ(g_CellGrid.Head(10, 10), player);
}

// The part of the image below the foot line is cut into bands of 44 rows, each one tile further
// down the diagonal. Rows 100 to 150 give 100-144 in (11, 11) and the remaining 144-150 in (12,
// 12).
TEST_F(SceneDrawOrder, CorpseSlicesCoverTheImageBelowTheFootLine) {
    CCorpse* corpse = Owner();
    corpse->m_X = corpse->m_Y = 10;
    corpse->m_ScreenRect = Rect{100, 0, 144, 150};
    corpse->m_FootLine = 100; // 50 rows below it
    CSceneObject* land = Make("land", 0);
    land->m_X = land->m_Y = 11;
    land->LinkIntoCell();
    corpse->LinkIntoCell();
    auto* first = dynamic_cast<CDrawSlice*>(g_CellGrid.Head(11, 11));
    auto* second = dynamic_cast<CDrawSlice*>(g_CellGrid.Head(12, 12));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_Next, land); // before the land of its cell
    // The slice takes over the priority of the land, so standing before it does not break the
    // sorting of the cell.
    EXPECT_EQ(first->m_DrawPriority, land->m_DrawPriority);
    EXPECT_EQ(first->m_BandTop, 100);
    EXPECT_EQ(first->m_BandBottom, 144);
    EXPECT_EQ(second->m_BandTop, 144);
    EXPECT_EQ(second->m_BandBottom, 150);
    EXPECT_TRUE(first->m_Linked && second->m_Linked);

    // A relink rebuilds them; destroying the corpse takes them along.
    corpse->LinkIntoCell();
    // One slice and the land. Slices left over from the first link would make it three.
    EXPECT_EQ(CellContents(11, 11).size(), 2u);
    // The corpse leaves m_Owned before it is destroyed, and m_Owner is cleared after, so neither
    // TearDown nor Owner() meets the dead object.
    std::erase(m_Owned, corpse);
    corpse->Destroy();
    m_Owner = nullptr;
    EXPECT_EQ(CellContents(11, 11), std::vector<CSceneObject*>{land});
    EXPECT_EQ(g_CellGrid.Head(12, 12), nullptr);
}

TEST_F(SceneDrawOrder, OnlySlicedBodiesGetSlices) {
    auto* human = new CFixedRectMobile(7, 400, 0);
    auto* beast = new CFixedRectMobile(8, 200, 0);
    m_Owned.push_back(human);
    m_Owned.push_back(beast);
    for (CMobile* mobile : {human, beast}) {
        mobile->m_X = mobile->m_Y = mobile == human ? 10 : 30;
        mobile->m_ScreenRect = Rect{0, 0, 44, 90};
        // Only the 10 rows from 80 to 90 lie below the foot line, so the beast gets a single
        // slice.
        mobile->m_FootLine = 80;
        mobile->LinkIntoCell();
    }
    EXPECT_EQ(human->m_FirstSlice, nullptr);
    ASSERT_NE(beast->m_FirstSlice, nullptr);
    EXPECT_EQ(g_CellGrid.Head(31, 31), beast->m_FirstSlice);
    // Destroying a slice in the middle of a chain keeps the rest in order.
    beast->m_ScreenRect.bottom = 200;
    // Slices are cut when linking, so the taller rectangle counts only now: 80-124, 124-168 and
    // 168-200 make the three slices needed for a middle one.
    beast->LinkIntoCell();
    CDrawSlice* head = beast->m_FirstSlice;
    CDrawSlice* middle = head->m_NextSlice;
    CDrawSlice* last = middle->m_NextSlice;
    middle->Destroy();
    EXPECT_EQ(head->m_NextSlice, last);
    EXPECT_EQ(last->m_PrevSlice, head);
}

TEST_F(SceneDrawOrder, ARiderOnAMountOfTheBandListGetsABandAroundItsFeet) {
    using Band = std::tuple<int32_t, int32_t, int32_t, int32_t>; // cell x, cell y, top, bottom
    const std::vector<Band> regular = {{11, 11, 100, 144}, {12, 12, 144, 188}, {13, 13, 188, 200}};
    std::vector<Band> banded = regular;
    // The extra band reaches 22 rows to either side of the foot line, 100 - 22 to 100 + 22, and
    // shares the cell of the first regular slice.
    banded.push_back({11, 11, 78, 122});
    const struct {
        uint16_t mount; // 0: on foot
        std::vector<Band> slices;
    } cases[] = {
        {0, {}},          // a human on foot, no type entry: none
        {16020, banded},  // body 243 is sliced and the graphic is on the band list
        {16022, regular}, // body 200 is sliced; the graphic is not on the list
        {16062, {}},      // on the list, but body 799 is not sliced
    };
    uint32_t serial = 0x100;
    for (const auto& c : cases) {
        auto* rider = new CFixedRectMobile(serial++, 400, 0);
        m_Owned.push_back(rider);
        if (c.mount) {
            auto* mount = new CItem(0x40000000 + serial++, c.mount, 0);
            // The mount has to be on before the rider is linked, because linking decides from it
            // which slices to make.
            ASSERT_TRUE(mount->EquipOn(rider, kLayerMount));
        }
        rider->m_X = rider->m_Y = 10;
        rider->m_ScreenRect = Rect{0, 0, 44, 200};
        rider->m_FootLine = 100;
        rider->LinkIntoCell();
        std::vector<Band> slices;
        for (CDrawSlice* slice = rider->m_FirstSlice; slice; slice = slice->m_NextSlice) {
            slices.push_back({slice->m_X, slice->m_Y, slice->m_BandTop, slice->m_BandBottom});
            EXPECT_TRUE(slice->m_Linked) << c.mount;
        }
        // Both lists are sorted because the order within the chain is not under test, only which
        // bands exist.
        std::sort(slices.begin(), slices.end());
        std::vector<Band> expected = c.slices;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(slices, expected) << c.mount;
        rider->UnlinkFromCell();
    }
}

TEST_F(SceneDrawOrder, MovedObjectIsFoundByTheWholeGridSearch) {
    CSceneObject* a = Make("item", 0);
    CSceneObject* b = Make("item", 0);
    a->LinkIntoCell();
    b->LinkIntoCell();
    // The position no longer names the cell that holds the object, so unlinking has to search for
    // it; looking only in (40, 10) would leave it in the old list.
    a->m_X = 40; // moved without unlinking
    a->UnlinkFromCell();
    EXPECT_EQ(CellContents(10, 10), std::vector<CSceneObject*>{b});
    EXPECT_FALSE(a->m_Linked);
}

TEST_F(SceneDrawOrder, LinkingAgainMarksOldAndNewRectangles) {
    auto* object = new CTestSceneObject(32, 32, 0);
    CentreScrollOn(32, 32);
    object->LinkIntoCell();
    // Composing a frame gives the object its rectangle and empties the dirty list, so what is
    // counted below comes from the second link alone.
    ComposeWorldFrame();
    const Rect before = object->m_ScreenRect;
    object->m_X = 33;
    object->LinkIntoCell();
    const Rect after = object->m_ScreenRect;
    int64_t covered = 0;
    for (int32_t i = 0; i < g_DirtyRectCount; ++i) {
        const Rect& r = g_DirtyRects[i];
        // Adding up areas gives the covered area only if the listed rectangles do not overlap. The
        // total of 3521 therefore also checks that the shared 23 x 23 pixels are listed once.
        covered += int64_t{r.right - r.left} * (r.bottom - r.top);
    }
    // One tile east: each 44 x 44 rectangle is marked with its right and bottom edges (45 x 45),
    // and the two share 23 x 23 pixels.
    EXPECT_EQ(covered, 2 * 45 * 45 - 23 * 23);
    EXPECT_EQ(before.left + 22, after.left);
    object->m_Hidden = true;
    ComposeWorldFrame();
    object->LinkIntoCell();
    EXPECT_EQ(g_DirtyRectCount, 0); // hidden: nothing to repaint
}

TEST_F(SceneDrawOrder, UnlinkingAPurgedObjectLeavesItsOldNeighboursAlone) {
    auto* keeper = new CTestSceneObject(10, 10, 0);
    // The purge takes the object out of the cell without deleting it, so the pointer can still be
    // used for the unlink below.
    keeper->m_DeleteOnPurge = false;
    CSceneObject* fixed = Make("item", 5); // a static: stays in the cell
    keeper->LinkIntoCell();
    fixed->LinkIntoCell();
    PurgeCell(10, 10);
    ASSERT_EQ(CellContents(10, 10), std::vector<CSceneObject*>{fixed});
    keeper->UnlinkFromCell();
    EXPECT_EQ(CellContents(10, 10), std::vector<CSceneObject*>{fixed});
    // The static became the head when the keeper was purged. An unlink that still wrote through
    // the keeper's old neighbours would disturb this link or the head of the cell.
    EXPECT_EQ(fixed->m_Prev, nullptr);
}

} // namespace
} // namespace scene_draw_order_test
