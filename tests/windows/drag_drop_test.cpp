// The held item's image and where a release of the left button puts the item: scripted mouse
// events on the headless backend, the requests read back from the send queue.
#include <gtest/gtest.h>

#include <vector>

#include "art_fixtures.h"
#include "audio/sound.h"
#include "base/data_files.h"
#include "client_requests.h"
#include "graphics/dirty_rects.h"
#include "graphics/pixel/hues.h"
#include "graphics/world_frame.h"
#include "gump/focus.h"
#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "picture_check.h"
#include "platform/window.h"
#include "png_writer.h"
#include "scene_fixtures.h"
#include "sent_messages.h"
#include "settings/config_values.h"
#include "support/scripted_input.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "windows/game_area.h"
#include "windows/gump_factory.h"
#include "windows/paperdoll.h"
#include "windows/spellbook_gump.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace drag_drop_test {
namespace {

using platform::Event;
using platform::EventKind;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kHeld = 0x40000500;
constexpr uint16_t kPlain = 0x0F00;     // 20 x 20 art
constexpr uint16_t kBig = 0x0F01;       // 100 x 100 art
constexpr uint16_t kStackable = 0x0F02; // 20 x 20, stackable
// A wearable item; SetUp gives it the layer that the paperdoll test expects.
constexpr uint16_t kShirt = 0x1517;
// Coins have a picture of their own per amount: the plain art for 1, the next art for 2 to 5 and
// the one after that from 6.
constexpr uint16_t kCoins = 3821;
// The graphic that the spellbook accepts, where it refuses kPlain.
constexpr uint16_t kScroll = 3827;
constexpr uint16_t kBlocker = 0x0F03;

// A paperdoll that takes drops and names no layer under the mouse.
class CFakePaperdoll : public CPaperdollGump {
public:
    // Fills the whole 100 x 100 picture with a non-zero colour, so no part of it is see-through to
    // the mouse.
    CFakePaperdoll(int32_t x, int32_t y, CSceneObject* mobile) {
        m_X = x;
        m_Y = y;
        m_Object = mobile;
        CPixelBuffer* frame = CreateSurface(100, 100);
        std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), 0x1234);
    }
    bool AcceptsDrop() override { return true; }
    // With -1 the paperdoll names no layer, so a highlighted layer must come from the held item.
    int32_t LayerAt(int32_t, int32_t, int32_t) override { return layerUnderMouse; }
    // Keeps its plain picture.
    void Redraw() override {}
    int32_t layerUnderMouse = -1;
};

// A spellbook window with a solid picture that takes drops. Which items may go in is still left to
// the drop code under test.
class CFakeSpellbook : public CSpellbookGump {
public:
    CFakeSpellbook(int32_t x, int32_t y, CSceneObject* book) {
        m_X = x;
        m_Y = y;
        m_Object = book;
        CPixelBuffer* frame = CreateSurface(100, 100);
        std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), 0x2345);
    }
    bool AcceptsDrop() override { return true; }
};

// Puts the player on tile (32, 32), from which the tests count their drop distances, and gives
// each test a game area and a small set of tiles and art. Hold starts a drag, mouse events or
// DropOnObject end it, and m_Sent holds the requests that came out.
class DragDrop : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        // The table is parsed first and single entries are written afterwards, so the parse cannot
        // overwrite them.
        ParseTiledata({});
        g_StaticTiledata[kStackable].flags = kTileFlagStackable;
        g_StaticTiledata[kCoins].flags = kTileFlagStackable;
        g_StaticTiledata[kShirt].flags = 0x400000;
        // For a wearable item the quality is the layer it goes on: the 5 comes back in the
        // paperdoll's highlight and in the equip request.
        g_StaticTiledata[kShirt].quality = 5;
        // Impassable and 20 high, which is enough to block the line of sight.
        g_StaticTiledata[kBlocker].flags = kTileFlagImpassable;
        g_StaticTiledata[kBlocker].height = 20;
        // Static art lies 0x4000 above the graphic. The last two graphics are the sub-container
        // and the chest of the container tests.
        for (uint16_t g : {kPlain, kStackable, kShirt, kScroll, kBlocker, uint16_t(2711), uint16_t(3702)})
            InstallStaticArt(0x4000 + g, 20, 20, std::vector<uint16_t>(400, 0x1111));
        InstallStaticArt(0x4000 + kBig, 100, 100, std::vector<uint16_t>(10000, 0x2222));
        // The background of the chest's window, which DragDropContainer opens with the same art id
        // and size.
        InstallPlainGumpArt(61, 160, 140, 0x0421);
        LoadFixtureHues();
        // The view is centred on the player's own tile.
        g_ViewX = g_ViewY = 32;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(32, 32), 0);
        m_Area = new CMapGump;
        g_GameAreaGump = m_Area;
        // Starts from zero so that a test can tell that a successful drop played no sound.
        g_SoundEffectCount = 0;
    }
    void TearDown() override {
        // Cleared before the gumps are deleted, so the global does not go on pointing at a deleted
        // drag gump.
        g_HeldItem = HeldItem{};
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_GameAreaGump = nullptr;
        ResetWorldState();
        ClearHues();
        GumpTest::TearDown();
    }
    // Picks an item up at the mouse position: the drag gump under the mouse holds the capture.
    void Hold(uint16_t graphic, uint16_t amount = 1, uint16_t hue = 0, int32_t mouseX = 300,
              int32_t mouseY = 200) {
        // After a refused drop the item is still held, and a test may call Hold again. The old
        // drag gump goes first, so there are not two of them.
        if (g_HeldItem.dragGump) delete g_HeldItem.dragGump;
        // The mouse is put in place before the drag gump is made, because the image is positioned
        // by it.
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, mouseX, mouseY)});
        HeldItem held;
        held.serial = kHeld;
        held.graphic = held.shownGraphic = graphic;
        held.amount = amount;
        held.hue = hue;
        // The flags are copied at this moment, so a test that changes the tile table must do so
        // before calling Hold.
        held.tileFlags = GetStaticTileFlags(graphic);
        held.pickUpPending = 1;
        // CreateDragGump takes no arguments and works from this global, so it must be filled in
        // first.
        g_HeldItem = held;
        g_HeldItem.dragGump = CreateDragGump();
        // Throws away anything sent so far, so a test reads back just what its drop sends.
        m_Sent.Take();
    }
    // A land tile whose diamond is centred on a view point.
    CTestSceneObject* Land(int32_t x, int32_t y, int32_t viewX, int32_t viewY) {
        auto* land = new CTestSceneObject(x, y, 0);
        land->m_Land = true;
        land->LinkIntoCell();
        // The scroll offset turns the view point into the coordinates the rectangle is kept in.
        // The tile is 44 pixels across: with no scroll, a centre of (278, 178) gives 256 to 300
        // across and 156 to 200 down.
        land->m_ScreenRect = Rect{viewX + g_ViewScrollX - 22, viewY + g_ViewScrollY - 22,
                                  viewX + g_ViewScrollX + 22, viewY + g_ViewScrollY + 22};
        return land;
    }
    // The drag gump's existence is the sign of a drag in progress; a drop that succeeds removes
    // it.
    bool Holding() const { return g_HeldItem.dragGump != nullptr; }

    CSentMessages m_Sent;
    CMapGump* m_Area = nullptr;
};

TEST(DragImage, ChosenByGraphicAndAmount) {
    CTestTiledata tiles;
    // The one graphic marked stackable here. It is drawn doubled for an amount of 100 but not for
    // 1.
    tiles.Set(kStackable, kTileFlagStackable, 0);
    struct Case {
        const char* what;
        uint16_t graphic;
        uint16_t amount;
        bool censor;
        int32_t art; // -1: the fallback 0x4000
        bool gumpArt;
        bool doubled;
    };
    // The game piece is looked up in the gump art, under 13700 - 11369 = 2331, and not in the
    // static art. The missing graphic gets no art in the loop below, which is what leads to the
    // fallback.
    const Case cases[] = {
        {"coins of 0", kCoins, 0, false, 0x4000 + kCoins, false, false},
        {"coins of 1", kCoins, 1, false, 0x4000 + kCoins, false, false},
        {"coins of 2", kCoins, 2, false, 0x4001 + kCoins, false, false},
        {"coins of 5", kCoins, 5, false, 0x4001 + kCoins, false, false},
        {"coins of 6", kCoins, 6, false, 0x4002 + kCoins, false, false},
        {"a stack of 100", kStackable, 100, false, 0x4000 + kStackable, false, true},
        {"one of a stackable", kStackable, 1, false, 0x4000 + kStackable, false, false},
        {"censored flesh", 6941, 1, true, 0x6127, false, false},
        {"uncensored flesh", 6941, 1, false, 0x4000 + 6941, false, false},
        {"a game piece", 13700, 1, false, 13700 - 11369, true, false},
        {"missing art", 0x0F10, 1, false, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every art the table names exists, except the missing one.
        for (const Case& other : cases)
            if (!other.gumpArt && other.art > 0)
                InstallStaticArt(other.art, 4, 4, std::vector<uint16_t>(16, 1));
        g_ConfigCensorFlesh = c.censor;
        const DragImage image = ChooseDragImage(c.graphic, 0, c.amount);
        EXPECT_EQ(image.artId, c.art < 0 ? 0x4000 : c.art);
        EXPECT_EQ(image.gumpArt, c.gumpArt);
        EXPECT_EQ(image.doubled, c.doubled);
    }
    // This test has no fixture to clean up after it, so it turns the setting off and closes the
    // data files itself.
    g_ConfigCensorFlesh = 0;
    CloseDataFiles();
}

TEST_F(DragDrop, AStackImageIsDrawnTwiceAndFiveBigger) {
    Hold(kStackable, 100);
    ASSERT_TRUE(Holding());
    // The 20-pixel art plus the 5 pixels by which the second copy is shifted.
    EXPECT_EQ(g_HeldItem.dragGump->m_Width, 25);
    EXPECT_EQ(g_HeldItem.dragGump->m_Height, 25);
    EXPECT_EQ(g_CaptureGump, g_HeldItem.dragGump);
    CPixelBuffer* frame = g_HeldItem.dragGump->GetFrameBuffer(0);
    // The first copy covers 0 to 19 and the second 5 to 24 in both directions. The corner (24, 0)
    // lies in neither and stays see-through.
    EXPECT_EQ(frame->At(0, 0), 0x1111);
    EXPECT_EQ(frame->At(24, 24), 0x1111) << "the second copy 5 right and down";
    EXPECT_EQ(frame->At(24, 0), 0);
}

TEST_F(DragDrop, AWindowThatTakesNoDropKeepsTheItem) {
    // Covers 250 to 370 across and 150 to 270 down, so the release at (300, 200) falls on it. The
    // drop must not pass through to the ground behind.
    auto* window = new CTestGump(250, 150, 120, 120, 0x3333);
    CGump::Attach(window, nullptr, 0);
    Hold(kPlain);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 300, 200), MouseEvent(EventKind::MouseUp, 300, 200)});
    EXPECT_TRUE(Holding());
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(DragDrop, GroundWithinThreeTilesInLineOfSight) {
    // The drop point is the image's centre moved 22 up and left.
    Land(35, 32, 300 - 22, 200 - 22);
    // The image is held centred on the mouse, so the drop point is (278, 178), the middle of the
    // tile above. That tile is 35 - 32 = 3 away, the farthest that is accepted.
    Hold(kPlain);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, 300, 200)});
    EXPECT_FALSE(Holding());
    // The target 0xFFFFFFFF stands for the ground, so the request carries the tile's own position.
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{DropRequest(kHeld, 35, 32, 0, 0xFFFFFFFF)});
    EXPECT_EQ(g_SoundEffectCount, 0);
}

TEST_F(DragDrop, GroundFourTilesAwayIsRefused) {
    // The same place on screen as in the accepted drop, but the tile is 36 - 32 = 4 away.
    Land(36, 32, 300 - 22, 200 - 22);
    Hold(kPlain);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, 300, 200)});
    EXPECT_TRUE(Holding());
    EXPECT_TRUE(m_Sent.Take().empty());
    // Sound 0x51 marks a refused drop.
    EXPECT_EQ(g_LastSoundEffect, 0x51);
}

TEST_F(DragDrop, ABlockedLineOfSightIsRefused) {
    // The wall stands on x = 33, between the player at 32 and the tile at 35. Without it this is
    // the drop that the three-tile test accepts.
    auto* wall = new CItem(0x40000900, kBlocker, 0);
    wall->PlaceInWorld(PackPosition(33, 32), 0);
    Land(35, 32, 300 - 22, 200 - 22);
    Hold(kPlain);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, 300, 200)});
    EXPECT_TRUE(Holding());
    EXPECT_EQ(g_LastSoundEffect, 0x51);
}

TEST_F(DragDrop, OntoAMobileAndOntoAPileOfCoins) {
    auto* mobile = new CMobile(0x00000044, 400, 0);
    mobile->PlaceInWorld(PackPosition(33, 32), 0);
    Hold(kPlain);
    // Calls the drop code directly, so neither the mouse position nor the screen rectangles matter
    // here.
    EXPECT_TRUE(DropOnObject(mobile));
    EXPECT_FALSE(Holding());
    // A drop onto a mobile names its serial as the target and gives 0xFFFF for both coordinates,
    // as there is no place to choose.
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{DropRequest(kHeld, 0xFFFF, 0xFFFF, 0, 0x00000044)});

    auto* pile = new CItem(0x40000901, kCoins, 0);
    pile->m_Amount = 40;
    pile->PlaceInWorld(PackPosition(33, 33), 2);
    Hold(kCoins, 100);
    EXPECT_TRUE(DropOnObject(pile));
    // A merge sends the pile's own position and height with the pile's serial as the target.
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{DropRequest(kHeld, 33, 33, 2, 0x40000901)});

    // Another hue: no merge; the pile takes no drop (sound, still held).
    Hold(kCoins, 100, 5);
    // True means that the object dealt with the drop, not that the item left the hand: here it was
    // refused and is still held.
    EXPECT_TRUE(DropOnObject(pile));
    EXPECT_TRUE(Holding());
    EXPECT_EQ(g_LastSoundEffect, 0x51);
}

TEST_F(DragDrop, WhichPilesTheHeldItemStacksOn) {
    struct Case {
        const char* name;
        uint16_t heldGraphic, heldAmount, pileGraphic, pileAmount, pileHue;
        bool stacks;
    };
    // The first row is the one that stacks; the rows after it each break one of the conditions.
    const Case cases[] = {
        {"the same graphic and hue", kStackable, 3, kStackable, 10, 0, true},
        {"another hue", kStackable, 3, kStackable, 10, 7, false},
        {"another graphic", kStackable, 3, kCoins, 10, 0, false},
        {"an empty held item", kStackable, 0, kStackable, 10, 0, false},
        {"an empty pile", kStackable, 3, kStackable, 0, 0, false},
        {"a graphic that does not stack", kPlain, 3, kPlain, 10, 0, false},
    };
    auto* pile = new CItem(0x40000902, kStackable, 0);
    pile->PlaceInWorld(PackPosition(33, 33), 0);
    for (const Case& c : cases) {
        // Starting from an empty held item leaves its hue at the default, so the pile's hue alone
        // decides whether the hues match. No drag gump is needed, because the check reads just the
        // item's fields.
        g_HeldItem = HeldItem{};
        g_HeldItem.graphic = c.heldGraphic;
        g_HeldItem.amount = c.heldAmount;
        g_HeldItem.tileFlags = GetStaticTileFlags(c.heldGraphic);
        pile->m_Graphic = c.pileGraphic;
        pile->m_Amount = c.pileAmount;
        pile->m_Hue = c.pileHue;
        EXPECT_EQ(HeldItemStacksOn(*pile), c.stacks) << c.name;
    }
}

TEST_F(DragDrop, AShirtOverAPaperdollHighlightsAndEquips) {
    // Covers 400 to 500 across and 50 to 150 down: (450, 100) is on it and (300, 300) is off it.
    auto* paperdoll = new CFakePaperdoll(400, 50, g_Player);
    CGump::Attach(paperdoll, nullptr, 0);
    Hold(kShirt);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 450, 100)});
    EXPECT_EQ(paperdoll->m_TargetLayer, 5);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 300, 300)});
    EXPECT_EQ(paperdoll->m_TargetLayer, -1) << "moving away clears the highlight";
    // The move brings the highlight back before the release; the drop must then both equip the
    // shirt and clear the highlight.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 450, 100), MouseEvent(EventKind::MouseUp, 450, 100)});
    EXPECT_FALSE(Holding());
    EXPECT_EQ(paperdoll->m_TargetLayer, -1);
    // After the 0x13 come the item's serial 0x40000500 with the high byte first, the layer 5 and
    // the wearer's serial, which is the player's 1.
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{{0x13, 0x40, 0x00, 0x05, 0x00, 5, 0, 0, 0, 1}}));
}

// Adds a chest on the player's tile with its window open at (100, 100). A screen position less 100
// is therefore the position inside the window.
class DragDropContainer : public DragDrop {
protected:
    void SetUp() override {
        DragDrop::SetUp();
        m_Chest = new CContainerItem(0x40000700, 3702, 0, 1);
        m_Chest->PlaceInWorld(PackPosition(32, 32), 0);
        m_Window = new CContainerGump(100, 100, 0, m_Chest, 1, 160, 140, 61, 0);
        CGump::Attach(m_Window, nullptr, 0);
    }
    // Puts an item into the chest at a window position. Graphic 2711 is made a container, so that
    // a drop on it goes inside it and not beside it.
    CItem* Put(uint32_t serial, uint16_t graphic, int16_t x, int16_t y, uint16_t hue, uint16_t amount) {
        CItem* item =
            graphic == 2711 ? new CContainerItem(serial, graphic, 0, 1) : new CItem(serial, graphic, 0);
        item->m_Amount = amount;
        item->m_Hue = item->m_ShownHue = hue;
        item->AddToContainer(m_Chest, PackPosition(x, y), 0);
        item->m_X = x;
        item->m_Y = y;
        return item;
    }
    CContainerItem* m_Chest = nullptr;
    CContainerGump* m_Window = nullptr;
};

TEST_F(DragDropContainer, IntoTheContainerClampedAtItsDropRectangle) {
    Hold(kPlain);
    // Local (130, 120): the image would end past the rectangle (29, 34)-(137, 128).
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 230, 220), MouseEvent(EventKind::MouseUp, 230, 220)});
    EXPECT_FALSE(Holding());
    // Centred on (130, 120), the 20-pixel image would start at (120, 110). It is pulled back to
    // 137 - 20 = 117 and 128 - 20 = 108 so that it ends on the rectangle's edge.
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{DropRequest(kHeld, 117, 108, 0, 0x40000700)});
}

TEST_F(DragDropContainer, OntoAStackOfTheSameHueAndOfAnother) {
    // Covers 50 to 70 in the window, so the mouse at (160, 160), which is (60, 60) inside, is on
    // it.
    Put(0x40000710, kStackable, 50, 50, 0, 10);
    Hold(kStackable, 3);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 160, 160), MouseEvent(EventKind::MouseUp, 160, 160)});
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{DropRequest(kHeld, 50, 50, 0, 0x40000710)});
    Hold(kStackable, 3, 7);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 160, 160), MouseEvent(EventKind::MouseUp, 160, 160)});
    // The doubled image is 25 pixels wide and half of that is 12, so the corner lies at 60 - 12 =
    // 48.
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{DropRequest(kHeld, 48, 48, 0, 0x40000700)})
        << "another hue drops into the container, the doubled image centred on the point";
}

TEST_F(DragDropContainer, ASubContainerTooSmallRefuses) {
    Put(0x40000720, 2711, 50, 50, 0, 1);
    Hold(kBig);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 160, 160), MouseEvent(EventKind::MouseUp, 160, 160)});
    EXPECT_TRUE(Holding()) << "art 77's rectangle is 64 x 56, the image 100 x 100";
    EXPECT_TRUE(m_Sent.Take().empty());
    // The 20 x 20 image fits the rectangle that was too small for the big one. The drop now goes
    // into the sub-container, which is named as the target without a position.
    Hold(kPlain);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 160, 160), MouseEvent(EventKind::MouseUp, 160, 160)});
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{DropRequest(kHeld, 0xFFFF, 0xFFFF, 0, 0x40000720)});
}

TEST_F(DragDrop, AScrollIntoASpellbook) {
    auto* book = new CSpellbook(0x40000800, 3834, 0, 1);
    book->PlaceInWorld(PackPosition(32, 32), 0);
    auto* window = new CFakeSpellbook(400, 300, book);
    CGump::Attach(window, nullptr, 0);
    // The plain item is tried first. As it stays in hand, the same window can then be tried with
    // the scroll.
    Hold(kPlain);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 450, 350), MouseEvent(EventKind::MouseUp, 450, 350)});
    EXPECT_TRUE(Holding()) << "only scrolls go into a spellbook";
    EXPECT_EQ(g_LastSoundEffect, 0x51);
    Hold(kScroll);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 450, 350), MouseEvent(EventKind::MouseUp, 450, 350)});
    EXPECT_FALSE(Holding());
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{DropRequest(kHeld, 0xFFFF, 0xFFFF, 0, 0x40000800)});
}

TEST_F(DragDrop, PictureOfTheDragImageOverTheWorld) {
    // A world of pattern tiles, and a hued stack of 100 held in the middle of the view.
    const int32_t mapWidth = g_MapWidth;
    // A small map is enough for the tiles built here; the old width is put back at the end.
    g_MapWidth = 64;
    CentreScrollOn(32, 32);
    for (int32_t x = 22; x <= 42; ++x)
        for (int32_t y = 22; y <= 42; ++y) {
            // The graphic runs through 1 to 3 with x + y, which gives the ground diagonal bands.
            auto* land = new CTestSceneObject(x, y, 0, static_cast<uint16_t>(1 + (x + y) % 3));
            land->m_Land = true;
            land->LinkIntoCell();
        }
    // Marks the whole view as changed, so that composing the frame draws all of it.
    RepaintAll();
    ComposeWorldFrame();
    // A diamond around (12, 12) in shades of grey. Multiplying by 0x421 puts the same value into
    // all three 5-bit colour channels. Inside the diamond x + y runs from 15 to 33, so the value
    // runs from 13 to 19 and stays below the limit of 31.
    std::vector<uint16_t> gem(24 * 24, 0);
    for (int32_t y = 2; y < 22; ++y)
        for (int32_t x = 2; x < 22; ++x)
            if (std::abs(x - 12) + std::abs(y - 12) < 10)
                gem[static_cast<size_t>(y) * 24 + x] = static_cast<uint16_t>((8 + (x + y) / 3) * 0x421);
    // Replaces the flat art from SetUp, and has to come before Hold, which builds the image from
    // it.
    InstallStaticArt(0x4000 + kStackable, 24, 24, gem);
    LoadFixtureHues();
    // An amount of 100 draws the stack twice, hue 40 colours it, and (320, 240) is the middle of
    // the 640 x 480 screen.
    Hold(kStackable, 100, 40, 320, 240);
    RepaintGumps(Rect{0, 0, 640, 480}, 1);
    const std::vector<uint16_t> frame = LastFrame();
    // The crop below works out its offsets from a width of 640 and would read past the end of a
    // smaller frame.
    ASSERT_EQ(frame.size(), size_t{640} * 480);
    // The 160 x 120 pixels around the mouse.
    std::vector<uint16_t> middle;
    // Row y starts at y * 640, so each pass copies columns 240 to 399. With rows 180 to 299 the
    // mouse is in the centre of the picture.
    for (int32_t y = 180; y < 300; ++y)
        middle.insert(middle.end(), frame.begin() + y * 640 + 240, frame.begin() + y * 640 + 400);
    EXPECT_TRUE(MatchesCommittedPicture("drag_image_over_world", 160, 120, PixelsToRgb(middle, false)));
    g_MapWidth = mapWidth;
}

} // namespace
} // namespace drag_drop_test
