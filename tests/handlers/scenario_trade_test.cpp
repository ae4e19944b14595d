// The test server's secure trades, asked by a plain client of a direct server: a drop on the
// trading mobile opens the trade with both containers and the partner's offer, accept changes
// are answered with both boxes, a cancel sends the offer back into the backpack, and a partner
// that accepts completes the exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "byte_fields.h"
#include "direct_server_client.h"
#include "support/client_requests.h"
#include "tools/testserver/scenario.h"

namespace scenario_trade_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x1234, kPedlar = 0x102;
constexpr uint32_t kPack = 0x40000100, kCloak = 0x40000101, kRock = 0x40000102;
constexpr uint32_t kOwn = 0x40000600, kTheirs = 0x40000601, kCoins = 0x40000602;
// The player's own coins; the rest of a part lifted from them takes the serial after the highest.
constexpr uint32_t kPurse = 0x40000103, kPurseRest = 0x40000603;

Bytes ContainerItem(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t x, uint16_t y,
                    uint32_t container, uint16_t hue) {
    Bytes b{0x25};
    PutU32BE(b, serial);
    PutU16BE(b, graphic);
    b.push_back(0);
    PutU16BE(b, amount);
    PutU16BE(b, x);
    PutU16BE(b, y);
    PutU32BE(b, container);
    PutU16BE(b, hue);
    return b;
}

Bytes TradeMessage(uint8_t action, uint32_t a, uint32_t b, uint32_t c, const std::string& name = "") {
    Bytes m{0x6F, 0, 0, action};
    PutU32BE(m, a);
    PutU32BE(m, b);
    PutU32BE(m, c);
    m.push_back(name.empty() ? 0 : 1);
    if (!name.empty()) PutFixedText(m, name, 30);
    m[2] = static_cast<uint8_t>(m.size());
    return m;
}

const Bytes kDropAck{0x29};

std::string World(bool accepts) {
    return std::string("direct\n"
                       "player 0x1234 400 84 84 0 2\n"
                       "item 0x40000100 3 worn 21 art 60\n"
                       "item 0x40000101 9 in 0x40000100 60 75 hue 0x21\n"
                       "item 0x40000102 5 in 0x40000100 110 80\n"
                       "item 0x40000103 8 in 0x40000100 90 100 amount 25\n"
                       "mobile 0x102 400 85 84 0 6 name Orrin the pedlar\n"
                       "trade 0x102 0x40000600 0x40000601") +
           (accepts ? " accepts\n" : "\n") + "item 0x40000602 8 in 0x40000601 30 12 amount 30\n";
}

class ScenarioTrade : public ::testing::Test {
protected:
    void Connect(bool accepts) { ASSERT_TRUE(m_Client.Connect(World(accepts))); }
    std::vector<Bytes> Ask(const Bytes& request) { return m_Client.Ask(request); }
    // The cloak picked up and dropped on the pedlar.
    std::vector<Bytes> OpenWithTheCloak() {
        EXPECT_TRUE(Ask(PickUpRequest(kCloak, 1)).empty());
        return Ask(DropRequest(kCloak, 0xFFFF, 0xFFFF, 0, kPedlar));
    }
    CDirectServerClient m_Client;
};

TEST_F(ScenarioTrade, ADropOnThePedlarOpensTheTradeWithBothOffers) {
    Connect(false);
    EXPECT_EQ(OpenWithTheCloak(), (std::vector<Bytes>{
                                      ContainerItem(kOwn, 0x1E5E, 1, 0, 0, kPlayer, 0),
                                      ContainerItem(kTheirs, 0x1E5E, 1, 0, 0, kPedlar, 0),
                                      TradeMessage(0, kPedlar, kOwn, kTheirs, "Orrin the pedlar"),
                                      ContainerItem(kCoins, 8, 30, 30, 12, kTheirs, 0),
                                      ContainerItem(kCloak, 9, 1, 30, 20, kOwn, 0x21),
                                      kDropAck,
                                  }));
    // A second drop on him adds to the open trade; one into the own container lands there.
    EXPECT_TRUE(Ask(PickUpRequest(kRock, 1)).empty());
    EXPECT_EQ(Ask(DropRequest(kRock, 0xFFFF, 0xFFFF, 0, kPedlar)),
              (std::vector<Bytes>{ContainerItem(kRock, 5, 1, 30, 20, kOwn, 0), kDropAck}));
    EXPECT_TRUE(Ask(PickUpRequest(kRock, 1)).empty());
    EXPECT_EQ(Ask(DropRequest(kRock, 70, 30, 0, kOwn)),
              (std::vector<Bytes>{ContainerItem(kRock, 5, 1, 70, 30, kOwn, 0), kDropAck}));

    // Each accept change is answered with both boxes; he never accepts.
    EXPECT_EQ(Ask(TradeRequest(2, kOwn, 1)), std::vector<Bytes>{TradeMessage(2, kOwn, 1, 0)});
    EXPECT_EQ(Ask(TradeRequest(2, kOwn, 1)), std::vector<Bytes>{TradeMessage(2, kOwn, 1, 0)});
    EXPECT_EQ(Ask(TradeRequest(2, kOwn, 0)), std::vector<Bytes>{TradeMessage(2, kOwn, 0, 0)});
    // A request on another container is no trade's.
    EXPECT_TRUE(Ask(TradeRequest(2, kTheirs, 1)).empty());

    // The cancel sends the offer back into the backpack and closes the trade.
    EXPECT_EQ(Ask(TradeRequest(1, kOwn, 0)), (std::vector<Bytes>{
                                                 ContainerItem(kCloak, 9, 1, 60, 90, kPack, 0x21),
                                                 ContainerItem(kRock, 5, 1, 60, 90, kPack, 0),
                                                 TradeMessage(1, kOwn, 0, 0),
                                             }));
    EXPECT_TRUE(Ask(TradeRequest(2, kOwn, 1)).empty()) << "the trade is closed";
    Scenario& world = m_Client.Server().GetScenario();
    EXPECT_EQ(world.FindItem(kCoins)->parent, kTheirs) << "his offer stays his";
    EXPECT_EQ(world.FindItem(kOwn)->parent, kPedlar);
    // A new drop opens it again.
    EXPECT_EQ(OpenWithTheCloak().size(), 6u);
}

TEST_F(ScenarioTrade, APartnerWhoAcceptsCompletesTheExchange) {
    Connect(true);
    EXPECT_EQ(OpenWithTheCloak().size(), 6u);
    EXPECT_EQ(Ask(TradeRequest(2, kOwn, 1)), (std::vector<Bytes>{
                                                 TradeMessage(2, kOwn, 1, 1),
                                                 ContainerItem(kCoins, 8, 30, 60, 90, kPack, 0),
                                                 TradeMessage(1, kOwn, 0, 0),
                                             }));
    Scenario& world = m_Client.Server().GetScenario();
    EXPECT_EQ(world.FindItem(kCoins)->parent, kPack);
    EXPECT_EQ(world.FindItem(kCloak)->parent, kTheirs) << "he offers it in the next trade";
}

// 10 of the player's 25 coins dropped on the pedlar: the trade offers the 10 while the 15 stay in
// the backpack, and a cancel or the exchange moves the 10 alone.
TEST(ScenarioTradeOfAPart, ThePartIsOfferedAndTheRestStaysInTheBackpack) {
    for (const bool accepts : {false, true}) {
        SCOPED_TRACE(accepts ? "exchanged" : "cancelled");
        CDirectServerClient client;
        ASSERT_TRUE(client.Connect(World(accepts)));
        EXPECT_EQ(client.Ask(PickUpRequest(kPurse, 10)),
                  std::vector<Bytes>{ContainerItem(kPurseRest, 8, 15, 90, 100, kPack, 0)});
        const std::vector<Bytes> opened = client.Ask(DropRequest(kPurse, 0xFFFF, 0xFFFF, 0, kPedlar));
        ASSERT_EQ(opened.size(), 6u);
        EXPECT_EQ(opened[4], ContainerItem(kPurse, 8, 10, 30, 20, kOwn, 0)) << "the offer: 10 coins";
        Scenario& world = client.Server().GetScenario();
        if (accepts) {
            EXPECT_EQ(client.Ask(TradeRequest(2, kOwn, 1)),
                      (std::vector<Bytes>{
                          TradeMessage(2, kOwn, 1, 1),
                          ContainerItem(kCoins, 8, 30, 60, 90, kPack, 0),
                          TradeMessage(1, kOwn, 0, 0),
                      }));
            EXPECT_EQ(world.FindItem(kPurse)->parent, kTheirs);
        } else {
            EXPECT_EQ(client.Ask(TradeRequest(1, kOwn, 0)),
                      (std::vector<Bytes>{
                          ContainerItem(kPurse, 8, 10, 60, 90, kPack, 0),
                          TradeMessage(1, kOwn, 0, 0),
                      }));
            EXPECT_EQ(world.FindItem(kPurse)->parent, kPack);
        }
        EXPECT_EQ(world.FindItem(kPurse)->amount, 10);
        ASSERT_NE(world.FindItem(kPurseRest), nullptr);
        EXPECT_EQ(world.FindItem(kPurseRest)->amount, 15);
        EXPECT_EQ(world.FindItem(kPurseRest)->parent, kPack);
        EXPECT_EQ(world.FindItem(kCoins)->amount, 30);
        // The backpack opened again holds the rest with its amount.
        const std::vector<Bytes> pack = client.Ask(DoubleClickRequest(kPack));
        ASSERT_EQ(pack.size(), 2u);
        const Bytes rest = ContainerItem(kPurseRest, 8, 15, 90, 100, kPack, 0);
        EXPECT_NE(std::search(pack[1].begin(), pack[1].end(), rest.begin() + 1, rest.end()), pack[1].end());
    }
}

TEST(ScenarioTradeLines, ALineItCannotTakeIsNamed) {
    const char* const bad[] = {
        "trade 0x102 0x40000600\n",                   // one container
        "trade 0x102 0x40000600 0x40000600\n",        // the same container twice
        "trade 0x40000001 0x40000600 0x40000601\n",   // an item as the partner
        "trade 0x102 0x600 0x40000601\n",             // a mobile serial as a container
        "trade 0x102 0x40000600 0x40000601 gladly\n", // no such option
        "trade 0x102 0x40000600 0x40000601\ntrade 0x102 0x40000602 0x40000603\n", // a second trade
        "item 0x40000600 3 at 1 2 3\ntrade 0x102 0x40000600 0x40000601\n",        // a serial taken
    };
    for (const char* text : bad) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(text, scenario, error)) << text;
        EXPECT_EQ(error.rfind("line ", 0), 0u) << text;
    }
}

} // namespace
} // namespace scenario_trade_test
