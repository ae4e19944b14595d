// Static and item drawing: the render modes and their span routines, piles, the grey of
// hidden items and ghosts, and the land diamond of statics without art.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/static_drawing.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "support/art_fixtures.h"
#include "support/scene_fixtures.h"
#include "world/player.h"
#include "world/world_objects.h"

namespace static_drawing_test {
namespace {

// Checks which span routine a render mode selects, then draws single objects into a 200 by 200
// view and examines the result. The StaticDrawing tests share a fixture that patches small art
// into the data files and places items in one cell at the centre. An object is linked into its
// cell before its screen rectangle is used, and the art target is set before it draws. Results are
// read back by counting pixels of a known colour, or from the hue, art id or flags that a call
// leaves.
TEST(RenderModes, EachModeDrawsWithItsRoutine) {
    struct Case {
        uint32_t mode;
        SpanRoutine span;
    };
    // Bits combine rather than simply add: 0x2 with 0x8 has a routine of its own, while 0x12 and
    // 0x2000A fall back to CopySpan. The listed modes with bit 0x4 give null, even 0x24, although
    // 0x20 alone gives NoOp.
    for (const Case& c : {Case{0, CopySpan},
                          Case{0x2, HueSpan},
                          Case{0x20002, HueSpan},
                          Case{0x8, TranslucentSpan},
                          Case{0x40008, TranslucentSpan},
                          Case{0xA, HuedTranslucentSpan},
                          Case{0x10, CensorBloodSpan},
                          Case{0x20, NoOp},
                          Case{0x20008, TranslucentSpanLight},
                          Case{0x60008, TranslucentSpanLight},
                          Case{0x40002, PartialHueSpan},
                          Case{0x60002, PartialHueSpan},
                          Case{0x4000A, PartialHuedTranslucentSpan},
                          Case{0x20000, CopySpan},
                          Case{0x40000, CopySpan},
                          Case{0x2000A, CopySpan},
                          Case{0x12, CopySpan},
                          Case{0x4, nullptr},
                          Case{0x6000E, nullptr},
                          Case{0x24, nullptr}})
        EXPECT_EQ(GetRenderModeSpan(c.mode), c.span) << std::hex << c.mode;
}

constexpr int32_t kCentre = 40;
constexpr uint16_t kPlain = 50, kStack = 51, kTall = 52;
constexpr uint16_t kColour = 0x1234;

class StaticDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldView(200, 200, kCentre, kCentre);
        CentreScrollOn(kCentre, kCentre);
        g_DataFileTable[kRowArtIdx].present = g_DataFileTable[kRowArt].present = true;
        // All 12 pixels of the 4 by 3 art hold kColour, so one complete copy adds exactly 12 to
        // Count. Static art ids start at 0x4000; id 0 below is land art.
        Install(0x4000 + kPlain, MakeStaticArt(4, 3, std::vector<uint16_t>(12, kColour)));
        Install(0x4000 + kStack, MakeStaticArt(4, 3, std::vector<uint16_t>(12, kColour)));
        Install(0, MakeLandArt([](int32_t, int32_t) -> uint16_t { return 0x0777; }));
        // kStack has the same art as kPlain, so this flag is what sets the two apart.
        m_Tiles.Set(kStack, kTileFlagStackable, 0);
    }
    void TearDown() override {
        for (CItem* item : m_Items)
            item->Destroy();
        delete g_Player;
        TearDownWorldView();
    }
    static void Install(int32_t id, const std::vector<uint8_t>& art) {
        // A failed ASSERT leaves only this function: the test is marked failed, but SetUp carries
        // on with its next step.
        ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, id, 0, art, static_cast<int32_t>(art.size())));
    }
    CItem* Item(uint16_t graphic, uint16_t amount = 1) {
        // The count of items made so far keeps each serial within a test distinct.
        auto* item = new CItem(0x40000000u + static_cast<uint32_t>(m_Items.size()) + 1, graphic, 0);
        item->m_Amount = amount;
        item->m_X = item->m_Y = kCentre;
        // Amount and position must be set before this, because tests read m_ScreenRect straight
        // after creation and it depends on both.
        item->LinkIntoCell();
        m_Items.push_back(item);
        return item;
    }
    // How many pixels of the view hold a colour.
    static int32_t Count(uint16_t colour) {
        const std::vector<uint16_t> view = ReadViewPixels();
        return static_cast<int32_t>(std::count(view.begin(), view.end(), colour));
    }
    static void DrawWhole(CStaticObject* object) {
        // Draw has no target argument, so the target is set first, here with ring offset 0.
        // Nothing is cleared, so repeated calls draw over the earlier picture.
        SetArtTarget(g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight, 0);
        object->Draw(Rect{0, 0, 200, 200});
    }

    CFilesTestEnvironment m_Environment;
    CTestTiledata m_Tiles;
    std::vector<CItem*> m_Items;
};

TEST_F(StaticDrawing, APileIsDrawnTwiceAndItsRectangleIsLarger) {
    CItem* one = Item(kStack, 1);
    const Rect single = one->m_ScreenRect;
    EXPECT_EQ(single.right - single.left, 4);
    EXPECT_EQ(single.bottom - single.top, 3);
    // The rectangle is in unscrolled coordinates: (40 + 40) * 22 + 43 = 1803, far outside the 200
    // pixel view.
    EXPECT_EQ(single.bottom, (2 * kCentre) * 22 + 43);
    CItem* pile = Item(kStack, 3);
    // The second copy lies 5 pixels away on both axes, so 4 by 3 grows to 4 + 5 = 9 by 3 + 5 = 8.
    EXPECT_EQ(pile->m_ScreenRect.right - pile->m_ScreenRect.left, 9);
    EXPECT_EQ(pile->m_ScreenRect.bottom - pile->m_ScreenRect.top, 8);
    DrawWhole(pile);
    EXPECT_EQ(Count(kColour), 12 + 12 - 0); // the copies 5 apart do not overlap
}

TEST_F(StaticDrawing, HiddenItemsAndAGhostsViewAreGrey) {
    CItem* item = Item(kPlain);
    // 7 is only a marker: finding kGreyHue - 1 later shows that Draw itself stored the grey hue.
    g_DrawHue = 7;
    DrawWhole(item);
    EXPECT_EQ(Count(kColour), 12); // a plain copy
    item->m_StatusFlags = kStatusHidden;
    DrawWhole(item);
    EXPECT_EQ(g_DrawHue, kGreyHue - 1);
    g_Player = new CPlayerMobile(3, 402); // a ghost's body
    item->m_StatusFlags = 0;
    // The marker is put back, or the grey left by the hidden draw would satisfy the last check by
    // itself. With the status cleared, only the player's body can cause the grey.
    g_DrawHue = 7;
    DrawWhole(item);
    EXPECT_EQ(g_DrawHue, kGreyHue - 1);
}

TEST_F(StaticDrawing, RenderFlagBitFourIsNotDrawn) {
    CItem* item = Item(kPlain);
    item->m_RenderFlags = kRenderHidden;
    DrawWhole(item);
    EXPECT_EQ(Count(kColour), 0);
}

TEST_F(StaticDrawing, AGraphicWithoutArtIsTheLandDiamond) {
    CStaticObject object;
    object.m_Graphic = object.m_ShownGraphic = 0x4001; // above the static art
    object.m_X = object.m_Y = kCentre;
    object.LinkIntoCell();
    EXPECT_EQ(object.m_ScreenRect.right - object.m_ScreenRect.left, 44);
    DrawWhole(&object);
    // The diamond has 1012 pixels. In its lower half 21 rows lose 2 pixels each and the last row
    // of 2 is skipped, which leaves 968.
    EXPECT_EQ(Count(0x0777), 1012 - 2 * 21 - 2); // the lower half trimmed, the last row left out
    // The object lives on the stack and is not in m_Items, so it must leave the cell before it
    // goes out of scope.
    object.UnlinkFromCell();
}

TEST_F(StaticDrawing, CoinsShowMoreArtForLargerAmounts) {
    CItem* coins = Item(3821, 1);
    EXPECT_EQ(coins->GetArtImageId(), 0x4000 + 3821);
    // Only the amount changes, without relinking, so the id has to be worked out on each call.
    coins->m_Amount = 3;
    EXPECT_EQ(coins->GetArtImageId(), 0x4000 + 3822);
    coins->m_Amount = 6;
    EXPECT_EQ(coins->GetArtImageId(), 0x4000 + 3823);
}

TEST_F(StaticDrawing, AGraphicOffsetOutsideTheArtDrawsNothingFromElsewhere) {
    CItem* item = Item(kTall);
    item->m_Graphic = item->m_ShownGraphic = 0x3FFF;
    item->m_GraphicOffset = 100; // past the last static art
    EXPECT_EQ(item->GetArtImageId(), -1);
    item->m_Graphic = item->m_ShownGraphic = 10;
    item->m_GraphicOffset = -100; // below the first
    // 10 - 100 is -90; added to 0x4000 unchecked, it would name a land art id instead of no art.
    EXPECT_EQ(item->GetArtImageId(), -1);
    EXPECT_EQ(item->GetTiledataFlags(), 0u);
}

} // namespace
} // namespace static_drawing_test
