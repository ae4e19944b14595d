// The container window: its sounds, the minimizable art, items drawn newest on top with their
// hue rules, the press model (a held press or a move of more than 4 pixels picks up), the
// placement inside the drop rectangle, the contents forgotten on close, pictures of a
// backpack and a game board; and the amount picker a stack dragged out of it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art_fixtures.h"
#include "audio/sound.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/span_routines.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/mouse.h"
#include "gump/thumb.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "picture_check.h"
#include "platform/double_click.h"
#include "png_writer.h"
#include "sent_messages.h"
#include "settings/options.h"
#include "support/scripted_input.h"
#include "windows/container_gump.h"
#include "windows/gump_factory.h"
#include "windows/item_props.h"
#include "windows/speech_entry.h"
#include "windows/stack_gump.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;
using platform::EventKind;

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kChest = 0x40000700;
// The three graphics differ only in their tile flags, set in SetUp: this one has none, kStackable
// draws a pile and opens the amount picker when dragged, and kPartial carries the partial-hue
// flag. All three share one picture, so a difference between them on screen comes from the flags.
constexpr uint16_t kPlain = 0x0F00;
constexpr uint16_t kStackable = 0x0F02;
constexpr uint16_t kPartial = 0x0F04;
// SetUp installs this as the double-click time, and the pick-up cases wait exactly this long and
// one unit longer, so 500 must not lift and 501 must.
constexpr uint32_t kDoubleClick = 500;

// Packs three 5-bit channels into a 15-bit pixel, red highest. Each channel must be 0 to 31:
// nothing is masked, so 32 in green would spill into red. Rgb(31, 31, 31) is 0x7FFF.
uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// A little picture with a grey ramp (so that hues show) inside a dark outline.
std::vector<uint16_t> ItemPicture(int32_t size, uint16_t tint) {
    // The pixels start at 0 and the loops skip the outermost ring, which therefore stays
    // see-through; the hit tests rely on it at the image's corner.
    std::vector<uint16_t> pixels(static_cast<size_t>(size) * size, 0);
    for (int32_t y = 1; y < size - 1; ++y)
        for (int32_t x = 1; x < size - 1; ++x) {
            // The grey rises along the diagonal and stays below the 5-bit limit of 31. For size
            // 20, the pixel 10, 10 gets 8 + 20 * 20 / 40 = 18.
            const int32_t level = 8 + (x + y) * 20 / (2 * size);
            const bool edge = x == 1 || y == 1 || x == size - 2 || y == size - 2;
            // The columns right of the middle take the tint and the rest the ramp, so one picture
            // holds both coloured and grey pixels.
            pixels[static_cast<size_t>(y) * size + x] =
                edge ? Rgb(3, 3, 3) : (x > size / 2 ? tint : Rgb(level, level, level));
        }
    return pixels;
}

// Fixture with a player and a chest on the same tile and the art a chest window needs. Tests put
// items in first and call Open afterwards, so that the window's first frame already shows them.
// Windows stay in the gump list, and TearDown deletes those a test has not deleted itself.
class ContainerGump : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        ParseTiledata({});
        g_StaticTiledata[kStackable].flags = kTileFlagStackable;
        g_StaticTiledata[kPartial].flags = kTileFlagPartialHue;
        for (uint16_t g : {kPlain, kStackable, kPartial})
            InstallStaticArt(0x4000 + g, 20, 20, ItemPicture(20, Rgb(28, 6, 4)));
        // Art 61 is one flat colour at the size Open uses by default, so a pixel that differs from
        // it belongs to an item.
        InstallPlainGumpArt(61, 160, 140, Rgb(10, 6, 3));
        LoadFixtureHues();
        platform::SetDoubleClickTime(kDoubleClick);
        g_ViewX = g_ViewY = 32;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(32, 32), 0);
        m_Chest = new CContainerItem(kChest, 3702, 0, 1);
        m_Chest->PlaceInWorld(PackPosition(32, 32), 0);
    }
    void TearDown() override {
        g_HeldItem = HeldItem{};
        // Ends only because a gump's destructor takes it out of the list. It runs before the world
        // is reset, since closing a container window still reaches into its container to forget
        // the contents.
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        platform::SetDoubleClickTime(0);
        // One test turns 565 drawing on and leaves it on; restoring it here keeps the tests after
        // it in 555 even when that one fails early.
        g_OptionUse565 = 0;
        ClearHues();
        GumpTest::TearDown();
    }
    // The window stands at 100, 100, so scripted mouse events need 100 added to each window
    // coordinate, while direct calls such as ItemAt and OnLeftDown take window coordinates as they
    // are.
    CContainerGump* Open(int32_t art = 61, int32_t width = 160, int32_t height = 140) {
        auto* window = new CContainerGump(100, 100, 0, m_Chest, 1, width, height, art, 0);
        CGump::Attach(window, nullptr, 0);
        return window;
    }
    CItem* Put(uint32_t serial, uint16_t graphic, int16_t x, int16_t y, uint16_t hue = 0,
               uint16_t amount = 1) {
        auto* item = new CItem(serial, graphic, 0);
        item->m_Amount = amount;
        // The drawing code reads the shown hue, so both are set alike; a test may then change
        // m_ShownHue alone.
        item->m_Hue = item->m_ShownHue = hue;
        item->AddToContainer(m_Chest, PackPosition(x, y), 0);
        // Written after the item has joined the chest, so that it ends up with exactly the
        // requested position, even one outside the window such as -500, 300.
        item->m_X = x;
        item->m_Y = y;
        return item;
    }
    CContainerItem* m_Chest = nullptr;
    CSentMessages m_Sent;
};

TEST(ContainerSounds, ByArt) {
    struct Case {
        int32_t art, open, close;
    };
    // Arts share sounds in groups, and a closing sound can serve several opening ones: 60 and 63
    // open with 72 and 79 but both close with 88. The last three arts yield 0 both ways.
    for (const Case& c : {Case{60, 72, 88}, Case{61, 72, 88}, Case{62, 47, 46}, Case{261, 47, 46},
                          Case{63, 79, 88}, Case{264, 79, 88}, Case{66, 45, 44}, Case{266, 45, 44},
                          Case{10851, 391, 457}, Case{259, 0, 0}, Case{64, 0, 0}, Case{82, 0, 0}}) {
        EXPECT_EQ(GetContainerSound(c.art, true), c.open) << c.art;
        EXPECT_EQ(GetContainerSound(c.art, false), c.close) << c.art;
    }
}

TEST_F(ContainerGump, ArtSixtyHasAMinimizedFrameAndPlaysItsSounds) {
    // Both arts must be in place before Open, because the window builds its full and its minimized
    // frame, the latter from art 80, while it is being created.
    InstallPlainGumpArt(60, 230, 200, Rgb(9, 9, 9));
    InstallPlainGumpArt(80, 40, 30, Rgb(20, 20, 5));
    CContainerGump* window = Open(60, 230, 200);
    EXPECT_EQ(g_LastSoundEffect, 72);
    EXPECT_EQ(window->m_FrameCount, 2);
    ASSERT_NE(window->GetFrameBuffer(1), nullptr);
    EXPECT_EQ(window->m_MinimizedWidth, 40);
    EXPECT_EQ(window->GetFrameBuffer(1)->At(5, 5), Rgb(20, 20, 5));
    ASSERT_NE(window->m_FirstChild, nullptr);
    EXPECT_TRUE(window->m_FirstChild->IsButtonGump());
    EXPECT_EQ(window->m_FirstChild->m_X, 103);
    EXPECT_EQ(window->m_FirstChild->m_Y, 161);
    // The destructor itself plays the closing sound and unlinks the window, so TearDown does not
    // meet it again.
    delete window;
    EXPECT_EQ(g_LastSoundEffect, 88);
}

TEST_F(ContainerGump, TheNewerOfTwoStackedItemsIsOnTop) {
    Put(0x40000001, kPlain, 40, 40, 0);
    CItem* newer = Put(0x40000002, kStackable, 40, 40, 0);
    CContainerGump* window = Open();
    // Both images cover this point with an opaque pixel, 5, 5 in each, so only the drawing order
    // can decide the answer.
    EXPECT_EQ(window->ItemAt(45, 45), newer);
    EXPECT_EQ(window->ItemAt(10, 10), nullptr);
    EXPECT_EQ(window->ItemAt(40, 40), nullptr) << "the see-through corner of the image";
}

TEST_F(ContainerGump, HueRules) {
    CItem* item = Put(0x40000001, kPlain, 40, 40, 0);
    CContainerGump* window = Open();
    // Picture pixel 10, 10 lies in the grey half, where a hue is sure to change the colour.
    const uint16_t plain = window->GetFrameBuffer(0)->At(50, 50);
    window->m_HoverItem = item;
    window->RenderItems(Rect{0, 0, 160, 140});
    // g_DrawHue keeps the hue of the last draw. With a single item in the chest, that is this
    // item's hue.
    EXPECT_EQ(g_DrawHue, 53) << "the hovered item, whatever its hue";
    EXPECT_NE(window->GetFrameBuffer(0)->At(50, 50), plain);
    // The hover hue overrides the item's own, so it has to be cleared before the shown hue can be
    // observed.
    window->m_HoverItem = nullptr;
    // The two values straddle the limit: 60001 is past it and falls back to 1, while 60000 is
    // still accepted and drawn as one less, 59999.
    item->m_ShownHue = 60001;
    window->RenderItems(Rect{0, 0, 160, 140});
    EXPECT_EQ(g_DrawHue, 1);
    item->m_ShownHue = 60000;
    window->RenderItems(Rect{0, 0, 160, 140});
    EXPECT_EQ(g_DrawHue, 59999);
}

TEST_F(ContainerGump, In565TheItemsAreConvertedTheSameEveryTime) {
    Put(0x40000001, kPlain, 40, 40, 12);
    Put(0x40000002, kStackable, 70, 60, 0, 100);
    CContainerGump* window = Open();
    const CPixelBuffer* frame = window->GetFrameBuffer(0);
    // A copy, because the later RenderItems calls write into the same frame buffer.
    const std::vector<uint16_t> plain(frame->Pixels(), frame->Pixels() + frame->PixelCount());
    // Red and green move up one bit and blue stays, which leaves the lowest green bit 0: 0x3DEF
    // becomes 0x7BCF.
    auto to565 = [](uint16_t p) { return static_cast<uint16_t>(((p & 0xFFE0) << 1) | (p & 0x1F)); };
    g_OptionUse565 = 1;
    window->RenderItems(Rect{0, 0, 160, 140});
    const std::vector<uint16_t> first(frame->Pixels(), frame->Pixels() + frame->PixelCount());
    // Rendering twice would expose a conversion applied to pixels that were already converted, as
    // those would shift a second time.
    window->RenderItems(Rect{0, 0, 160, 140});
    EXPECT_EQ(std::vector<uint16_t>(frame->Pixels(), frame->Pixels() + frame->PixelCount()), first)
        << "the kept work buffer gives the same pixels on every call";
    // The items' pixels are converted; the container art under them is drawn as it is.
    EXPECT_EQ(first[50 * 160 + 45], to565(plain[50 * 160 + 45]));
    EXPECT_EQ(first[75 * 160 + 80], to565(plain[75 * 160 + 80]));
    EXPECT_EQ(first[5 * 160 + 5], plain[5 * 160 + 5]);
}

TEST_F(ContainerGump, PlacementInsideTheDropRectangle) {
    // Art 61's rectangle is (29, 34)-(137, 128); the images are 20 x 20.
    struct Case {
        int16_t x, y, wantX, wantY;
    };
    // One window serves all the cases, since PlaceItem works on the item it is handed; each item
    // gets a serial of its own.
    CContainerGump* window = Open();
    uint32_t serial = 0x40000010;
    // An item is kept one pixel clear of every edge, so x runs from 29 + 1 = 30 to 137 - 20 - 1 =
    // 116 and y from 34 + 1 = 35 to 128 - 20 - 1 = 107. At 117, 108 the image would just touch the
    // far edges, and it is pulled back by one each way.
    for (const Case& c : {Case{29, 34, 30, 35}, Case{10, 10, 30, 35}, Case{117, 108, 116, 107},
                          Case{116, 107, 116, 107}, Case{60, 60, 60, 60}, Case{-500, 300, 30, 107}}) {
        CItem* item = Put(serial++, kPlain, c.x, c.y);
        window->PlaceItem(item);
        EXPECT_EQ(item->m_X, c.wantX) << c.x;
        EXPECT_EQ(item->m_Y, c.wantY) << c.y;
    }
}

TEST_F(ContainerGump, AHeldPressOrAMoveOfMoreThanFourPixelsPicksUp) {
    struct Case {
        const char* what;
        int32_t moveBy;
        uint32_t wait;
        bool pickedUp;
    };
    // Each limit is tried on both sides, distance and time apart: a case that moves does not wait,
    // and a case that waits does not move.
    for (const Case& c : {Case{"a move of 4", 4, 0, false}, Case{"a move of 5", 5, 0, true},
                          Case{"held past the double-click time", 0, kDoubleClick + 1, true},
                          Case{"held for the double-click time", 0, kDoubleClick, false}}) {
        SCOPED_TRACE(c.what);
        CItem* item = Put(0x40000020, kPlain, 40, 40);
        CContainerGump* window = Open();
        // Drops whatever was sent while opening, so that the first message taken below can only
        // come from the press.
        m_Sent.Take();
        window->OnLeftDown(50, 50);
        EXPECT_EQ(window->m_HoverItem, item);
        window->OnMouseDrag(50 + c.moveBy, 50);
        m_Clock.Advance(c.wait);
        // The elapsed time is looked at on the tick, so the clock must be advanced before this
        // call for a held press to count.
        window->OnMouseTick();
        const auto sent = m_Sent.Take();
        // 0x07 is the pick-up request; the test asks for it as the first message sent.
        const bool pickUp = !sent.empty() && sent[0][0] == 0x07;
        EXPECT_EQ(pickUp, c.pickedUp);
        if (g_HeldItem.dragGump) delete g_HeldItem.dragGump;
        g_HeldItem = HeldItem{};
        delete window;
        // Looked up by serial and not through the pointer, because the item may be gone by now,
        // either lifted or forgotten when its window closed.
        if (CItem* left = FindObjectBySerial(0x40000020)) left->Destroy();
    }
}

// A press held on an item the server then deletes (0x1D), while a new item out of the pool takes
// its place in the chest: the press lifts or moves nothing, the pressed item being gone.
TEST_F(ContainerGump, APressOnAnItemTheServerDeletesActsOnNoItemThatTakesItsPlace) {
    struct Case {
        const char* what;
        int32_t moveBy;
        uint32_t wait;
    };
    for (const Case& c :
         {Case{"held past the double-click time", 0, kDoubleClick + 1}, Case{"moved 5 pixels", 5, 0}}) {
        SCOPED_TRACE(c.what);
        CItem* pressed = CreatePooledItem(0x40000098, kPlain, 0);
        pressed->AddToContainer(m_Chest, PackPosition(40, 40), 0);
        CContainerGump* window = Open();
        m_Sent.Take();
        window->OnLeftDown(50, 50);
        ASSERT_EQ(window->ItemAt(50, 50), pressed);

        // Keeps the bare address for the comparison below. The case means something only if the
        // new item sits at the same address, where a remembered plain pointer would take it for
        // the pressed one.
        const void* const place = pressed;
        pressed->Destroy();
        CItem* next = CreatePooledItem(0x40000099, kPlain, 0);
        next->AddToContainer(m_Chest, PackPosition(40, 40), 0);
        ASSERT_EQ(static_cast<const void*>(next), place) << "the pool hands the same object out again";

        // Drag, tick and release are all played, so every step that could act on the remembered
        // press gets its chance.
        window->OnMouseDrag(50 + c.moveBy, 50);
        m_Clock.Advance(c.wait);
        window->OnMouseTick();
        window->OnLeftUp(50 + c.moveBy, 50);
        EXPECT_TRUE(m_Sent.Take().empty());
        EXPECT_EQ(g_HeldItem.serial, 0u);
        EXPECT_EQ(next->m_Parent, m_Chest);
        delete window;
        next->Destroy();
    }
}

TEST_F(ContainerGump, LeavingTheWindowTakesTheItemPropertiesDown) {
    g_ExtendedFeatures = 1;
    SetItemPropsMode(2, false);
    Put(0x40000020, kPlain, 40, 40);
    CContainerGump* window = Open();
    // Left before the hover delay: nothing comes up afterwards.
    window->OnMouseOver(50, 50);
    // 200 and then 400 add up to more than the delay, and the second half shows that 400 alone is
    // enough, so it is the leaving that keeps the properties away.
    m_Clock.Advance(200);
    window->OnMouseLeave();
    m_Clock.Advance(400);
    TickItemProps();
    EXPECT_TRUE(!g_ItemPropsWindow || g_ItemPropsWindow->m_Minimized);
    // Left after it: the shown properties go.
    window->OnMouseOver(50, 50);
    m_Clock.Advance(400);
    TickItemProps();
    ASSERT_NE(g_ItemPropsWindow, nullptr);
    EXPECT_FALSE(g_ItemPropsWindow->m_Minimized);
    window->OnMouseLeave();
    // Leaving minimizes the properties window and clears its object but does not delete it, which
    // is why the test deletes it itself.
    EXPECT_TRUE(g_ItemPropsWindow->m_Minimized);
    EXPECT_EQ(g_ItemPropsObject, 0u);
    delete g_ItemPropsWindow;
    g_ExtendedFeatures = 0;
}

TEST_F(ContainerGump, ClosingForgetsTheContentsButNotACorpses) {
    Put(0x40000030, kPlain, 40, 40);
    delete Open();
    EXPECT_EQ(m_Chest->CountContents(), 0);

    // Built by hand because Open is tied to m_Chest. The corpse must keep its item when the window
    // goes, and drop only its pointer to that window.
    auto* corpse = new CCorpse(0x40000040, 0x2006);
    corpse->PlaceInWorld(PackPosition(32, 33), 0);
    auto* bone = new CItem(0x40000041, kPlain, 0);
    bone->AddToContainer(corpse, PackPosition(40, 40), 0);
    auto* window = new CContainerGump(100, 100, 0, corpse, 1, 160, 140, 9, 0);
    CGump::Attach(window, nullptr, 0);
    EXPECT_EQ(corpse->m_OpenGump, window);
    delete window;
    EXPECT_EQ(corpse->CountContents(), 1);
    EXPECT_EQ(corpse->m_OpenGump, nullptr);
}

TEST_F(ContainerGump, PictureOfABackpackWithPilesHuesAndAHoveredItem) {
    Put(0x40000001, kPlain, 40, 40, 0);
    Put(0x40000002, kStackable, 70, 45, 0, 30);
    Put(0x40000003, kPlain, 100, 50, 38);
    Put(0x40000004, kPartial, 45, 80, 90);
    CItem* hovered = Put(0x40000005, kPlain, 90, 90, 0);
    CContainerGump* window = Open();
    // The hover item is set after the first frame was drawn, so the items have to be rendered
    // again before the picture is taken.
    window->m_HoverItem = hovered;
    window->RenderItems(Rect{0, 0, 160, 140});
    const CPixelBuffer* frame = window->GetFrameBuffer(0);
    const std::vector<uint8_t> rgb =
        PixelsToRgb(std::span<const uint16_t>(frame->Pixels(), frame->PixelCount()), false);
    EXPECT_TRUE(MatchesCommittedPicture("container_backpack", frame->Width(), frame->Height(), rgb));
}

TEST_F(ContainerGump, AnItemTheServerPutsInShowsInTheNextKeptFrame) {
    Put(0x40000001, kPlain, 40, 40, 0);
    Open();
    DrawGumpLayerFrame();
    const std::vector<uint16_t> before = LastFrame();
    // The counter runs on from frame to frame, so only the difference counts. It is read before
    // the idle frame, so any pixel painted there would count against the limit too.
    const int64_t painted = GetGumpLayerPaintedPixels();
    EXPECT_FALSE(DrawGumpLayerFrame()) << "nothing changed";
    // The record a 0x25 message carries, taken into the model as its handler does.
    ContainerItemRecord record;
    record.serial = 0x40000002;
    record.graphic = kPlain;
    record.amount = 1;
    record.x = 90;
    record.y = 70;
    record.containerSerial = kChest;
    AddItemToContainer(record);
    EXPECT_TRUE(DrawGumpLayerFrame());
    const std::vector<uint16_t> after = LastFrame();
    EXPECT_NE(after, before);
    // The partly redrawn frame must equal a complete repaint; this catches an area that should
    // have been redrawn and was not.
    EXPECT_EQ(after, PaintGumpLayerOverWorld());
    // Only the window was drawn again.
    EXPECT_LE(GetGumpLayerPaintedPixels() - painted, 160 * 140);
}

TEST_F(ContainerGump, PictureOfABoardWithPieces) {
    InstallPlainGumpArt(2330, 120, 100, Rgb(20, 14, 6));
    // The pieces get gump art only, at their graphic less kBoardPieceArtBase, since a board draws
    // them from there and not from static art.
    InstallGumpArt(13700 - kBoardPieceArtBase, 12, 12, ItemPicture(12, Rgb(4, 4, 4)));
    InstallGumpArt(13701 - kBoardPieceArtBase, 12, 12, ItemPicture(12, Rgb(31, 31, 31)));
    Put(0x40000001, 13700, 10, 30, 0);
    Put(0x40000002, 13701, 40, 50, 0);
    Put(0x40000003, 13700, 70, 70, 33);
    CContainerGump* window = Open(2330, 120, 100);
    // The extra rows lie above the board: the art is 100 high, the window 120, and a point in the
    // top 20 rows stays 0.
    EXPECT_EQ(window->m_Height, 120) << "20 rows taller than the board";
    EXPECT_EQ(window->GetFrameBuffer(0)->At(5, 5), 0) << "the board is drawn 20 rows down";
    const CPixelBuffer* frame = window->GetFrameBuffer(0);
    const std::vector<uint8_t> rgb =
        PixelsToRgb(std::span<const uint16_t>(frame->Pixels(), frame->PixelCount()), false);
    EXPECT_TRUE(MatchesCommittedPicture("container_board", frame->Width(), frame->Height(), rgb));
}

// The picker's stack: coins at 40, 40 in the chest window at 100, 100. The picker's thumb is
// 12 pixels wide, so its track is 96 pixels long.
constexpr uint32_t kCoins = 0x40000020;
// Screen coordinates five pixels inside the image, because its corner at 40, 40 is see-through and
// a press there would miss the coins.
constexpr int32_t kCoinsX = 100 + 45, kCoinsY = 100 + 45;

// The amount picker driven as the player drives it: opened by dragging a stack out of the chest
// with the scripted mouse, edited with typed keys, its slider dragged, confirmed with Enter or
// OK; what it lifts leaves as 0x07.
class AmountPicker : public ContainerGump {
protected:
    // The picker's art has to exist before the first drag, and the coins go in before Open so that
    // the window shows them. The messages of the opening are thrown away.
    void SetUp() override {
        ContainerGump::SetUp();
        InstallPlainGumpArt(kStackPickerArt, 156, 66, 0x4E73);
        InstallPlainGumpArt(kStackThumbArt, 12, 16, 0x7FE0);
        InstallPlainGumpArt(kStackOkArt, 40, 22, 0x03E0);
        m_Coins = Put(kCoins, kStackable, 40, 40, 0, 250);
        Open();
        m_Sent.Take();
    }

    // The player presses on the coins and drags them 10 pixels: the picker opens under the
    // mouse and follows it until the button comes up.
    CStackGump* DragTheCoins() {
        // The 10 pixels exceed the limit of 4, so the drag counts as a pick-up, and for a stack
        // that opens the picker. The button is still down on return: callers send the MouseUp
        // themselves before going on.
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, kCoinsX, kCoinsY),
                         MouseEvent(EventKind::MouseDown, kCoinsX, kCoinsY),
                         MouseEvent(EventKind::MouseMove, kCoinsX + 10, kCoinsY)});
        return Picker();
    }
    // Walks the whole gump list and returns null when no picker is open, so tests also use it to
    // see that one has closed. IsStackGump guards the unchecked cast.
    static CStackGump* Picker() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsStackGump()) return static_cast<CStackGump*>(gump);
        return nullptr;
    }
    // Feeds the keys one at a time to whatever has the focus; \b is Backspace and \r is Enter.
    static void Type(const std::string& keys) {
        for (char key : keys)
            DispatchGameKey(static_cast<uint8_t>(key));
    }

    CItem* m_Coins = nullptr;
};

TEST_F(AmountPicker, DraggingAStackOpensItUnderTheMouseWithTheFocus) {
    CStackGump* picker = DragTheCoins();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(m_Sent.Take().empty()) << "nothing is lifted yet";
    EXPECT_STREQ(picker->GetTypeName(), "stack gump");
    // It opens at a fixed offset of 50, 37 from the mouse, not at its centre; the centring starts
    // with the next move.
    EXPECT_EQ(picker->m_X, kCoinsX + 10 - 50);
    EXPECT_EQ(picker->m_Y, kCoinsY - 37);
    EXPECT_EQ(g_FocusGump, picker);
    EXPECT_EQ(g_CaptureGump, picker);
    EXPECT_EQ(m_Coins->m_AmountPicker, picker);
    EXPECT_EQ(picker->m_Maximum, 250);
    EXPECT_STREQ(picker->m_AmountText, "250");
    // Held at its centre while the button stays down; the release lets it go.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 400, 300), MouseEvent(EventKind::MouseUp, 400, 300)});
    // This move also uncovers the coins, which the picker had opened on top of; otherwise the
    // second press would land on the picker.
    EXPECT_EQ(picker->m_X, 400 - picker->m_Width / 2);
    EXPECT_EQ(picker->m_Y, 300 - picker->m_Height / 2);
    EXPECT_EQ(g_CaptureGump, nullptr);
    // A second drag of the same stack raises the open picker instead of a second one.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, kCoinsX, kCoinsY),
                     MouseEvent(EventKind::MouseDown, kCoinsX, kCoinsY),
                     MouseEvent(EventKind::MouseMove, kCoinsX + 10, kCoinsY),
                     MouseEvent(EventKind::MouseUp, kCoinsX + 10, kCoinsY)});
    int32_t pickers = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        pickers += gump->IsStackGump() ? 1 : 0;
    EXPECT_EQ(pickers, 1);
}

TEST_F(AmountPicker, TypedDigitsAndEnter) {
    struct Case {
        const char* keys;
        const char* text;
        int32_t amount;
    };
    // Typing starts afresh instead of adding to the prefilled 250. A leading 0 is dropped, and a
    // digit that would pass the maximum is refused and not clamped: 300 stops at 30. Backspace on
    // an empty text does nothing, and letters are ignored.
    for (const Case& c : {Case{"0", "", 0}, Case{"\b0", "", 0}, Case{"007", "7", 7}, Case{"300", "30", 30},
                          Case{"2509", "250", 250}, Case{"99\b\b\b1", "1", 1}, Case{"x1y", "1", 1}}) {
        SCOPED_TRACE(c.keys);
        CStackGump* picker = DragTheCoins();
        ASSERT_NE(picker, nullptr);
        PlayMouseEvents({MouseEvent(EventKind::MouseUp, kCoinsX + 10, kCoinsY)});
        Type(c.keys);
        EXPECT_STREQ(picker->m_AmountText, c.text);
        EXPECT_EQ(picker->m_Amount, c.amount);
        // The slider follows the typed amount.
        EXPECT_EQ(picker->m_Slider->m_X, std::min(28 + 97 * c.amount / 250, 28 + 96));
        // Deleting it clears the stack's pointer to it; with that pointer left set, the next drag
        // would raise a picker instead of opening a new one.
        delete picker;
        EXPECT_EQ(m_Coins->m_AmountPicker, nullptr);
    }

    // Enter lifts the amount: 0x07 with the coins' serial and 30.
    const CObjectHandle<CStackGump> picker = DragTheCoins();
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, kCoinsX + 10, kCoinsY)});
    Type("30\r");
    EXPECT_FALSE(IsValidObject(picker));
    EXPECT_EQ(g_FocusGump, nullptr);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // The command byte, the serial 0x40000020 with its high byte first, then the amount in two
    // bytes, 0x1E being 30.
    EXPECT_EQ(sent[0], (Bytes{0x07, 0x40, 0x00, 0x00, 0x20, 0x00, 0x1E}));
    EXPECT_EQ(g_HeldItem.serial, kCoins);
    EXPECT_EQ(g_HeldItem.amount, 30);
}

TEST_F(AmountPicker, TheSliderSetsTheAmountAndOkLiftsIt) {
    CStackGump* picker = DragTheCoins();
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, kCoinsX + 10, kCoinsY)});
    CThumbGump* thumb = picker->m_Slider;
    ASSERT_EQ(thumb->m_MaxX - thumb->m_MinX, 96);
    // The thumb starts at the end of its track (the whole stack); half its track back is 125.
    int32_t x = 0, y = 0;
    thumb->GetScreenPosition(x, y);
    // The thumb is gripped 5 pixels inside and moves by as much as the mouse does, so 48 back from
    // 96 leaves it at 48, and 250 * 48 / 96 = 125.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x + 5, y + 5),
                     MouseEvent(EventKind::MouseDown, x + 5, y + 5),
                     MouseEvent(EventKind::MouseMove, x + 5 - 48, y + 5),
                     MouseEvent(EventKind::MouseUp, x + 5 - 48, y + 5)});
    EXPECT_EQ(thumb->m_X - thumb->m_MinX, 48);
    EXPECT_EQ(picker->m_Amount, 125);
    EXPECT_STREQ(picker->m_AmountText, "125");
    // A thumb without a track leaves the amount as it is.
    picker->OnThumbMoved(0, 0, thumb);
    EXPECT_EQ(picker->m_Amount, 125);

    picker->m_OkButton->GetScreenPosition(x, y);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x + 5, y + 5),
                     MouseEvent(EventKind::MouseDown, x + 5, y + 5),
                     MouseEvent(EventKind::MouseUp, x + 5, y + 5)});
    // The release on OK deletes the picker, so neither it nor its thumb may be used from here on.
    EXPECT_EQ(Picker(), nullptr);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x07, 0x40, 0x00, 0x00, 0x20, 0x00, 125}));
}

TEST_F(AmountPicker, WithoutAnItemItShowsZeroOfOneAndOnlyCloses) {
    // Art 49 with no item still yields a picker that takes typed keys at once, but OK then has
    // nothing to lift and sends nothing.
    CGump* gump = OpenGumpByArt(nullptr, 49, nullptr, 0, 0);
    ASSERT_NE(gump, nullptr);
    ASSERT_TRUE(gump->IsStackGump());
    auto* picker = static_cast<CStackGump*>(gump);
    EXPECT_EQ(picker->m_Amount, 0);
    EXPECT_EQ(picker->m_Maximum, 1);
    EXPECT_STREQ(picker->m_AmountText, "0");
    Type("1");
    EXPECT_EQ(picker->m_Amount, 1);
    picker->m_OkButton->OnLeftDown(1, 1);
    picker->m_OkButton->OnLeftUp(1, 1);
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(AmountPicker, AStackThatGoesOrShrinksWhileItIsOpen) {
    CStackGump* picker = DragTheCoins();
    ASSERT_NE(picker, nullptr);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, kCoinsX + 10, kCoinsY)});
    m_Coins->Destroy();
    // The stack's pointer to its picker lets the destruction close it and give up the focus, so
    // the keys typed next reach nobody.
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(g_FocusGump, nullptr);
    Type("5\r");
    EXPECT_TRUE(m_Sent.Take().empty());

    // A stack that shrank while the picker was open gives at most what it holds.
    CItem* rest = Put(kCoins + 2, kStackable, 60, 60, 0, 250);
    auto* shrunk = new CStackGump(10, 10, rest);
    CGump::Attach(shrunk, nullptr, 0);
    // The picker still holds the 250 it was opened with; Confirm must compare that with the
    // stack's present amount, so 20 is what goes out.
    rest->m_Amount = 20;
    shrunk->Confirm();
    const std::vector<Bytes> lifted = m_Sent.Take();
    ASSERT_EQ(lifted.size(), 1u);
    EXPECT_EQ(lifted[0], (Bytes{0x07, 0x40, 0x00, 0x00, 0x22, 0x00, 20}));
    g_HeldItem = HeldItem{};

    // A picker whose stack went while it stayed open lifts nothing.
    auto* coins = new CItem(kCoins + 1, kStackable, 0);
    coins->m_Amount = 20;
    coins->AddToContainer(m_Chest, PackPosition(40, 40), 0);
    const CObjectHandle<CStackGump> orphan = new CStackGump(10, 10, coins);
    CGump::Attach(orphan, nullptr, 0);
    // With the pointer cut, destroying the stack no longer closes the picker, which leaves one
    // open whose item is gone; Enter must then close it without a request.
    coins->m_AmountPicker = nullptr; // as if another picker had taken the stack's pointer
    coins->Destroy();
    ASSERT_TRUE(IsValidObject(orphan));
    Type("5\r");
    EXPECT_FALSE(IsValidObject(orphan));
    EXPECT_TRUE(m_Sent.Take().empty());
}

} // namespace
