// The paperdoll window: the layer draw order and cover rules, the worn-item hit test, the press
// model (scripted mouse, requests read back from the send queue), the drop preview, and
// pictures of dressed paperdolls compared with committed images.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art_fixtures.h"
#include "graphics/pixel/hues.h"
#include "gump/button.h"
#include "gump/gump_fixture.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "net/transport/traffic_cipher.h"
#include "picture_check.h"
#include "platform/double_click.h"
#include "png_writer.h"
#include "sent_messages.h"
#include "settings/options.h"
#include "support/scripted_input.h"
#include "windows/bark_gump.h"
#include "windows/desktop_layout.h"
#include "windows/drag_gump.h"
#include "windows/paperdoll.h"
#include "windows/window_func.h"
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

namespace paperdoll_test {
namespace {

using platform::EventKind;
using Bytes = std::vector<uint8_t>;
using Order = std::vector<int>;

// The mobiles have small serials and the test items start at 0x40000000. The serials appear byte
// by byte, highest first, in the expected messages.
constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kOther = 0x00000002;
constexpr uint32_t kDoubleClick = 500;
// Scripted mouse events use screen coordinates, so this place is added to them. Direct calls of
// the window's handlers use window coordinates and leave it out.
constexpr int32_t kDollX = 100, kDollY = 50;

// Graphics whose tile rows carry the animation words the rules look at.
constexpr uint16_t kShirt = 0x1517;    // layer 5, animation 500
constexpr uint16_t kRobe = 8270;       // layer 22, animation 510: hides the hair
constexpr uint16_t kPlainRobe = 8272;  // layer 22, animation 511: leaves the hair
constexpr uint16_t kHair = 0x203B;     // layer 11, animation 520
constexpr uint16_t kPack = 0x0E75;     // layer 21, animation 530
constexpr uint16_t kRing = 0x108A;     // layer 8, side box
constexpr uint16_t kNoArt = 0x1F00;    // animation 540: no picture and no alias
constexpr uint16_t kHighAnim = 0x1F01; // animation 5536 + 10000: 60000 + it passes 16 bits
// Tests that need several animations at once count upward from this graphic, so each item has a
// tile row of its own.
constexpr uint16_t kGeneric = 0x1000;  // animation set per test

// Five bits for each channel, so arguments run from 0 to 31; a larger one would spill into the
// next channel. Rgb(20, 17, 11) is 20480 + 544 + 11 = 0x522B.
uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// An image of w x h with a filled rectangle (grey ramp, so hues show) and 0 elsewhere.
std::vector<uint16_t> Patch(int32_t w, int32_t h, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int tint) {
    // The right and bottom edges are exclusive. Pixels left at 0 are see-through, which the hit
    // test depends on.
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h, 0);
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            // The ramp runs from 10 to 21, so a filled pixel is never 0. At x 35, y 50 the level
            // is 10 + 85 % 12 = 11. A tint of 0 means plain grey.
            const int level = 10 + (x + y) % 12;
            pixels[static_cast<size_t>(y) * w + x] = tint ? Rgb(level, tint, 6) : Rgb(level, level, level);
        }
    return pixels;
}

// Gives each test a small world with the player and one other mobile, synthetic pictures whose
// filled areas are known to the pixel, and a reader of the sent messages. Tests dress a mobile
// with Wear, show it with Open, and then probe or compare the window.
class Paperdoll : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        // Parsing the empty data comes before the rows are written, so that it cannot overwrite
        // them.
        ParseTiledata({});
        const auto row = [](uint16_t graphic, int layer, int animation, uint32_t flags = 0x400000) {
            g_StaticTiledata[graphic].flags = flags;
            g_StaticTiledata[graphic].quality = static_cast<uint8_t>(layer);
            g_StaticTiledata[graphic].animation = static_cast<uint16_t>(animation);
        };
        row(kShirt, 5, 500, 0x400000 | 0x40000);
        row(kRobe, 22, 510);
        row(kPlainRobe, 22, 511);
        row(kHair, 11, 520);
        row(kPack, 21, 530);
        row(kRing, 8, 0);
        row(kNoArt, 5, 540);
        row(kHighAnim, 5, 15536);
        // The ring's picture has an empty border one pixel wide. It is installed as static art
        // because the side boxes show the item's own art, not a worn picture.
        InstallStaticArt(0x4000 + kRing, 12, 10, Patch(12, 10, 1, 1, 11, 9, 20));
        InstallPlainGumpArt(2000, 230, 290, Rgb(20, 17, 11));
        InstallPlainGumpArt(2001, 230, 290, Rgb(14, 17, 20));
        InstallPlainGumpArt(2030, 60, 30, Rgb(20, 17, 11));
        InstallPlainGumpArt(2002, 12, 16, Rgb(28, 26, 20));
        InstallPlainGumpArt(113, 32, 32, Rgb(6, 6, 20));
        InstallPlainGumpArt(9028, 20, 20, Rgb(8, 6, 4), 3);
        InstallPlainGumpArt(9274, 20, 20, Rgb(3, 3, 3));
        InstallPlainGumpArt(11060, 20, 20, Rgb(24, 4, 4));
        // The red part depends on the art number, so neighbouring pictures differ in colour: 2021
        // gives 4 + 5 = 9 and 2024 gives 4. A wrong button picture then shows in the comparison.
        for (int art = 2006; art <= 2033; ++art)
            InstallPlainGumpArt(art, 40, 20, Rgb(4 + art % 8, 10, 20));
        for (int art = 22450; art <= 22452; ++art)
            InstallPlainGumpArt(art, 40, 20, Rgb(10, 20, 4));
        // Bodies: a figure of 120 x 220 in grey (partial hues colour it).
        InstallGumpArt(12, 120, 220, Patch(120, 220, 40, 10, 80, 210, 0));
        InstallGumpArt(13, 120, 220, Patch(120, 220, 45, 10, 75, 210, 0));
        InstallGumpArt(50987, 120, 220, Patch(120, 220, 50, 20, 70, 40, 0));
        // Worn pictures at the body's place: the shirt over the chest, the robe down to the knees
        // with a see-through gap, the hair on the head, the pack at the back.
        InstallGumpArt(50500, 120, 220, Patch(120, 220, 35, 50, 85, 110, 0));
        // The female shirt, narrower than the one at 50500. No other worn item here has a picture
        // in the 60000 range, so the others show the fallback to 50000.
        InstallGumpArt(60500, 120, 220, Patch(120, 220, 40, 50, 80, 110, 0));
        std::vector<uint16_t> robe = Patch(120, 220, 30, 40, 90, 170, 12);
        for (int32_t y = 40; y < 170; ++y)
            robe[static_cast<size_t>(y) * 120 + 60] = 0; // a see-through seam
        // The seam is the column at x 60 over the robe's whole height. The hit test looks through
        // it to the shirt, and below the shirt finds nothing.
        InstallGumpArt(50510, 120, 220, robe);
        InstallGumpArt(50511, 120, 220, Patch(120, 220, 30, 40, 90, 170, 25));
        InstallGumpArt(50520, 120, 220, Patch(120, 220, 45, 5, 75, 30, 0));
        InstallGumpArt(50530, 120, 220, Patch(120, 220, 85, 60, 110, 120, 18));
        // Belongs to animation 600, which the preview test gives to the held item. It starts at y
        // 110, just where the shirt ends, so the preview can be sampled without the shirt beneath.
        InstallGumpArt(50600, 120, 220, Patch(120, 220, 36, 110, 84, 150, 3));
        LoadFixtureHues();
        InstallSyntheticFonts();
        // A fixed time lets a test step the clock just past the limit. TearDown sets it back to 0.
        platform::SetDoubleClickTime(kDoubleClick);
        g_ViewX = g_ViewY = 32;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(32, 32), 0);
        m_Other = new CMobile(kOther, 401, 0);
        m_Other->PlaceInWorld(PackPosition(33, 32), 0);
        // Throws away whatever the setup queued, so a test reads only the messages it caused
        // itself.
        m_Sent.Take();
    }
    void TearDown() override {
        // The drag window has to go before the record is cleared, as the record holds the pointer
        // used here to delete it.
        if (g_HeldItem.dragGump) delete g_HeldItem.dragGump;
        g_HeldItem = HeldItem{};
        // Deleting a window takes it out of the list, so the head moves on and the loop ends.
        // Windows a test left open need no clean-up of their own.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_ExtendedFeatures = 0;
        g_ContextMenusEnabled = 0;
        g_TargetMode = 0;
        platform::SetDoubleClickTime(0);
        RemoveSyntheticFonts();
        ResetWorldState();
        ClearHues();
        GumpTest::TearDown();
    }
    // Both hues are set, as an item carries a shown hue beside its own. The amount of 1 comes back
    // in the last two bytes of a lift request.
    CItem* Wear(CMobile* mobile, uint32_t serial, uint16_t graphic, uint8_t layer, uint16_t hue = 0) {
        auto* item = new CItem(serial, graphic, 0);
        item->m_Hue = item->m_ShownHue = hue;
        item->m_Amount = 1;
        item->EquipOn(mobile, layer);
        return item;
    }
    // The window is drawn at once, so its frame buffer can be read right after. It may be deleted
    // by the test or left to TearDown.
    CPaperdollGump* Open(CMobile* mobile, const char* title = "Nell the Weaver", uint8_t flag = 0) {
        auto* doll = new CPaperdollGump(kDollX, kDollY, mobile, mobile == g_Player ? 10 : 11, title, flag);
        CGump::Attach(doll, nullptr, 0);
        doll->Redraw();
        return doll;
    }
    // The window's full picture after a repaint.
    static ::testing::AssertionResult Matches(const char* name, CPaperdollGump& doll) {
        // Repainting first makes the picture reflect changes made directly to the window's fields.
        // Buffer 1 holds the minimized picture and buffer 0 the full one.
        doll.Redraw();
        const CPixelBuffer* frame = doll.GetFrameBuffer(doll.m_Minimized ? 1 : 0);
        std::vector<uint16_t> pixels(frame->Pixels(), frame->Pixels() + frame->PixelCount());
        return MatchesCommittedPicture(name, frame->Width(), frame->Height(), PixelsToRgb(pixels, false));
    }
    // Looks the mobile up by serial on each call, so the answer follows the world and not a stored
    // pointer.
    static CMobile* Other() { return static_cast<CMobile*>(FindObjectBySerial(kOther)); }
    CMobile* m_Other = nullptr;
    CSentMessages m_Sent;
};

// ---- draw order and cover rules ------------------------------------------------------------

Order Build(CItem* const* layers) {
    uint8_t order[kPaperdollOrderLength] = {};
    BuildLayerDrawOrder(order, layers);
    return Order(order, order + kPaperdollOrderLength);
}

// Layers are drawn from left to right, so a later entry lies on top: 22 comes after 5, and the
// robe covers the shirt. Each layer from 1 to 25 stands here exactly once.
const Order kStandard = {20, 5,  4,  3,  24, 19, 13, 17, 8, 9, 14, 15, 7,
                         23, 22, 12, 10, 11, 16, 18, 6,  1, 2, 21, 25};
// Like the standard order, but 19 has moved from before 13 to just before 7.
const Order kA = {20, 5, 4, 3, 24, 13, 17, 8, 9, 14, 15, 19, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 25};
// As kA, with 13 also moved forward to directly after 20, so that it lies under 5.
const Order kB = {20, 13, 5, 4, 3, 24, 17, 8, 9, 14, 15, 19, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 25};

// Takes the order by value, so the constants stay as they are. It must hold kPaperdollOrderLength
// entries, since that many are passed on.
Order Moved(Order order, int a, int b) {
    uint8_t bytes[kPaperdollOrderLength];
    std::copy(order.begin(), order.end(), bytes);
    MoveLayerAfter(bytes, a, b);
    return Order(bytes, bytes + kPaperdollOrderLength);
}

// Puts items straight into a layer table and compares the whole order. The cases sit on the edges
// of the rules: 921 and 925 count and 926 does not, and a pair rule needs both of its items.
TEST_F(Paperdoll, LayerDrawOrderStepByStep) {
    struct Worn {
        int layer;
        int animation;
    };
    struct Case {
        const char* what;
        std::vector<Worn> worn;
        bool extended;
        Order want;
    };
    // Places 2 and 3 of the standard order hold layers 4 and 3. Swapping them draws 3 first and
    // leaves the open robe in 4 on top.
    const Order robeSwap = [] {
        Order o = kStandard;
        std::swap(o[2], o[3]);
        return o;
    }();
    const std::vector<Case> cases = {
        {"nothing worn", {}, false, kStandard},
        {"a long skirt in 19", {{19, 528}}, false, kA},
        {"another item in 19", {{19, 527}}, false, kStandard},
        {"a tunic in 13", {{13, 538}}, false, kA},
        {"921 in 13 without the newer features", {{13, 921}}, false, kStandard},
        {"921 in 13 with them", {{13, 921}}, true, kB},
        {"925 in 13 with them", {{13, 925}}, true, kB},
        {"926 in 13 with them", {{13, 926}}, true, kStandard},
        {"538 in 13 wins over 528 in 19", {{19, 528}, {13, 538}}, true, kA},
        {"an open robe in 4 goes after 3", {{4, 491}}, false, robeSwap},
        {"506 and 512 too", {{4, 512}}, false, robeSwap},
        {"a sash in 17 after 12", {{17, 568}}, false, Moved(kStandard, 17, 12)},
        {"bracelet over sleeves", {{6, 425}, {10, 471}}, false, Moved(kStandard, 10, 6)},
        {"513 with 472", {{6, 513}, {10, 472}}, false, Moved(kStandard, 10, 6)},
        {"only one of the pair", {{6, 425}, {10, 470}}, false, kStandard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CItem* layers[kLayerCount] = {};
        std::vector<CItem*> made;
        // Each item gets its own graphic, because the animation belongs to the tile row. With 19
        // and 13 worn, they take 0x1000 and 0x1001; sharing one row would give both the later
        // animation.
        uint16_t graphic = kGeneric;
        for (const Worn& w : c.worn) {
            g_StaticTiledata[graphic].animation = static_cast<uint16_t>(w.animation);
            layers[w.layer] = new CItem(0x40000F00 + graphic, graphic, 0);
            made.push_back(layers[w.layer]);
            ++graphic;
        }
        g_ExtendedFeatures = c.extended ? 1 : 0;
        EXPECT_EQ(Build(layers), c.want);
        // The items are in the local table only and are not worn by a mobile, so the test has to
        // destroy them itself.
        for (CItem* item : made)
            item->Destroy();
    }
    g_ExtendedFeatures = 0;
    // The direct edit server counts as the newer features.
    CItem* layers[kLayerCount] = {};
    g_StaticTiledata[kGeneric].animation = 923;
    layers[13] = new CItem(0x40000F00, kGeneric, 0);
    g_EditServerAddress = 0x7F000001;
    EXPECT_EQ(Build(layers), kB);
    // Set back here because TearDown has no line for it; left set, later tests would draw in the
    // order for the newer features.
    g_EditServerAddress = 0;
    layers[13]->Destroy();
}

// The first layer is moved to directly after the second, and the ones between close the gap. A
// move that cannot be made, or has nothing to do, must leave the order untouched.
TEST_F(Paperdoll, MoveLayerAfterBothWaysMissingAndEqual) {
    const Order start = {20, 5,  4,  3,  24, 19, 13, 17, 8, 9, 14, 15, 7,
                         23, 22, 12, 10, 11, 16, 18, 6,  1, 2, 21, 25};
    // 17 after 12: forward, the ones between move left.
    EXPECT_EQ(Moved(start, 17, 12), (Order{20, 5,  4,  3,  24, 19, 13, 8, 9, 14, 15, 7, 23,
                                           22, 12, 17, 10, 11, 16, 18, 6, 1, 2,  21, 25}));
    // 6 after 5: backward, the ones between move right.
    EXPECT_EQ(Moved(start, 6, 5), (Order{20, 5,  6,  4,  3,  24, 19, 13, 17, 8, 9,  14, 15,
                                         7,  23, 22, 12, 10, 11, 16, 18, 1,  2, 21, 25}));
    // Already directly after: unchanged.
    EXPECT_EQ(Moved(start, 5, 20), start);
    EXPECT_EQ(Moved(start, 26, 12), start) << "a missing layer";
    EXPECT_EQ(Moved(start, 12, 0), start) << "a missing anchor";
    EXPECT_EQ(Moved(start, 12, 12), start) << "equal";
    // The last entry moved to the front's neighbour and the first after the last.
    EXPECT_EQ(Moved(start, 25, 20).at(1), 25);
    // The longest move to the right: the other 24 entries each step one place left.
    EXPECT_EQ(Moved(start, 20, 25).back(), 20);
}

// Asks for one layer whether the rest of the table hides it. Most rules go by animation, some by
// graphic or by mere presence, and near misses such as 553 beside 552 mark where a rule ends.
TEST_F(Paperdoll, EveryCoverRule) {
    struct Worn {
        int layer;
        uint16_t graphic;
        int animation;
    };
    struct Case {
        const char* what;
        std::vector<Worn> worn;
        int layer;
        bool covered;
    };
    // For an open robe in 4 and a cloak in 23 one of the two gives way. A cloak of 400 hides the
    // robe, but with the short cloak 455 the robe stays and the cloak is the covered one.
    const std::vector<Case> cases = {
        {"3 under a 5137 in 4", {{3, 0x1001, 1}, {4, 5137, 2}}, 3, true},
        {"3 under another 4", {{3, 0x1001, 1}, {4, 5138, 2}}, 3, false},
        {"3 under anything in 24", {{3, 0x1001, 1}, {24, 0x1003, 3}}, 3, true},
        {"4 under anything in 24", {{4, 0x1001, 1}, {24, 0x1003, 3}}, 4, true},
        {"an open robe in 4 under a cloak", {{4, 0x1001, 491}, {23, 0x1002, 400}}, 4, true},
        {"an open robe in 4 with a short cloak", {{4, 0x1001, 491}, {23, 0x1002, 455}}, 4, false},
        {"an open robe in 4 under 484", {{4, 0x1001, 506}, {23, 0x1002, 484}}, 4, false},
        {"an open robe in 4 under a robe", {{4, 0x1001, 512}, {22, 0x1002, 552}}, 4, true},
        {"an open robe in 4 under 553", {{4, 0x1001, 512}, {22, 0x1002, 553}}, 4, false},
        {"another 4 under a robe", {{4, 0x1001, 500}, {22, 0x1002, 552}}, 4, false},
        {"13 under any 22", {{13, 0x1001, 1}, {22, 0x1002, 2}}, 13, true},
        {"19 under any 22", {{19, 0x1001, 1}, {22, 0x1002, 2}}, 19, true},
        {"13 alone", {{13, 0x1001, 1}}, 13, false},
        {"17 568 under 22", {{17, 0x1001, 568}, {22, 0x1002, 2}}, 17, true},
        {"17 other under 22", {{17, 0x1001, 567}, {22, 0x1002, 2}}, 17, false},
        {"23 short cloak over an open robe", {{23, 0x1001, 455}, {4, 0x1002, 491}}, 23, true},
        {"23 short cloak alone", {{23, 0x1001, 484}}, 23, false},
        {"5 never", {{5, 0x1001, 1}, {22, 0x1002, 2}, {24, 0x1003, 3}}, 5, false},
        {"a layer outside the slots", {}, 30, false},
        {"a negative layer", {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CItem* layers[kLayerCount] = {};
        std::vector<CItem*> made;
        uint32_t serial = 0x40000E00;
        for (const Worn& w : c.worn) {
            g_StaticTiledata[w.graphic].animation = static_cast<uint16_t>(w.animation);
            layers[w.layer] = new CItem(serial++, w.graphic, 0);
            made.push_back(layers[w.layer]);
        }
        // The layer may lie outside the table, as the cases with 30 and -1 show. The answer is
        // then false, and the table must not be read at that index.
        EXPECT_EQ(IsLayerCovered(c.layer, layers), c.covered);
        for (CItem* item : made)
            item->Destroy();
    }
    // The hair hides only under the six listed robes.
    for (uint16_t robe : {8270, 8271, 9859, 9860, 9861, 9862, 8272, 9858, 9863}) {
        CItem* layers[kLayerCount] = {};
        layers[11] = new CItem(0x40000E10, kHair, 0);
        layers[22] = new CItem(0x40000E11, robe, 0);
        // 8272, 9858 and 9863 are the neighbours just outside the two ranges. The test fills no
        // rows for 8271 and the 98xx robes, so the graphic has to decide and not the animation.
        const bool hides = robe == 8270 || robe == 8271 || (robe >= 9859 && robe <= 9862);
        EXPECT_EQ(IsLayerCovered(11, layers), hides) << robe;
        layers[11]->Destroy();
        layers[22]->Destroy();
    }
}

// ---- hit test ------------------------------------------------------------------------------

TEST_F(Paperdoll, LayerAtSideBoxesTopmostTransparencyAndTheBackpack) {
    Wear(g_Player, 0x40000101, kShirt, 5);
    Wear(g_Player, 0x40000102, kRobe, 22);
    Wear(g_Player, 0x40000103, kPack, 21);
    Wear(g_Player, 0x40000104, kRing, 8);
    // This item has neither a body picture nor an alias, so the side box is the one place where it
    // can be hit.
    Wear(g_Player, 0x40000105, kNoArt, 10);
    CPaperdollGump* doll = Open(g_Player);
    struct Case {
        const char* what;
        int32_t x, y, withPack, want;
    };
    // Pictures are drawn at (8, 19); the ring's box at (2, 117) of 20 x 20 art.
    for (const Case& c : {
             // In the ring's box rows 119 and 135 still hit while 118 and 136 miss, and column 4
             // hits while 3 misses. On the body, the point (50, 80) of the pictures lies in both
             // robe and shirt, and the robe is drawn later, so 22 wins.
             Case{"box top border", 10, 118, 0, -1},
             Case{"box first row", 10, 119, 0, 8},
             Case{"box last row", 10, 135, 0, 8},
             Case{"box below", 10, 136, 0, -1},
             Case{"box left edge", 4, 125, 0, 8},
             Case{"box left of the edge", 3, 125, 0, -1},
             Case{"box right edge", 20, 125, 0, 8},
             Case{"box of an item without art still hits", 10, 100, 0, 10},
             Case{"the robe over the shirt", 8 + 50, 19 + 80, 0, 22},
             Case{"the robe's see-through seam shows the shirt", 8 + 60, 19 + 80, 0, 5},
             Case{"the robe's seam below the shirt", 8 + 60, 19 + 150, 0, -1},
             Case{"the backpack not asked", 8 + 100, 19 + 100, 0, -1},
             Case{"the backpack asked", 3 + 100, 19 + 100, 1, 21},
             Case{"outside every picture", 200, 280, 1, -1},
             Case{"left of the pictures", 7, 60, 1, -1},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(doll->LayerAt(c.x, c.y, c.withPack), c.want);
    }
    // The same point gave 22 in the full window. Minimized, the worn pictures are not on show, so
    // nothing may be hit.
    doll->Minimize();
    EXPECT_EQ(doll->LayerAt(8 + 50, 19 + 80, 1), -1) << "minimized";
    doll->Restore();
    // Another mobile's paperdoll has no side boxes.
    Wear(Other(), 0x40000201, kRing, 8);
    // The point (10, 125) lies in the box that answers 8 on the player's own paperdoll. The ring
    // has animation 0 and so no body picture either, which leaves nothing to find.
    CPaperdollGump* theirs = Open(Other());
    EXPECT_EQ(theirs->LayerAt(10, 125, 1), -1);
}

// The picture number is 50000 plus the animation, or 60000 plus it for a female body if that
// picture exists. The answer is -1 when no picture is found.
TEST_F(Paperdoll, ArtIdsStayInThirtyTwoBits) {
    uint16_t hue = 0;
    EXPECT_EQ(GetPaperdollArtId(500, false, false, 5, hue), 50500);
    EXPECT_EQ(GetPaperdollArtId(500, true, false, 5, hue), 60500) << "the female picture exists";
    EXPECT_EQ(GetPaperdollArtId(510, true, false, 22, hue), 50510) << "no female picture";
    EXPECT_EQ(GetPaperdollArtId(540, false, false, 5, hue), -1) << "missing, no alias";
    // 5536 + 60000 would wrap to 0 in sixteen bits; 15536 + 50000 to 0 as well.
    InstallPlainGumpArt(0, 10, 10, 0x7FFF);
    InstallPlainGumpArt(5535, 10, 10, 0x7FFF);
    // Picture 0 was installed as bait: a sum cut to sixteen bits would find it and return 0. The
    // full sum 65536 has no picture, and neither has the fallback 55536, so -1 is right.
    EXPECT_EQ(GetPaperdollArtId(5536, true, false, 5, hue), -1);
    EXPECT_EQ(GetPaperdollArtId(15536, false, false, 5, hue), -1);
    EXPECT_EQ(GetPaperdollArtId(0, false, false, 5, hue), -1);
    EXPECT_EQ(GetPaperdollArtId(65526, false, false, 5, hue), -1);
    // The ten cloak-with-robe replacements for layer 4 only.
    InstallPlainGumpArt(59992, 10, 10, 0x7FFF);
    EXPECT_EQ(GetPaperdollArtId(423, false, true, 4, hue), 59992);
    // The ordinary picture is added only now, so the next two lines can show that it is used as
    // soon as the layer is not 4 or the replacement is not asked for.
    InstallPlainGumpArt(50423, 10, 10, 0x7FFF);
    EXPECT_EQ(GetPaperdollArtId(423, false, true, 5, hue), 50423);
    EXPECT_EQ(GetPaperdollArtId(423, false, false, 4, hue), 50423);
}

// ---- the press model ----------------------------------------------------------------------

TEST_F(Paperdoll, FivePixelsLiftFourDoNot) {
    // A press becomes a lift when the mouse has moved five pixels from where it went down. The two
    // passes stand on either side of that limit.
    for (const int32_t move : {4, 5}) {
        SCOPED_TRACE(move);
        Wear(g_Player, 0x40000101, kShirt, 5);
        CPaperdollGump* doll = Open(g_Player);
        // On screen this is (148, 129). Less the window's place and the pictures' offset of (8,
        // 19), it is the point (40, 60), well inside the shirt.
        const int32_t x = kDollX + 8 + 40, y = kDollY + 19 + 60;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseMove, x + move, y)});
        // Read before the button is released, so the request is shown to come from the movement
        // itself.
        const auto sent = m_Sent.Take();
        if (move == 5) {
            ASSERT_EQ(sent.size(), 1u);
            // The lift request: its number 0x07, the serial 0x40000101 and the amount 1 in two
            // bytes.
            EXPECT_EQ(sent[0], (Bytes{0x07, 0x40, 0x00, 0x01, 0x01, 0x00, 0x01}));
            EXPECT_EQ(g_HeldItem.serial, 0x40000101u);
            EXPECT_EQ(g_HeldItem.sourceLayer, 5);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        PlayMouseEvents({MouseEvent(EventKind::MouseUp, x + move, y)});
        if (g_HeldItem.dragGump) delete g_HeldItem.dragGump;
        g_HeldItem = HeldItem{};
        delete doll;
        // Looked up again and not kept as a pointer, because after a lift the item may no longer
        // be there. Both passes use the same serial, so it has to be free before the next one.
        if (CItem* left = FindObjectBySerial(0x40000101)) left->Destroy();
        m_Sent.Take();
    }
}

// The mouse moves far more than the five pixels that lift an item, yet over the backpack the drag
// goes to the window, which shifts by the same 30 and 20.
TEST_F(Paperdoll, ADragFromTheBackpackMovesTheWindow) {
    Wear(g_Player, 0x40000103, kPack, 21);
    CPaperdollGump* doll = Open(g_Player);
    const int32_t x = kDollX + 3 + 100, y = kDollY + 19 + 100;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x + 30, y + 20),
                     MouseEvent(EventKind::MouseUp, x + 30, y + 20)});
    EXPECT_TRUE(m_Sent.Take().empty()) << "the backpack is never lifted by a press";
    EXPECT_EQ(doll->m_X, kDollX + 30);
    EXPECT_EQ(doll->m_Y, kDollY + 20);
    EXPECT_EQ(g_HeldItem.serial, 0u);
}

TEST_F(Paperdoll, AnotherMobilesItemsOnlyAfterTheServerAllowsIt) {
    Wear(Other(), 0x40000201, kShirt, 5);
    CPaperdollGump* doll = Open(Other());
    // Calls the handlers directly with window coordinates. The drag of 10 pixels is past the
    // lifting distance, so an empty answer means that the lift was refused.
    const auto press = [&] {
        doll->OnLeftDown(8 + 40, 19 + 60);
        doll->OnMouseDrag(8 + 50, 19 + 60);
        doll->OnLeftUp(8 + 50, 19 + 60);
        return m_Sent.Take();
    };
    EXPECT_TRUE(press().empty());
    doll->AllowItemDrag(1);
    const auto sent = press();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x07);
    // Empties the hand before the ghost part, which would otherwise start with an item still held.
    if (g_HeldItem.dragGump) delete g_HeldItem.dragGump;
    g_HeldItem = HeldItem{};
    // A ghost lifts nothing, not even from its own paperdoll.
    Wear(g_Player, 0x40000101, kShirt, 5);
    g_Player->SetGhost(1);
    CPaperdollGump* own = Open(g_Player);
    own->OnLeftDown(8 + 40, 19 + 60);
    own->OnMouseDrag(8 + 50, 19 + 60);
    own->OnLeftUp(8 + 50, 19 + 60);
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(Paperdoll, DoubleClicksVirtueUseGhostAndNoConnection) {
    Wear(g_Player, 0x40000101, kShirt, 5);
    CPaperdollGump* doll = Open(g_Player);
    // The clock does not move between the two clicks, so they fall within the double-click time.
    // Without a connection the lambda returns an empty list and does not ask the sent messages.
    const auto doubleClick = [&](int32_t x, int32_t y) {
        doll->OnLeftDown(x, y);
        doll->OnLeftUp(x, y);
        doll->OnLeftDown(x, y);
        doll->OnLeftUp(x, y);
        return g_GameConnection ? m_Sent.Take() : std::vector<Bytes>{};
    };
    // The virtue button: the server-described gump reply of gump 461 naming the shown mobile.
    auto sent = doubleClick(90, 10);
    ASSERT_EQ(sent.size(), 1u);
    // The length 0x1B is 27 bytes. Six four-byte numbers follow it: serial 1, gump 461 (0x01CD),
    // button 1, one switch, that switch with value 1, and no text entries. The 1 in the switch is
    // the player's serial.
    EXPECT_EQ(sent[0], (Bytes{0xB1, 0x00, 0x1B, 0, 0,    0, 0x01, 0, 0,    0x01, 0xCD, 0, 0, 0,
                              0x01, 0,    0,    0, 0x01, 0, 0,    0, 0x01, 0,    0,    0, 0}));
    // A worn item is used.
    sent = doubleClick(8 + 40, 19 + 60);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x06, 0x40, 0x00, 0x01, 0x01}));
    // A ghost says it cannot.
    g_Player->SetGhost(1);
    EXPECT_TRUE(doubleClick(8 + 40, 19 + 60).empty());
    // Counts the barks by their text. The kind of window is tested first, since the cast is valid
    // only for a bark.
    int32_t said = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsBarkGump() && static_cast<CBarkGump*>(gump)->m_Text == "I am dead and cannot do that.")
            ++said;
    EXPECT_EQ(said, 1);
    // Alive again, so that the next part sends nothing because of the missing connection and not
    // because of the ghost.
    g_Player->SetGhost(0);
    // Without a game connection nothing goes out (and nothing is queued for later).
    ResetNetworkState();
    doubleClick(90, 10);
    doubleClick(8 + 40, 19 + 60);
    // The clicks must not bring a connection back into being either.
    EXPECT_EQ(g_GameConnection, nullptr);
    // A minimized window is restored.
    doll->Minimize();
    doubleClick(5, 5);
    EXPECT_EQ(doll->m_Minimized, 0);
}

TEST_F(Paperdoll, ASingleClickAsksForTheContextMenuAndTheScrollsBark) {
    Wear(g_Player, 0x40000101, kShirt, 5);
    Wear(g_Player, 0x40000103, kPack, 21);
    // The request for a context menu depends on this flag, so it is set before the click.
    g_ContextMenusEnabled = 1;
    CPaperdollGump* doll = Open(g_Player);
    doll->OnLeftDown(8 + 40, 19 + 60);
    doll->OnLeftUp(8 + 40, 19 + 60);
    doll->OnMouseTick();
    EXPECT_TRUE(m_Sent.Take().empty()) << "still waiting for a second click";
    // One millisecond past the limit: only then is it certain that no second click belongs to the
    // first, and the next tick may send the request.
    m_Clock.Advance(kDoubleClick + 1);
    doll->OnMouseTick();
    const auto sent = m_Sent.Take();
    ASSERT_GE(sent.size(), 1u);
    // The length of 9 counts the whole message; 0x0013 is the kind of request, followed by the
    // serial of the shirt.
    EXPECT_EQ(sent[0], (Bytes{0xBF, 0x00, 0x09, 0x00, 0x13, 0x40, 0x00, 0x01, 0x01}));
    // The profile scroll barks its name.
    doll->OnLeftDown(25, 200);
    doll->OnLeftUp(25, 200);
    m_Clock.Advance(kDoubleClick + 1);
    doll->OnMouseTick();
    // A bark counts only if it is tied to this window, so the same text elsewhere would not
    // satisfy the check.
    int32_t barks = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsBarkGump() && gump->GetTiedGump() == doll &&
            static_cast<CBarkGump*>(gump)->m_Text == "Character Profile")
            ++barks;
    EXPECT_EQ(barks, 1);
    // Closing the window takes its barks with it.
    delete doll;
    // Searches by text alone, because the window is gone and its pointer may no longer be
    // compared.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        EXPECT_FALSE(gump->IsBarkGump() && static_cast<CBarkGump*>(gump)->m_Text == "Character Profile");
}

// ---- preview, life and pictures -----------------------------------------------------------

TEST_F(Paperdoll, ThePreviewFillsOnlyAnEmptyLayerAndGivesBackItsItem) {
    Wear(g_Player, 0x40000101, kShirt, 5);
    CPaperdollGump* doll = Open(g_Player);
    // Taken after the shirt is worn, so any later difference comes from drawing the preview.
    const int32_t poolInUse = g_ItemPool.inUse;
    // Animation 600 leads to the picture 50600 from the setup. Only serial and graphic of the held
    // item are filled in; no drag window is needed for a preview.
    g_StaticTiledata[kGeneric].animation = 600;
    g_StaticTiledata[kGeneric].flags = 0x400000;
    g_HeldItem.serial = 0x40000300;
    g_HeldItem.graphic = kGeneric;
    // Held over the shirt's layer: occupied, no preview.
    doll->m_TargetLayer = 5;
    EXPECT_TRUE(Matches("paperdoll_dressed_no_preview", *doll));
    // Over the empty legs layer: drawn see-through.
    doll->m_TargetLayer = 4;
    EXPECT_TRUE(Matches("paperdoll_preview", *doll));
    EXPECT_EQ(g_ItemPool.inUse, poolInUse) << "the temporary item went back";
    EXPECT_EQ(FindObjectBySerial(0x40000300), nullptr);
    // Paused: no preview; a layer outside 1 to 24: none either.
    const CPixelBuffer* frame = doll->GetFrameBuffer(0);
    // The point (60, 130) lies inside the preview's picture and below the shirt, so it changes
    // exactly when the preview is drawn. The frame pointer is kept, and the later reads see each
    // repaint through it.
    const uint16_t previewed = frame->At(8 + 60, 19 + 130);
    doll->m_PreviewPaused = 1;
    doll->Redraw();
    const uint16_t paused = frame->At(8 + 60, 19 + 130);
    EXPECT_NE(paused, previewed);
    doll->m_PreviewPaused = 0;
    doll->m_TargetLayer = 25;
    doll->Redraw();
    // The paused pixel serves as the picture without a preview. Layers 25 and -7 must give the
    // same value, so neither may be used as an index into the worn items.
    EXPECT_EQ(frame->At(8 + 60, 19 + 130), paused);
    doll->m_TargetLayer = -7;
    doll->Redraw();
    EXPECT_EQ(frame->At(8 + 60, 19 + 130), paused);
    EXPECT_EQ(g_ItemPool.inUse, poolInUse);
}

// The windows are held through handles, which can still be asked after the window is deleted. A
// plain pointer could not.
TEST_F(Paperdoll, DeletingTheMobileClosesItsPaperdolls) {
    const CObjectHandle<CGump> theirs = Open(Other());
    const CObjectHandle<CGump> own = Open(g_Player);
    Other()->Destroy();
    EXPECT_FALSE(IsValidObject(theirs));
    EXPECT_TRUE(IsValidObject(own));
}

TEST_F(Paperdoll, TheTitleIsCutAndTheWarButtonFollows) {
    // 80 characters go in and 59 remain: a long title is cut, not refused.
    const std::string longTitle(80, 'x');
    CPaperdollGump* doll = Open(g_Player, longTitle.c_str(), 1);
    EXPECT_EQ(doll->m_Title.size(), 59u);
    ASSERT_NE(doll->m_WarButton, nullptr);
    EXPECT_EQ(doll->m_WarButton->m_ArtId, 2024);
    // The window opened with flag 1 and shows 2024. Leaving war mode must change the existing
    // button in place, both its normal and its hover picture.
    RefreshWarModeWindows(false);
    EXPECT_EQ(doll->m_WarButton->m_ArtId, 2021);
    EXPECT_EQ(doll->m_WarButton->m_HoverArt, 2023);
    CPaperdollGump* theirs = Open(Other());
    EXPECT_EQ(theirs->m_WarButton, nullptr);
    // The children are counted through the sibling list, which would also reveal a button that has
    // no field of its own.
    int32_t buttons = 0;
    for (CGump* child = theirs->m_FirstChild; child; child = child->m_Next)
        ++buttons;
    EXPECT_EQ(buttons, 1) << "only the status button";
}

TEST_F(Paperdoll, TheDesktopsWaitingPlaceIsTaken) {
    // A desktop record 0: the paperdoll's place and its minimized state.
    std::vector<uint8_t> desktop = {0x01, 0, 0, 0, 0};
    // Writes a number lowest byte first, as the desktop record expects: 40 becomes 28 00 00 00 in
    // hex.
    const auto i32 = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            desktop.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    i32(40);
    i32(60);
    desktop.push_back(1);
    ASSERT_EQ(ReadDesktop(desktop), 1);
    m_Sent.Take();
    // Open asks for (100, 50), but the waiting record wins. It is used up by this window, so the
    // count of waiting places falls to 0.
    CPaperdollGump* doll = Open(g_Player);
    EXPECT_EQ(doll->m_Minimized, 1);
    EXPECT_EQ(GetPendingPlacementCount(), 0);
    // The recorded place is that of the full window, so it is checked after restoring.
    doll->Restore();
    EXPECT_EQ(doll->m_X, 40);
    EXPECT_EQ(doll->m_Y, 60);
}

TEST_F(Paperdoll, PicturesOwnDressedAnotherFemaleAndMinimized) {
    // The hues differ from item to item, so a hue applied to the wrong layer changes the picture.
    // This robe is one of those that hide the hair.
    Wear(g_Player, 0x40000101, kShirt, 5, 0x21);
    Wear(g_Player, 0x40000102, kRobe, 22, 0);
    Wear(g_Player, 0x40000104, kRing, 8, 0x30);
    Wear(g_Player, 0x40000106, kHair, 11, 0x44);
    Wear(g_Player, 0x40000103, kPack, 21);
    g_Player->m_Hue = 0x10;
    g_ExtendedFeatures = 1;
    CPaperdollGump* own = Open(g_Player);
    EXPECT_TRUE(Matches("paperdoll_own_dressed", *own));

    Wear(Other(), 0x40000201, kShirt, 5, 0x40);
    Wear(Other(), 0x40000202, kHair, 11, 0x12);
    // The plain robe, 8272, leaves the hair in view, so the two dressed pictures cover both
    // outcomes of the hair rule.
    Wear(Other(), 0x40000203, kPlainRobe, 22, 0);
    CPaperdollGump* theirs = Open(Other(), "Hedda the Baker");
    EXPECT_TRUE(Matches("paperdoll_other_female", *theirs));

    theirs->Minimize();
    EXPECT_TRUE(Matches("paperdoll_minimized", *theirs));
}

} // namespace
} // namespace paperdoll_test
