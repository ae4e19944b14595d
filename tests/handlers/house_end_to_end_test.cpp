// The test server's house scenario replayed through the client's dispatcher on the synthetic
// installation: the house of the multi files stands with its pieces, its design replaces
// them and is answered, the house sent again keeps the design, and deleting it takes every
// piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers/dispatcher.h"
#include "login_road_support.h"
#include "net/transport/message_codec.h"
#include "net/transport/message_table.h"
#include "support/multi_fixture.h"
#include "support/sent_messages.h"
#include "tools/testserver/scenario.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"

namespace house_end_to_end_test {
namespace {

constexpr uint32_t kHouse = 0x40000500;

class HouseEndToEnd : public MultiFixture {
protected:
    void SetUp() override {
        MultiFixture::SetUp();
        ASSERT_TRUE(LoadTestScenario("house.txt", m_Scenario));
        ASSERT_EQ(m_Scenario.world.size(), 4u);
        g_PlayerSerial = m_Scenario.playerSerial;
        g_ViewX = m_Scenario.playerX;
        g_ViewY = m_Scenario.playerY;
    }
    void Receive(size_t n) {
        std::vector<uint8_t> message = m_Scenario.world[n];
        // The server writes the length word in network order; the client reads it in its own.
        if (IsVariableLengthId(message[0])) LengthWordToHostOrder(message.data());
        ASSERT_EQ(GetMessageLength(message.data()), message.size());
        DispatchServerMessage(*g_GameConnection, message.data());
    }
    Scenario m_Scenario;
};

TEST_F(HouseEndToEnd, TheDesignReplacesThePiecesSurvivesTheHouseAgainAndGoesWithIt) {
    CSentMessages sent;
    Receive(0);
    CItem* house = FindObjectBySerial(kHouse);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->m_X, 63);
    ASSERT_NE(house->m_Multi, nullptr);
    EXPECT_EQ(house->m_Multi->Count(), ShownRecords(synthetic::kMultiHouse));

    Receive(1);
    std::vector<CStaticObject*> pieces = Pieces(house);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(CountMultiComponentObjects(), 3);
    EXPECT_EQ(pieces[0]->m_Graphic, synthetic::kStaticWall);
    EXPECT_EQ(pieces[0]->m_X, 64);
    EXPECT_EQ(pieces[1]->m_Graphic, synthetic::kStaticCrate);
    EXPECT_EQ(pieces[2]->m_Graphic, synthetic::kStaticRoof);
    EXPECT_EQ(pieces[2]->m_Z, 20);
    const std::vector<CSentMessages::Bytes> answers = sent.Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (CSentMessages::Bytes{0xD7, 0x00, 0x0A, 0x00, 0x00, 0x12, 0x34, 0x00, 0x0F, 0x0A}));

    Receive(2);
    EXPECT_EQ(FindObjectBySerial(kHouse), house);
    EXPECT_EQ(Pieces(house), pieces);
    for (CStaticObject* piece : pieces)
        EXPECT_FALSE(piece->m_Removed);

    Receive(3);
    EXPECT_EQ(FindObjectBySerial(kHouse), nullptr);
    EXPECT_TRUE(g_MultiComponentObjects.IsEmpty());
    EXPECT_TRUE(g_TopLevelObjects.IsEmpty());
}

} // namespace
} // namespace house_end_to_end_test
