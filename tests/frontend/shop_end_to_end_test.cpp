// The baker's shop end to end in the default world (the test server's example scenario): a double
// click on her opens her goods and the bill; two goods are listed, the bill is signed and the
// server, given the purchase, refreshes the windows; then she is asked to buy two things of the
// backpack, and signing that bill sells them and closes the windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "net/message_builders.h"
#include "settings/client_state.h"
#include "support/fake_clock.h"
#include "support/journal_texts.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/shop_gump.h"
#include "windows/speech_entry.h"
#include "world/journal.h"
#include "world/serial_index.h"
#include "world_entry_support.h"

namespace shop_end_to_end_test {
namespace {

constexpr uint32_t kBaker = 0x00000100;

class ShopEndToEnd : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
        InitJournal();
        g_SpeechEntry = &m_SpeechEntry;
    }
    void TearDown() override {
        g_SpeechEntry = nullptr;
        FreeJournal();
        WorldEntryTest::TearDown();
    }
    static CShopGump* Shop() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsShopGump()) return static_cast<CShopGump*>(gump);
        return nullptr;
    }
    // Runs the bill's signature frame by frame until it is sent.
    static void Sign(CShopGump* shop) {
        shop->m_Bill->BillSignCallback();
        for (int frame = 0; frame < 100 && shop->m_Bill->m_Signing; ++frame)
            shop->m_Bill->Tick();
    }

    CFakeClock m_Clock;
    CSpeechEntry m_SpeechEntry;
};

TEST_F(ShopEndToEnd, BuySignRefreshThenSellAndClose) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    m_Clock.Set(100000);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    ASSERT_TRUE(RunUntil(server, [] { return FindObjectBySerial(kBaker) != nullptr; }));

    SendSerialMessage(SendDoubleClick, kBaker);
    ASSERT_TRUE(RunUntil(server, [] { return Shop() != nullptr && Shop()->CollectRows().size() == 4; }));
    CShopGump* shop = Shop();
    EXPECT_FALSE(shop->m_IsSellList);
    ASSERT_NE(shop->m_Bill, nullptr);
    const std::vector<ShopRow> rows = shop->CollectRows();
    EXPECT_EQ(rows[0].serial, 0x40000512u);
    EXPECT_EQ(rows[0].price, 12u);
    EXPECT_EQ(*rows[0].name, "cloak");
    EXPECT_EQ(rows[3].layer, kShopResaleLayer);
    shop->AddToBuyList(kShopStockLayer, 0x40000512, 2);
    shop->AddToBuyList(kShopResaleLayer, 0x40000515, 1);
    EXPECT_EQ(shop->m_Bill->m_Total, 2u * 12u + 75u);
    Sign(shop);
    ASSERT_TRUE(RunUntil(server, [] {
        const std::vector<std::string> lines = JournalTexts();
        return !lines.empty() && lines.back() == "You bought 2 kinds of goods.";
    })) << ::testing::PrintToString(JournalTexts());
    ASSERT_TRUE(RunUntil(server, [shop] { return shop->m_List.empty(); }));
    EXPECT_EQ(Shop(), shop);
    const std::vector<Bytes> buys = SentSince(server, 0, 0x3B);
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0], (Bytes{0x3B, 0x00, 0x16, 0x00, 0x00, 0x01, 0x00, 0x02, 26,   0x40, 0x00,
                              0x05, 0x12, 0x00, 0x02, 27,   0x40, 0x00, 0x05, 0x15, 0x00, 0x01}));

    Say("sell");
    ASSERT_TRUE(RunUntil(server, [] { return Shop() != nullptr && Shop()->m_IsSellList; }));
    shop = Shop();
    ASSERT_EQ(shop->m_SellRecords.size(), 2u);
    shop->AddToSellList(0, 1);
    shop->AddToSellList(1, 25);
    Sign(shop);
    ASSERT_TRUE(RunUntil(server, [] { return Shop() == nullptr; }));
    const std::vector<Bytes> sells = SentSince(server, 0, 0x9F);
    ASSERT_EQ(sells.size(), 1u);
    EXPECT_EQ(sells[0], (Bytes{0x9F, 0x00, 0x15, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x40, 0x00,
                               0x01, 0x01, 0x00, 0x01, 0x40, 0x00, 0x01, 0x02, 0x00, 0x19}));
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        EXPECT_FALSE(gump->IsBillGump());
}

} // namespace
} // namespace shop_end_to_end_test
