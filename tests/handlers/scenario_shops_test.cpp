// The test server's shops and the player's gold: the bill of a shop or a sell list shows the gold
// of the player's status, which the server sends as the shop or the list opens and at each login,
// so that a fresh login's first bill is right without the status window opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "byte_fields.h"
#include "direct_server_client.h"
#include "support/client_requests.h"

namespace scenario_shops_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x1234, kBaker = 0x100;
constexpr uint32_t kGold = 1234;
// Where a full status carries the gold: after the name, the hits, the level and the stats.
constexpr size_t kGoldField = 58;

constexpr const char* kWorld = "direct\n"
                               "player 0x1234 400 84 84 0 2\n"
                               "status 0x1234 58 60 4 1 60 45 30 40 45 20 25 1234 14 87 225 1 5 -5 20 -30 0 "
                               "-12 3 11 0 locks 0x06\n"
                               "mobile 0x100 400 86 84 0 6 name Hedda\n"
                               "vendor 0x100\n"
                               "item 0x200 11000 on 0x100 26\n"
                               "item 0x201 5 in 0x200 1 0 price 3 name pebble\n"
                               "on-say sell 9E 00 09 00 00 01 00 00 00\n";

Bytes StatusRequest(uint32_t serial) {
    Bytes bytes{0x34, 0xED, 0xED, 0xED, 0xED, 4};
    PutU32BE(bytes, serial);
    return bytes;
}

// 0x03: the player says the text.
Bytes Saying(std::string_view text) {
    Bytes bytes{0x03, 0, 0, 0};
    PutU16BE(bytes, 0x22);
    PutU16BE(bytes, 3);
    PutFixedText(bytes, text, text.size() + 1);
    bytes[2] = uint8_t(bytes.size());
    return bytes;
}

uint32_t GoldOf(const Bytes& status) {
    return status.size() >= kGoldField + 4 ? LoadU32BE(&status[kGoldField]) : 0;
}

class ScenarioShops : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Client.Connect(kWorld));
        // What a status request for the player is answered with: the full status and its locks.
        m_Status = m_Client.Ask(StatusRequest(kPlayer));
        ASSERT_EQ(m_Status.size(), 2u);
        ASSERT_EQ(m_Status[0][0], 0x11);
        ASSERT_EQ(GoldOf(m_Status[0]), kGold);
    }

    CDirectServerClient m_Client;
    std::vector<Bytes> m_Status;
};

TEST_F(ScenarioShops, AShopOpensAfterThePlayersStatus) {
    const std::vector<Bytes> shop = m_Client.Ask(DoubleClickRequest(kBaker));
    // The goods and their prices, the status with the gold, then the buy window.
    ASSERT_EQ(shop.size(), 5u);
    EXPECT_EQ(shop[0][0], 0x3C);
    EXPECT_EQ(shop[1][0], 0x74);
    EXPECT_EQ(shop[2], m_Status[0]);
    EXPECT_EQ(shop[3], m_Status[1]);
    EXPECT_EQ(shop[4], (Bytes{0x24, 0, 0, 0x01, 0x00, 0, 48}));
}

TEST_F(ScenarioShops, ASellListComesAfterThePlayersStatus) {
    const std::vector<Bytes> sell = m_Client.Ask(Saying("Sell"));
    ASSERT_EQ(sell.size(), 4u);
    EXPECT_EQ(sell[0][0], 0x1C) << "the player's words come back first";
    EXPECT_EQ(sell[1], m_Status[0]);
    EXPECT_EQ(sell[2], m_Status[1]);
    EXPECT_EQ(sell[3], (Bytes{0x9E, 0, 9, 0, 0, 1, 0, 0, 0}));
    // Other words bring no status.
    EXPECT_EQ(m_Client.Ask(Saying("hello")).size(), 1u);
}

TEST(ScenarioLogin, TheWorldEndsWithThePlayersStatus) {
    CDirectServerClient client;
    ASSERT_TRUE(client.Connect(kWorld));
    Bytes play{0x5D, 0xED, 0xED, 0xED, 0xED};
    PutFixedText(play, "Nell", 30);
    play.resize(73, 0);
    const std::vector<Bytes> world = client.Ask(play);
    // The status with the gold, named with the character played, before the end of the login.
    ASSERT_GE(world.size(), 3u);
    EXPECT_EQ(world.front()[0], 0x1B);
    const Bytes& status = world[world.size() - 3];
    ASSERT_EQ(status[0], 0x11);
    EXPECT_EQ(LoadU32BE(&status[3]), kPlayer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&status[7])), "Nell");
    EXPECT_EQ(GoldOf(status), kGold);
    EXPECT_EQ(world[world.size() - 2][0], 0xBF) << "the stat locks";
    EXPECT_EQ(world.back(), Bytes{0x55});
}

} // namespace
} // namespace scenario_shops_test
