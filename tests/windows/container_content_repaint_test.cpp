// A content that leaves a container, or changes in it, leaves no pixels behind in the container's
// window: a pile lifted whole or in part through the amount picker (pressed, dragged and
// confirmed with the mouse's own entry points), the rest the server gives back, a move, a delete,
// a stack that shrinks to one, and the hover highlight of a pile. A pile draws a second image 5
// pixels down and right of the first, which every redraw of the item must cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_fixtures.h"
#include "graphics/pixel/hues.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/gump_layer.h"
#include "gump/mouse.h"
#include "gump_fixture.h"
#include "platform/double_click.h"
#include "sent_messages.h"
#include "support/scripted_input.h"
#include "windows/container_gump.h"
#include "windows/speech_entry.h"
#include "windows/stack_gump.h"
#include "windows/window_func.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace container_content_repaint_test {
namespace {

using platform::EventKind;

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kChest = 0x40000700;
constexpr uint32_t kPouch = 0x40000701;
constexpr uint32_t kCoins = 0x40000720;
constexpr uint16_t kCoinGraphic = 0x0F02;
constexpr uint16_t kChestColour = 0x1234;
constexpr uint16_t kCoinColour = 0x7C00;
// The window at 100, 100; the pile at 40, 40 in it. The coin image is 14 x 8, as the synthetic
// installation's, so that the second image reaches well past the first: the pixel 17, 11 into
// the pile belongs to the second image alone.
constexpr int32_t kWindowX = 100, kWindowY = 100;
constexpr int16_t kPileX = 40, kPileY = 40;
constexpr int32_t kCoinWidth = 14, kCoinHeight = 8;
constexpr int32_t kSecondOnlyX = kPileX + 17, kSecondOnlyY = kPileY + 11;

class ContainerContentRepaint : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        ParseTiledata({});
        g_StaticTiledata[kCoinGraphic].flags = kTileFlagStackable;
        InstallStaticArt(0x4000 + kCoinGraphic, kCoinWidth, kCoinHeight,
                         std::vector<uint16_t>(kCoinWidth * kCoinHeight, kCoinColour));
        InstallPlainGumpArt(61, 160, 140, kChestColour);
        InstallPlainGumpArt(kStackPickerArt, 156, 66, 0x4E73);
        InstallPlainGumpArt(kStackThumbArt, 12, 16, 0x7FE0);
        InstallPlainGumpArt(kStackOkArt, 40, 22, 0x03E0);
        // The hover hue must draw something, or a hovered item lets the press through.
        LoadFixtureHues();
        platform::SetDoubleClickTime(500);
        g_ViewX = g_ViewY = 32;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(32, 32), 0);
        m_Chest = new CContainerItem(kChest, 3702, 0, 1);
        m_Chest->PlaceInWorld(PackPosition(32, 32), 0);
        PutCoins(25, kPileX, kPileY, kChest);
        m_Window = new CContainerGump(kWindowX, kWindowY, 0, m_Chest, 1, 160, 140, 61, 0);
        CGump::Attach(m_Window, nullptr, 0);
        m_Sent.Take();
    }
    void TearDown() override {
        g_HeldItem = HeldItem{};
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        platform::SetDoubleClickTime(0);
        ClearHues();
        GumpTest::TearDown();
    }

    // The record of a 0x25 message, taken into the model as its handler takes it.
    static void PutCoins(uint16_t amount, int16_t x, int16_t y, uint32_t container) {
        ContainerItemRecord record;
        record.serial = kCoins;
        record.graphic = kCoinGraphic;
        record.amount = amount;
        record.x = x;
        record.y = y;
        record.containerSerial = container;
        AddItemToContainer(record);
    }
    uint16_t WindowPixel(int32_t x, int32_t y) const { return m_Window->GetFrameBuffer(0)->At(x, y); }
    // Whether the window shows what its container holds now: its pixels against a whole redraw.
    ::testing::AssertionResult ShowsWhatTheChestHolds() const {
        const CPixelBuffer* frame = m_Window->GetFrameBuffer(0);
        const std::vector<uint16_t> shown(frame->Pixels(), frame->Pixels() + frame->PixelCount());
        m_Window->RenderItems(Rect{0, 0, frame->Width(), frame->Height()});
        for (int32_t y = 0; y < frame->Height(); ++y)
            for (int32_t x = 0; x < frame->Width(); ++x)
                if (const size_t i = static_cast<size_t>(y) * frame->Width() + x;
                    shown[i] != frame->Pixels()[i])
                    return ::testing::AssertionFailure() << "stale pixel at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }
    static CStackGump* Picker() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsStackGump()) return static_cast<CStackGump*>(gump);
        return nullptr;
    }
    // The player presses on the pile, drags it (the picker opens and follows the mouse), lets
    // the picker go away from the chest window, types the amount (none: the whole pile) and
    // presses OK.
    void LiftThroughThePicker(const std::string& typed) {
        const int32_t x = kWindowX + kPileX + 3, y = kWindowY + kPileY + 3;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseMove, x + 10, y),
                         MouseEvent(EventKind::MouseMove, 450, 350),
                         MouseEvent(EventKind::MouseUp, 450, 350)});
        CStackGump* picker = Picker();
        ASSERT_NE(picker, nullptr);
        for (char key : typed)
            DispatchGameKey(static_cast<uint8_t>(key));
        int32_t okX = 0, okY = 0;
        picker->m_OkButton->GetScreenPosition(okX, okY);
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, okX + 5, okY + 5),
                         MouseEvent(EventKind::MouseDown, okX + 5, okY + 5),
                         MouseEvent(EventKind::MouseUp, okX + 5, okY + 5)});
        ASSERT_EQ(Picker(), nullptr);
    }

    CContainerItem* m_Chest = nullptr;
    CContainerGump* m_Window = nullptr;
    CSentMessages m_Sent;
};

// Fault: the place a lifted content held was redrawn by the size of its first image only, so the
// second image of a pile stayed drawn in the window (and on screen) after the pick-up, answering
// no click, until the window was opened again.
TEST_F(ContainerContentRepaint, APileLiftedThroughThePickerLeavesNothingInTheWindow) {
    struct Case {
        const char* typed;
        uint16_t lifted;
    };
    for (const Case& c : {Case{"", 25}, Case{"10", 10}}) {
        SCOPED_TRACE(c.lifted);
        DrawGumpLayerFrame();
        ASSERT_EQ(WindowPixel(kSecondOnlyX, kSecondOnlyY), kCoinColour);
        LiftThroughThePicker(c.typed);
        EXPECT_EQ(g_HeldItem.serial, kCoins);
        EXPECT_EQ(g_HeldItem.amount, c.lifted);
        EXPECT_EQ(FindObjectBySerial(kCoins), nullptr);
        EXPECT_EQ(m_Sent.Take().size(), 1u) << "the pick-up request";
        // Every pixel of both images shows the chest again.
        for (int32_t y = kPileY; y < kPileY + 5 + kCoinHeight; ++y)
            for (int32_t x = kPileX; x < kPileX + 5 + kCoinWidth; ++x)
                ASSERT_EQ(WindowPixel(x, y), kChestColour) << x << ", " << y;
        EXPECT_TRUE(ShowsWhatTheChestHolds());
        // And so does the screen.
        DrawGumpLayerFrame();
        const std::vector<uint16_t> screen = LastFrame();
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(screen[static_cast<size_t>(kWindowY + kSecondOnlyY) * g_BackBufferWidth + kWindowX +
                         kSecondOnlyX],
                  kChestColour);

        // The server gives back what was not lifted; the whole pile comes back for the next case.
        DeleteDragGump();
        g_HeldItem = HeldItem{};
        PutCoins(static_cast<uint16_t>(c.lifted < 25 ? 25 - c.lifted : 25), kPileX, kPileY, kChest);
        EXPECT_EQ(WindowPixel(kSecondOnlyX, kSecondOnlyY), kCoinColour) << "the rest is a pile again";
        EXPECT_TRUE(ShowsWhatTheChestHolds());
    }
}

// Fault: a content replaced, moved or deleted, and a pile that changed, left its second image
// (or drew only part of it) in the same way.
TEST_F(ContainerContentRepaint, EveryOtherWayAContentLeavesOrChangesRedrawsAllItDrew) {
    auto* pouch = new CContainerItem(kPouch, 3702, 0, 1);
    pouch->AddToContainer(m_Chest, PackPosition(100, 100), 0);
    struct Case {
        const char* name;
        void (*act)();
        uint16_t secondOnly; // the pixel after the act
    };
    const Case cases[] = {
        {"the stack shrinks to one", [] { PutCoins(1, kPileX, kPileY, kChest); }, kChestColour},
        {"moved within the chest", [] { PutCoins(25, kPileX + 40, kPileY + 30, kChest); }, kChestColour},
        {"moved into the pouch", [] { PutCoins(25, 10, 10, kPouch); }, kChestColour},
        {"deleted", [] { FindObjectBySerial(kCoins)->Destroy(); }, kChestColour},
        {"grows from one to a pile",
         [] {
             PutCoins(1, kPileX, kPileY, kChest);
             PutCoins(2, kPileX, kPileY, kChest);
         },
         kCoinColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutCoins(25, kPileX, kPileY, kChest);
        ASSERT_TRUE(ShowsWhatTheChestHolds());
        ASSERT_EQ(WindowPixel(kSecondOnlyX, kSecondOnlyY), kCoinColour);
        c.act();
        EXPECT_EQ(WindowPixel(kSecondOnlyX, kSecondOnlyY), c.secondOnly);
        EXPECT_TRUE(ShowsWhatTheChestHolds());
    }
}

// Fault: the hover highlight was drawn over and taken off the first image only, so half a pile
// stayed unhighlighted under the mouse and half stayed highlighted after it.
TEST_F(ContainerContentRepaint, TheHoverHighlightCoversBothImagesOfAPile) {
    const int32_t x = kWindowX + kPileX + 3, y = kWindowY + kPileY + 3;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)});
    ASSERT_EQ(m_Window->m_HoverItem.Live(), FindObjectBySerial(kCoins));
    EXPECT_NE(WindowPixel(kSecondOnlyX, kSecondOnlyY), kCoinColour) << "highlighted";
    EXPECT_TRUE(ShowsWhatTheChestHolds());
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, kWindowX + 150, kWindowY + 130)});
    ASSERT_EQ(m_Window->m_HoverItem.Live(), nullptr);
    EXPECT_EQ(WindowPixel(kSecondOnlyX, kSecondOnlyY), kCoinColour) << "no longer highlighted";
    EXPECT_TRUE(ShowsWhatTheChestHolds());
}

} // namespace
} // namespace container_content_repaint_test
