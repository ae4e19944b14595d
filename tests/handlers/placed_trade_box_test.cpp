// One server message that ends a trade and places the trade's other box again: a worn list
// (0x78, 0xD3) or an equip (0x2E) whose entry replaces the crate that holds one box, a content
// list (0x3C) that replaces that crate and puts the other box somewhere. The trade's end hands
// its boxes on to be destroyed at the next safe point; the box the message placed is the
// server's, and stays where the message put it, after the message and after the next tick. The
// messages go through the game dispatcher, as the program runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontend/game_tick.h"
#include "gump/gump.h"
#include "handler_messages.h"
#include "handlers/dispatcher.h"
#include "support/scope_restore.h"
#include "trade_box_world.h"
#include "windows/trade_gump.h"
#include "world/game_clock.h"
#include "world/mobile.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace placed_trade_box_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kTrader = 0x00000071;
constexpr uint32_t kOwnBox = 0x40000061;
constexpr uint32_t kPartnersBox = 0x40000062;
constexpr uint32_t kCrate = 0x40000063;
constexpr uint32_t kChest = 0x40000064;
constexpr uint32_t kOwnCoin = 0x40000065;
constexpr uint32_t kPartnersCoin = 0x40000066;
constexpr uint32_t kCloak = 0x40000067;
constexpr uint16_t kCoinGraphic = 0x0EED;
constexpr uint16_t kCloakGraphic = 0x1515;
constexpr uint8_t kCrateLayer = 21;
constexpr uint8_t kSpareLayer = 22;

struct Worn {
    uint32_t serial;
    uint16_t graphic;
    uint8_t layer;
};

// 0x78 or 0xD3: the trader beside the player (east of it), wearing what the list names.
Bytes TraderWearing(uint8_t id, const std::vector<Worn>& worn) {
    CServerMessage message(id);
    message.Dword(kTrader).Word(400).Word(101).Word(100).Byte(0).Byte(2).Word(0).Byte(0).Byte(1);
    if (id == 0xD3) message.Word(0).Word(0).Word(0);
    for (const Worn& entry : worn)
        message.Dword(entry.serial).Word(entry.graphic).Byte(entry.layer);
    return message.Dword(0).Done();
}

// 0x3C: the items, in their order, each into the container at (10, 10).
Bytes Contents(const std::vector<std::pair<uint32_t, uint16_t>>& items, uint32_t container) {
    CServerMessage message(0x3C);
    message.Word(static_cast<uint16_t>(items.size()));
    for (const auto& [serial, graphic] : items)
        message.Dword(serial).Word(graphic).Byte(0).Word(1).Word(10).Word(10).Dword(container).Word(0);
    return message.Done();
}

// 0x1A: the item on the ground beside the player.
Bytes OnTheGround(uint32_t serial, uint16_t graphic, uint16_t x, uint16_t y) {
    return CServerMessage(0x1A).Dword(serial).Word(graphic).Word(x).Word(y).Byte(0).Done();
}

class PlacedTradeBox : public CTradeBoxWorldTest {
protected:
    // The world of the fixture again, for the next case.
    void Again() {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        g_StaticTiledata = m_Tiles.data();
        g_ViewX = g_ViewY = 100;
        g_PlayerSerial = kPlayerSerial;
        g_Player = new CPlayerMobile(kPlayerSerial, 400);
        g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    }

    // One step of the world, as the main loop's next frame takes it.
    void Tick() {
        m_Clock.Advance(kWorldStepMs);
        GameTick(1);
    }

    // The trader wears a crate with the partner's box in it; the player's box lies on the ground,
    // a coin in each box, and the chest beside them. The server opens the trade before it sends
    // the player's box when asked: the trade then shows only the partner's box.
    void OpenTrade(bool ownBoxLate) {
        Dispatch(TraderWearing(0x78, {{kCrate, kBoxGraphic, kCrateLayer}}));
        ASSERT_NE(FindMobileBySerial(kTrader), nullptr);
        Dispatch(ContainerItemMessage(kPartnersBox, kBoxGraphic, kCrate));
        Dispatch(ContainerItemMessage(kPartnersCoin, kCoinGraphic, kPartnersBox));
        Dispatch(OnTheGround(kChest, kBoxGraphic, 101, 101));
        const auto ownBox = [] {
            Dispatch(OnTheGround(kOwnBox, kBoxGraphic, 100, 101));
            Dispatch(ContainerItemMessage(kOwnCoin, kCoinGraphic, kOwnBox));
        };
        if (!ownBoxLate) ownBox();
        Dispatch(
            CServerMessage(0x6F).Byte(0).Dword(kTrader).Dword(kOwnBox).Dword(kPartnersBox).Byte(0).Done());
        if (ownBoxLate) ownBox();
        const CTradeGump* trade = Trade();
        ASSERT_NE(trade, nullptr);
        ASSERT_EQ(IsValidObject(trade->m_OwnPane), !ownBoxLate);
        ASSERT_TRUE(IsValidObject(trade->m_PartnerPane));
    }
};

// Where a box lies: the holder's serial and, for a worn box, its layer.
struct Place {
    uint32_t holder;
    uint8_t layer; // 0: a content
};

// Fault cases: the message's first entry ended the trade (the crate holding the partner's box
// went, or the partner's box was taken from it) and the trade handed the player's box on; the
// next entry put that very box on the trader. Or the player's box, which the trade never showed
// (it came after the trade began), was placed before the entry whose end ended the trade, or by
// the equip whose end ended it: the trade handed the new box on. Each box was destroyed once the
// message was handled. The last two content lists, over boxes the trade showed, held before too
// (a content entry makes a new object under a known serial, and the box that goes ends its trade
// first): they keep the rule for both orders.
TEST_F(PlacedTradeBox, TheBoxAMessagePlacesAfterItEndsTheTradeStays) {
    struct Case {
        const char* name;
        bool ownBoxLate;
        Bytes message;
        Place own;
        Place partners; // holder 0: gone
    };
    const Case cases[] = {
        {"0x78: a cloak replaces the crate, then the player's box is worn",
         false,
         TraderWearing(0x78, {{kCloak, kCloakGraphic, kCrateLayer}, {kOwnBox, kBoxGraphic, kSpareLayer}}),
         {kTrader, kSpareLayer},
         {0, 0}},
        {"0xD3: a cloak replaces the crate, then the player's box is worn",
         false,
         TraderWearing(0xD3, {{kCloak, kCloakGraphic, kCrateLayer}, {kOwnBox, kBoxGraphic, kSpareLayer}}),
         {kTrader, kSpareLayer},
         {0, 0}},
        {"0x78: the partner's box replaces the crate, then the player's box is worn",
         false,
         TraderWearing(0x78, {{kPartnersBox, kBoxGraphic, kCrateLayer}, {kOwnBox, kBoxGraphic, kSpareLayer}}),
         {kTrader, kSpareLayer},
         {kTrader, kCrateLayer}},
        {"0x2E: the player's box, sent after the trade began, replaces the crate",
         true,
         CServerMessage(0x2E)
             .Dword(kOwnBox)
             .Word(kBoxGraphic)
             .Byte(0)
             .Byte(kCrateLayer)
             .Dword(kTrader)
             .Word(0)
             .Done(),
         {kTrader, kCrateLayer},
         {0, 0}},
        {"0x3C: the player's box, sent after the trade began, into the chest, then the crate",
         true,
         Contents({{kOwnBox, kBoxGraphic}, {kCrate, kBoxGraphic}}, kChest),
         {kChest, 0},
         {0, 0}},
        {"0x3C: the player's box into the chest, then the crate",
         false,
         Contents({{kOwnBox, kBoxGraphic}, {kCrate, kBoxGraphic}}, kChest),
         {kChest, 0},
         {0, 0}},
        {"0x3C: the crate into the chest, then the player's box",
         false,
         Contents({{kCrate, kBoxGraphic}, {kOwnBox, kBoxGraphic}}, kChest),
         {kChest, 0},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTrade(c.ownBoxLate);
        if (HasFatalFailure()) return;
        Dispatch(c.message);
        EXPECT_EQ(Trade(), nullptr) << "the trade ended";
        // Where the message put each box, and the same object after the tick.
        const auto expectAt = [](uint32_t serial, const Place& place, const char* when) -> const CItem* {
            const CItem* box = FindObjectBySerial(serial);
            if (place.holder == 0) {
                EXPECT_EQ(box, nullptr) << std::hex << serial << " " << when;
                return nullptr;
            }
            EXPECT_NE(box, nullptr) << std::hex << serial << " " << when;
            if (!box) return nullptr;
            EXPECT_EQ(box->m_Graphic, kBoxGraphic) << when;
            EXPECT_EQ(box->m_Parent, FindObjectBySerial(place.holder)) << std::hex << serial << " " << when;
            if (place.layer) {
                EXPECT_TRUE(box->IsWorn()) << std::hex << serial << " " << when;
                EXPECT_EQ(box->m_Layer, place.layer) << std::hex << serial << " " << when;
            }
            return box;
        };
        const uint64_t own = ObjectIdOf(expectAt(kOwnBox, c.own, "after the message"));
        const uint64_t partners = ObjectIdOf(expectAt(kPartnersBox, c.partners, "after the message"));
        Tick();
        EXPECT_EQ(ObjectIdOf(expectAt(kOwnBox, c.own, "after the tick")), own);
        EXPECT_EQ(ObjectIdOf(expectAt(kPartnersBox, c.partners, "after the tick")), partners);
        Again();
    }
}

// An object keeps two windows with it, and a trade keeps with its boxes through them. Fault case:
// the player's box already kept a book and a shop window when the trade opened, so the trade
// found no place; the box moved or went, its pane went with it, and the trade window stayed
// with no pane and no box, its other box in the world. The trade ends with its box however the
// box's places stand; a box a message moved is the server's and stays where it put it.
TEST_F(PlacedTradeBox, ATradeEndsWithItsBoxWhenOtherWindowsHeldTheBoxsPlaces) {
    struct Case {
        const char* name;
        Bytes message;
        bool ownBoxStays;
    };
    const Case cases[] = {
        {"0x1A moves the player's box on the ground", OnTheGround(kOwnBox, kBoxGraphic, 101, 100), true},
        {"0x1D deletes the player's box", CServerMessage(0x1D).Dword(kOwnBox).Done(), false},
        {"0x25 puts the player's box into the chest", ContainerItemMessage(kOwnBox, kBoxGraphic, kChest),
         true},
    };
    // The book window writes its title in the Unicode fonts.
    InstallSyntheticFonts();
    const CAtScopeEnd fonts(RemoveSyntheticFonts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch(TraderWearing(0x78, {{kCrate, kBoxGraphic, kCrateLayer}}));
        Dispatch(ContainerItemMessage(kPartnersBox, kBoxGraphic, kCrate));
        Dispatch(OnTheGround(kChest, kBoxGraphic, 101, 101));
        Dispatch(OnTheGround(kOwnBox, kBoxGraphic, 100, 101));
        // A book and a shop window over the player's box take both of its places.
        Dispatch(CServerMessage(0x93)
                     .Dword(kOwnBox)
                     .Byte(0)
                     .Byte(0)
                     .Word(4)
                     .Text("Old Tales", 60)
                     .Text("Bran", 30)
                     .Done());
        Dispatch(CServerMessage(0x24).Dword(kOwnBox).Word(0x30).Done());
        CItem* box = FindObjectBySerial(kOwnBox);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->m_AttachedGump.Live(), nullptr);
        ASSERT_NE(box->m_AttachedGump2.Live(), nullptr);
        Dispatch(
            CServerMessage(0x6F).Byte(0).Dword(kTrader).Dword(kOwnBox).Dword(kPartnersBox).Byte(0).Done());
        ASSERT_NE(Trade(), nullptr);
        ASSERT_TRUE(IsValidObject(Trade()->m_OwnPane));

        Dispatch(c.message);
        EXPECT_EQ(Trade(), nullptr) << "the trade ended with its box";
        Tick();
        EXPECT_EQ(Trade(), nullptr);
        EXPECT_EQ(FindObjectBySerial(kPartnersBox), nullptr) << "the partner's box went with the trade";
        EXPECT_EQ(FindObjectBySerial(kOwnBox) != nullptr, c.ownBoxStays);
        Again();
    }
}

} // namespace
} // namespace placed_trade_box_test
