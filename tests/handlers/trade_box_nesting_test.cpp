// A trade whose player's box lies in the partner's box, directly or through a crate, while the
// partner's box, or the crate, is emptied: by a server's content list (0x3C) or by the player
// closing that container's own window with a right click. The messages go through the game
// dispatcher and the click through the mouse's own path, as the program runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "gump/mouse.h"
#include "handler_messages.h"
#include "handlers/dispatcher.h"
#include "support/art_fixtures.h"
#include "trade_box_world.h"
#include "windows/container_gump.h"
#include "windows/trade_gump.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace trade_box_nesting_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kTrader = 0x00000071;
constexpr uint32_t kOwnBox = 0x40000061;
constexpr uint32_t kPartnersBox = 0x40000062;
constexpr uint32_t kCrate = 0x40000063;
constexpr uint32_t kOwnCoin = 0x40000064;
constexpr uint32_t kPartnersCoin = 0x40000065;
constexpr uint32_t kNewGoods = 0x40000066;
constexpr uint16_t kCoinGraphic = 0x0EED;

class TradeBoxNesting : public CTradeBoxWorldTest {
protected:
    static CContainerGump* WindowOf(uint32_t serial) {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsContainerGump() && gump->m_Object.Live() == FindObjectBySerial(serial))
                return static_cast<CContainerGump*>(gump);
        return nullptr;
    }

    // The trader beside the player, the partner's box on the ground with the player's box in it
    // (through the crate when asked), a coin in each box, the windows asked for, and the trade.
    void OpenTrade(bool crate, const std::vector<uint32_t>& windows) {
        Dispatch(MobileIncomingMessage(kTrader, 400, 101, 100, 0));
        ASSERT_NE(FindObjectBySerial(kTrader), nullptr);
        Dispatch(
            CServerMessage(0x1A).Dword(kPartnersBox).Word(kBoxGraphic).Word(100).Word(101).Byte(0).Done());
        if (crate) Dispatch(ContainerItemMessage(kCrate, kBoxGraphic, kPartnersBox));
        Dispatch(ContainerItemMessage(kOwnBox, kBoxGraphic, crate ? kCrate : kPartnersBox));
        Dispatch(ContainerItemMessage(kOwnCoin, kCoinGraphic, kOwnBox));
        Dispatch(ContainerItemMessage(kPartnersCoin, kCoinGraphic, kPartnersBox));
        for (uint32_t serial : windows)
            Dispatch(CServerMessage(0x24).Dword(serial).Word(kBoxArt).Done());
        Dispatch(
            CServerMessage(0x6F).Byte(0).Dword(kTrader).Dword(kOwnBox).Dword(kPartnersBox).Byte(0).Done());
        ASSERT_NE(Trade(), nullptr);
    }
    // The player's right click on the container's own window, pressed and let go over it.
    static void RightClickWindowOf(uint32_t serial) {
        CContainerGump* window = WindowOf(serial);
        ASSERT_NE(window, nullptr) << std::hex << serial;
        window->BringToFront(0);
        const int32_t x = window->m_X + window->m_Width / 2, y = window->m_Y + window->m_Height / 2;
        OnRightButtonDown(x, y);
        OnRightButtonUp(x, y);
        ASSERT_EQ(WindowOf(serial), nullptr) << "the click closed the window";
    }
    // The trade window shows both boxes, each with its coin.
    static void ExpectTradeWhole(const std::string& name) {
        CTradeGump* trade = Trade();
        ASSERT_NE(trade, nullptr) << name;
        for (auto [pane, box, coin] : {std::tuple{&trade->m_OwnPane, kOwnBox, kOwnCoin},
                                       std::tuple{&trade->m_PartnerPane, kPartnersBox, kPartnersCoin}}) {
            ASSERT_TRUE(IsValidObject(*pane)) << name;
            CItem* shown = FindObjectBySerial(box);
            ASSERT_NE(shown, nullptr) << name;
            EXPECT_EQ(pane->Get()->m_Object.Live(), shown) << name;
            const CItem* offer = FindObjectBySerial(coin);
            ASSERT_NE(offer, nullptr) << name;
            EXPECT_TRUE(offer->IsInside(shown)) << name;
        }
    }
};

// Fault cases: the partner's box emptied by a content list destroyed the player's box inside it,
// whose end ended the trade, whose end destroyed the partner's box under the emptying loop (a
// heap use after free); the same through a crate between the two boxes. The trade ends with the
// player's box, and both boxes are gone once the message is handled; the list's goods went
// with the partner's box, the server's trade being over.
TEST_F(TradeBoxNesting, AContentListForTheBoxThatHoldsTheOtherEndsTheTradeOnce) {
    for (const bool crate : {false, true}) {
        for (const uint32_t emptied :
             crate ? std::vector<uint32_t>{kPartnersBox, kCrate} : std::vector<uint32_t>{kPartnersBox}) {
            SCOPED_TRACE(testing::Message() << "crate " << crate << ", emptied " << std::hex << emptied);
            OpenTrade(crate, {});
            Dispatch(CServerMessage(0x3C)
                         .Word(1)
                         .Dword(kNewGoods)
                         .Word(kCoinGraphic)
                         .Byte(0)
                         .Word(1)
                         .Word(10)
                         .Word(10)
                         .Dword(emptied)
                         .Word(0)
                         .Done());
            EXPECT_EQ(Trade(), nullptr);
            for (uint32_t serial : {kOwnBox, kOwnCoin, kPartnersBox, kPartnersCoin})
                EXPECT_EQ(FindObjectBySerial(serial), nullptr) << std::hex << serial;
            if (crate) {
                EXPECT_EQ(FindObjectBySerial(kCrate), nullptr) << "it lay in the partner's box";
            }
            EXPECT_EQ(FindObjectBySerial(kNewGoods), nullptr);
            while (g_GumpListHead)
                delete g_GumpListHead;
            ResetWorldState();
            g_StaticTiledata = m_Tiles.data();
            g_ViewX = g_ViewY = 100;
            g_PlayerSerial = kPlayerSerial;
            g_Player = new CPlayerMobile(kPlayerSerial, 400);
            g_Player->PlaceInWorld(PackPosition(100, 100), 0);
        }
    }
}

// Fault cases: the player's right click on the partner's box's own window, opened before the
// trade, emptied the box; its end destroyed the player's box inside it, ended the trade and
// destroyed the partner's box under the emptying loop (a heap use after free); the same with a
// crate between, and the crate's window closed. A container that a trade shows, or that holds a
// trade's box, keeps what it holds when a window of its own closes: the server sends nothing
// again for a trade that goes on, and the trade window keeps both offers.
TEST_F(TradeBoxNesting, ClosingTheWindowOfTheBoxThatHoldsTheOtherKeepsTheTrade) {
    struct Case {
        const char* name;
        bool crate;
        uint32_t clicked;
    } const cases[] = {
        {"the partner's box", false, kPartnersBox},
        {"the partner's box, a crate between", true, kPartnersBox},
        {"the crate between", true, kCrate},
    };
    for (const Case& c : cases) {
        OpenTrade(c.crate, {c.clicked});
        RightClickWindowOf(c.clicked);
        ExpectTradeWhole(c.name);
        if (c.crate) {
            EXPECT_NE(FindObjectBySerial(kCrate), nullptr) << c.name;
        }
        // The trade ends as the server says, and takes both boxes with it.
        ASSERT_NE(FindObjectBySerial(kOwnBox), nullptr);
        ASSERT_TRUE(FindObjectBySerial(kOwnBox)->IsContainer());
        Dispatch(CServerMessage(0x6F).Byte(1).Dword(kOwnBox).Dword(0).Dword(0).Byte(0).Done());
        EXPECT_EQ(Trade(), nullptr) << c.name;
        for (uint32_t serial : {kOwnBox, kPartnersBox, kCrate})
            EXPECT_EQ(FindObjectBySerial(serial), nullptr) << c.name << std::hex << serial;
    }
}

} // namespace
} // namespace trade_box_nesting_test
