// The amount picker driven as the player drives it: opened by dragging a stack out of a
// container with the scripted mouse, edited with typed keys, its slider dragged, confirmed with
// Enter or OK; what it lifts leaves as 0x07 through a recording send sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_fixtures.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_factory.h"
#include "gump/thumb.h"
#include "gump_fixture.h"
#include "platform/double_click.h"
#include "sent_messages.h"
#include "support/scripted_input.h"
#include "windows/container_gump.h"
#include "windows/stack_gump.h"
#include "world/game_state.h"
#include "world/mobile.h"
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
constexpr uint32_t kCoins = 0x40000020;
constexpr uint16_t kStackable = 0x0F02;
constexpr int32_t kChestX = 100, kChestY = 100;
// The coins lie at 40, 40 in the chest; the picker's thumb is 12 pixels wide, so its track is
// 96 pixels long.
constexpr int32_t kCoinsX = kChestX + 45, kCoinsY = kChestY + 45;

class AmountPicker : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        ParseTiledata({});
        g_StaticTiledata[kStackable].flags = kTileFlagStackable;
        // The hovered stack is drawn in a hue.
        LoadFixtureHues();
        InstallStaticArt(0x4000 + kStackable, 20, 20, std::vector<uint16_t>(400, 0x6318));
        InstallPlainGumpArt(61, 160, 140, 0x0C63);
        InstallPlainGumpArt(kStackPickerArt, 156, 66, 0x4E73);
        InstallPlainGumpArt(kStackThumbArt, 12, 16, 0x7FE0);
        InstallPlainGumpArt(kStackOkArt, 40, 22, 0x03E0);
        platform::SetDoubleClickTime(500);
        g_ViewX = g_ViewY = 32;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(32, 32), 0);
        m_Chest = new CContainerItem(kChest, 3702, 0, 1);
        m_Chest->PlaceInWorld(PackPosition(32, 32), 0);
        m_Coins = new CItem(kCoins, kStackable, 0);
        m_Coins->m_Amount = 250;
        m_Coins->AddToContainer(m_Chest, PackPosition(40, 40), 0);
        m_Coins->m_X = m_Coins->m_Y = 40;
        CGump::Attach(new CContainerGump(kChestX, kChestY, 0, m_Chest, 1, 160, 140, 61, 0), nullptr, 0);
    }
    void TearDown() override {
        g_HeldItem = HeldItem{};
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        platform::SetDoubleClickTime(0);
        GumpTest::TearDown();
    }

    // The player presses on the coins and drags them 10 pixels: the picker opens under the
    // mouse and follows it until the button comes up.
    CStackGump* DragTheCoins() {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, kCoinsX, kCoinsY),
                         MouseEvent(EventKind::MouseDown, kCoinsX, kCoinsY),
                         MouseEvent(EventKind::MouseMove, kCoinsX + 10, kCoinsY)});
        return Picker();
    }
    static CStackGump* Picker() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsStackGump()) return static_cast<CStackGump*>(gump);
        return nullptr;
    }
    static void Type(const std::string& keys) {
        for (char key : keys)
            DispatchGameKey(static_cast<uint8_t>(key));
    }

    CContainerItem* m_Chest = nullptr;
    CItem* m_Coins = nullptr;
    CSentMessages m_Sent;
};

TEST_F(AmountPicker, DraggingAStackOpensItUnderTheMouseWithTheFocus) {
    CStackGump* picker = DragTheCoins();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(m_Sent.Take().empty()) << "nothing is lifted yet";
    EXPECT_STREQ(picker->GetTypeName(), "stack gump");
    EXPECT_EQ(picker->m_X, kCoinsX + 10 - 50);
    EXPECT_EQ(picker->m_Y, kCoinsY - 37);
    EXPECT_EQ(g_FocusGump, picker);
    EXPECT_EQ(g_CaptureGump, picker);
    EXPECT_EQ(m_Coins->m_AmountPicker, picker);
    EXPECT_EQ(picker->m_Maximum, 250);
    EXPECT_STREQ(picker->m_AmountText, "250");
    // Held at its centre while the button stays down; the release lets it go.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 400, 300), MouseEvent(EventKind::MouseUp, 400, 300)});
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
        delete picker;
    }

    // Enter lifts the amount: 0x07 with the coins' serial and 30.
    CStackGump* picker = DragTheCoins();
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, kCoinsX + 10, kCoinsY)});
    Type("30\r");
    EXPECT_FALSE(IsValidObject(picker));
    EXPECT_EQ(g_FocusGump, nullptr);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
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
    EXPECT_EQ(Picker(), nullptr);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x07, 0x40, 0x00, 0x00, 0x20, 0x00, 125}));
}

TEST_F(AmountPicker, WithoutAnItemItShowsZeroOfOneAndOnlyCloses) {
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

TEST_F(AmountPicker, TheStackGoingAwayTakesThePickerWithIt) {
    CStackGump* picker = DragTheCoins();
    ASSERT_NE(picker, nullptr);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, kCoinsX + 10, kCoinsY)});
    m_Coins->Destroy();
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(g_FocusGump, nullptr);
    Type("5\r");
    EXPECT_TRUE(m_Sent.Take().empty());

    // A picker whose stack went while it stayed open lifts nothing.
    auto* coins = new CItem(kCoins + 1, kStackable, 0);
    coins->m_Amount = 20;
    coins->AddToContainer(m_Chest, PackPosition(40, 40), 0);
    auto* orphan = new CStackGump(10, 10, coins);
    CGump::Attach(orphan, nullptr, 0);
    coins->m_AmountPicker = nullptr; // as if another picker had taken the stack's pointer
    coins->Destroy();
    ASSERT_TRUE(IsValidObject(orphan));
    Type("5\r");
    EXPECT_FALSE(IsValidObject(orphan));
    EXPECT_TRUE(m_Sent.Take().empty());
}

} // namespace
