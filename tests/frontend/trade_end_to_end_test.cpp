// A secure trade against the test server's trade world, after logging in through the front
// end: the scripted mouse drops the cloak from the backpack on the pedlar, the server opens the
// trade window with both containers, the rock goes into the own pane, the accept box sends the
// player's wish and changes only with the server's answer (a second click sends it again), and
// a right click on the window sends one cancel, whose close destroys both trade containers
// while the server puts the offer back into the backpack. In the default world, part of a stack
// lifted through the amount picker is what the trade offers, and the rest stays in the backpack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_order.h"
#include "graphics/object_picking.h"
#include "graphics/pixel/hues.h"
#include "gump/back_buffer.h"
#include "gump/toggle_control.h"
#include "support/client_requests.h"
#include "support/scripted_input.h"
#include "windows/container_gump.h"
#include "windows/game_area.h"
#include "windows/speech_entry.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world_entry_support.h"

namespace trade_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kBackpack = 0x40000100;
constexpr uint32_t kCloak = 0x40000101;
constexpr uint32_t kRock = 0x40000102;
constexpr uint32_t kPedlar = 0x00000102;
constexpr uint32_t kOwn = 0x40000600;
constexpr uint32_t kTheirs = 0x40000601;
constexpr uint32_t kCoins = 0x40000602;
constexpr int32_t kBackpackMacroWindow = 7;

class TradeEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        LoadHues();
    }
    void TearDown() override {
        g_HeldItem = HeldItem{};
        ClearHues();
        WorldEntryTest::TearDown();
    }

    static CTradeGump* Trade() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsTradeGump()) return static_cast<CTradeGump*>(gump);
        return nullptr;
    }
    static CContainerGump* BackpackWindow() {
        CItem* pack = FindObjectBySerial(kBackpack);
        for (CGump* gump = g_GumpListHead; pack && gump; gump = gump->m_Next)
            if (gump->IsContainerGump() && gump->m_Object == pack) return static_cast<CContainerGump*>(gump);
        return nullptr;
    }
    // Pressed on the item in the backpack's window and moved more than four pixels: held.
    static void PickUp(uint32_t serial) {
        int32_t x = 0, y = 0;
        ASSERT_TRUE(ScreenPointOn(BackpackWindow(), serial, x, y));
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseMove, x + 10, y)});
        ASSERT_NE(g_HeldItem.dragGump, nullptr);
    }
    static void ClickAt(int32_t x, int32_t y, uint32_t button = 1) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y),
                         MouseEvent(EventKind::MouseDown, x, y, button),
                         MouseEvent(EventKind::MouseUp, x, y, button)});
    }
};

TEST_F(TradeEndToEndTest, ADropOnThePedlarTradesUntilTheCancelClosesIt) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("trade.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));

    OpenMacroWindow(kBackpackMacroWindow);
    ASSERT_TRUE(RunUntil(server, [] { return BackpackWindow() && ContentsOf(kBackpack).size() == 2; }));
    CContainerGump* pack = BackpackWindow();
    pack->m_X = 400;
    pack->m_Y = 270;
    ASSERT_TRUE(RunUntil(server, [] { return FindObjectBySerial(kPedlar) != nullptr; }));

    // The cloak, carried from the backpack onto the pedlar.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOn(FindObjectBySerial(kPedlar), x, y));
    size_t mark = server.ReceivedMessages().size();
    PickUp(kCloak);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseUp, x, y)});
    ASSERT_TRUE(RunUntil(server, [] {
        return Trade() && ContentsOf(kOwn) == std::vector<uint32_t>{kCloak} && !g_HeldItem.pickUpPending;
    }));
    EXPECT_EQ(SentSince(server, mark, 0x08),
              std::vector<Bytes>{DropRequest(kCloak, 0xFFFF, 0xFFFF, 0, kPedlar)});
    CTradeGump* trade = Trade();
    EXPECT_EQ(trade->m_Object.Get(), FindObjectBySerial(kPedlar));
    EXPECT_EQ(trade->m_PartnerName, "Orrin the pedlar");
    ASSERT_TRUE(IsValidObject(trade->m_OwnPane));
    ASSERT_TRUE(IsValidObject(trade->m_PartnerPane));
    EXPECT_EQ(trade->m_OwnPane->m_Object.Get(), FindObjectBySerial(kOwn));
    EXPECT_EQ(ContentsOf(kTheirs), std::vector<uint32_t>{kCoins});
    EXPECT_EQ(FindObjectBySerial(kOwn)->m_Parent, g_Player);
    EXPECT_EQ(FindObjectBySerial(kTheirs)->m_Parent, FindObjectBySerial(kPedlar));

    // The rock, carried into the own pane.
    mark = server.ReceivedMessages().size();
    PickUp(kRock);
    int32_t paneX = 0, paneY = 0;
    trade->m_OwnPane->GetScreenPosition(paneX, paneY);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, paneX + 80, paneY + 40),
                     MouseEvent(EventKind::MouseUp, paneX + 80, paneY + 40)});
    ASSERT_TRUE(RunUntil(server, [] { return ContentsOf(kOwn).size() == 2 && !g_HeldItem.pickUpPending; }));
    const std::vector<Bytes> drops = SentSince(server, mark, 0x08);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(LoadU32BE(&drops[0][10]), kOwn);
    EXPECT_TRUE(ContentsOf(kBackpack).empty());

    // The accept box: each click sends the wish, the box waits for the server's word.
    CToggleControlGump* box = trade->m_OwnBox;
    int32_t boxX = 0, boxY = 0;
    box->GetScreenPosition(boxX, boxY);
    mark = server.ReceivedMessages().size();
    ClickAt(boxX + 10, boxY + 10);
    EXPECT_EQ(box->m_Checked, 0);
    ClickAt(boxX + 10, boxY + 10);
    EXPECT_EQ(box->m_Checked, 0);
    ASSERT_TRUE(
        RunUntil(server, [&] { return SentSince(server, mark, 0x6F).size() == 2 && box->m_Checked; }));
    EXPECT_EQ(SentSince(server, mark, 0x6F),
              (std::vector<Bytes>{TradeRequest(2, kOwn, 1), TradeRequest(2, kOwn, 1)}));
    EXPECT_EQ(trade->m_PartnerBox->m_Checked, 0) << "the pedlar never accepts";

    // A right click on the window: one cancel, and the window waits for the server.
    int32_t windowX = 0, windowY = 0;
    trade->GetScreenPosition(windowX, windowY);
    mark = server.ReceivedMessages().size();
    ClickAt(windowX + 150, windowY + 20, 3);
    EXPECT_EQ(Trade(), trade);
    ASSERT_TRUE(RunUntil(server, [] { return Trade() == nullptr && ContentsOf(kBackpack).size() == 2; }));
    EXPECT_EQ(SentSince(server, mark, 0x6F), std::vector<Bytes>{TradeRequest(1, kOwn, 0)});
    // Both trade containers are gone, and the pedlar's coins with them; the offer is back.
    EXPECT_EQ(FindObjectBySerial(kOwn), nullptr);
    EXPECT_EQ(FindObjectBySerial(kTheirs), nullptr);
    EXPECT_EQ(FindObjectBySerial(kCoins), nullptr);
    EXPECT_EQ(ContentsOf(kBackpack), (std::vector<uint32_t>{kCloak, kRock}));
    EXPECT_EQ(static_cast<CMobile*>(FindObjectBySerial(kPedlar))->m_TradeGump, nullptr);
}

// In the default world (scripts/run's): 10 of the backpack's 25 coins lifted through the amount
// picker and dropped on Orrin. The server splits the stack, so the backpack shows the other 15 at
// once, the trade offers 10, and after Orrin's exchange the backpack holds the 15 and his offer.
TEST_F(TradeEndToEndTest, TenOfTheBackpacksCoinsLiftedThroughThePickerAreOfferedToOrrin) {
    constexpr uint32_t kPurse = 0x40000102, kOrrinsCoins = 0x40000602, kOrrinsRock = 0x40000603;
    ASSERT_NO_FATAL_FAILURE(EnterDefaultWorld());
    CScriptedServer& server = *m_DefaultWorld;
    OpenMacroWindow(kBackpackMacroWindow);
    ASSERT_TRUE(RunUntil(server, [] { return BackpackWindow() && ContentsOf(kBackpack).size() == 4; }));
    // Put aside, clear of Orrin.
    BackpackWindow()->MoveTo(0, 290, 1, nullptr, 1);
    ASSERT_TRUE(RunUntil(server, [] { return FindObjectBySerial(kPedlar) != nullptr; }));
    const std::vector<uint32_t> before = ContentsOf(kBackpack);
    ASSERT_EQ(FindObjectBySerial(kPurse)->m_Amount, 25);

    // Pressed and dragged, the coins ask for the amount; 10 typed and Enter lift them.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOn(BackpackWindow(), kPurse, x, y));
    const size_t mark = server.ReceivedMessages().size();
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x + 10, y), MouseEvent(EventKind::MouseUp, x + 10, y)});
    ASSERT_NE(FindGump([](CGump* gump) { return gump->IsStackGump(); }), nullptr);
    for (const char key : {'1', '0', '\r'})
        DispatchGameKey(key);
    ASSERT_NE(g_HeldItem.dragGump, nullptr);
    EXPECT_EQ(g_HeldItem.amount, 10);
    // The server's rest: 15 coins in the backpack under a serial of their own.
    uint32_t rest = 0;
    ASSERT_TRUE(RunUntil(server, [&] {
        for (uint32_t serial : ContentsOf(kBackpack))
            if (std::find(before.begin(), before.end(), serial) == before.end()) rest = serial;
        return rest != 0;
    }));
    EXPECT_EQ(SentSince(server, mark, 0x07), std::vector<Bytes>{PickUpRequest(kPurse, 10)});
    EXPECT_EQ(FindObjectBySerial(rest)->m_Amount, 15);
    EXPECT_EQ(FindObjectBySerial(rest)->m_Graphic, 8);
    EXPECT_EQ(FindObjectBySerial(kPurse), nullptr) << "the ten are on the cursor";

    // Dropped on Orrin: the trade offers the ten.
    int32_t px = 0, py = 0;
    ASSERT_TRUE(ScreenPointOn(FindObjectBySerial(kPedlar), px, py));
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, px, py), MouseEvent(EventKind::MouseDown, px, py),
                     MouseEvent(EventKind::MouseUp, px, py)});
    ASSERT_TRUE(RunUntil(server, [] {
        return Trade() && ContentsOf(kOwn) == std::vector<uint32_t>{kPurse} && !g_HeldItem.pickUpPending;
    }));
    EXPECT_EQ(FindObjectBySerial(kPurse)->m_Amount, 10);
    EXPECT_EQ(ItemName(*server.GetScenario().FindItem(kPurse)), "10 coins");
    EXPECT_EQ(FindObjectBySerial(rest)->m_Amount, 15);

    // Orrin accepts with the player: the offers change hands.
    int32_t boxX = 0, boxY = 0;
    Trade()->m_OwnBox->GetScreenPosition(boxX, boxY);
    ClickAt(boxX + 10, boxY + 10);
    ASSERT_TRUE(RunUntil(server, [] { return Trade() == nullptr && FindObjectBySerial(kOrrinsRock); }));
    std::vector<uint32_t> after = before;
    std::erase(after, kPurse);
    after.insert(after.end(), {rest, kOrrinsCoins, kOrrinsRock});
    std::sort(after.begin(), after.end());
    EXPECT_EQ(ContentsOf(kBackpack), after);
    EXPECT_EQ(FindObjectBySerial(rest)->m_Amount, 15);
    EXPECT_EQ(FindObjectBySerial(kOrrinsCoins)->m_Amount, 10);
    EXPECT_EQ(FindObjectBySerial(kPurse), nullptr) << "the ten are Orrin's";
}

} // namespace
} // namespace trade_end_to_end_test
