// The party against the test server: the requests the party window sends go to a direct
// scripted server, and what it answers goes through the client's dispatcher. A player outside a
// party leads and party chat does not open; adding forms a party whose new member greets it; a
// kick clears the member at once with one request and the server's answer ends the party; the
// loot permission goes out once for a change that lasts to the next paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/community_state.h"
#include "community/party.h"
#include "direct_server_client.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_list.h"
#include "gump/toggle_control.h"
#include "handlers/dispatcher.h"
#include "net/transport/message_codec.h"
#include "support/sent_messages.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/world_state.h"

namespace party_end_to_end_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x1234, kWren = 0x100;

constexpr const char* kWorld = "direct\n"
                               "player 0x1234 400 84 84 0 2\n"
                               "mobile 0x100 400 86 84 0 6 name Wren\n";

class PartyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        ResetCommunityState();
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_PlayerSerial = kPlayer;
        for (int font = 0; font < kUnicodeFontCount; ++font)
            SetUnicodeFontBytes(font, {});
        ASSERT_TRUE(m_Server.Connect(kWorld));
    }
    void TearDown() override {
        ResetUnicodeFonts();
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        ResetWorldState();
        g_PlayerSerial = 0;
    }

    // The party requests the client queued since the last call.
    std::vector<Bytes> PartyRequests() {
        std::vector<Bytes> party;
        for (Bytes& message : m_Sent.Take())
            if (message[0] == 0xBF) party.push_back(std::move(message));
        return party;
    }
    // The request goes to the server and its answers through the client's handlers.
    void Relay(const Bytes& request) {
        for (Bytes answer : m_Server.Ask(request)) {
            if (answer[0] != 0xBF) continue;
            LengthWordToHostOrder(answer.data());
            ServerMessageHandler handler = GetServerMessageHandler(answer[0]);
            ASSERT_NE(handler, nullptr);
            handler(answer.data());
        }
    }

    CSentMessages m_Sent;
    CDirectServerClient m_Server;
};

TEST_F(PartyEndToEnd, FormKickAndLoot) {
    // Outside a party: the leader's controls, and no party chat.
    OpenPartyGump();
    CPartyGump* window = g_PartyGump;
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->m_AddMemberButton, nullptr);
    EXPECT_NE(window->m_KickButtons[0], nullptr);
    OpenPartyChatGump();
    EXPECT_EQ(g_PartyChatGump, nullptr);

    // Add: the server forms the party at once.
    window->OnCommand(50);
    std::vector<Bytes> requests = PartyRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(Relay(requests[0]));
    EXPECT_EQ(g_PartyList.m_Entries[0].serial, kPlayer);
    EXPECT_EQ(g_PartyList.m_Entries[1].serial, kWren);
    EXPECT_EQ(g_IsPartyLeader, 1);
    EXPECT_NE(window->m_AddMemberButton, nullptr);
    OpenPartyChatGump();
    ASSERT_NE(g_PartyChatGump, nullptr);

    // The loot toggle flipped twice between paints sends nothing; a lasting change once.
    window->m_LootToggle->m_Checked = 0;
    window->m_LootToggle->m_Checked = 1;
    window->CheckLootToggle();
    EXPECT_TRUE(PartyRequests().empty());
    window->m_LootToggle->m_Checked = 0;
    window->CheckLootToggle();
    window->CheckLootToggle();
    EXPECT_EQ(PartyRequests(), (std::vector<Bytes>{{0xBF, 0, 7, 0, 6, 6, 0}}));

    // A party line comes back into party chat.
    const std::u16string said = u"hello";
    Bytes request{0xBF, 0, 0, 0, 6, 4};
    for (char16_t c : said)
        request.insert(request.end(), {uint8_t(c >> 8), uint8_t(c)});
    request.insert(request.end(), {0, 0});
    request[2] = uint8_t(request.size());
    ASSERT_NO_FATAL_FAILURE(Relay(request));
    ASSERT_FALSE(g_PartyChatGump->Lines().empty());
    const std::u16string last = g_PartyChatGump->Lines().back();
    ASSERT_GE(last.size(), said.size());
    EXPECT_EQ(last.substr(last.size() - said.size()), said);
    EXPECT_EQ(last.find(u"[]"), std::u16string::npos) << "no sender without a name";

    // Kick Wren: cleared at once, one request; the server's answer ends the party.
    window->OnCommand(21);
    EXPECT_EQ(g_PartyList.m_Entries[1].serial, 0u);
    requests = PartyRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (Bytes{0xBF, 0, 10, 0, 6, 2, 0, 0, 0x01, 0x00}));
    ASSERT_NO_FATAL_FAILURE(Relay(requests[0]));
    EXPECT_EQ(g_PartyList.m_Entries[0].serial, 0u);
    EXPECT_EQ(g_IsPartyLeader, 1);
    // Party chat stays open after the party ends.
    EXPECT_NE(g_PartyChatGump, nullptr);
}

} // namespace
} // namespace party_end_to_end_test
