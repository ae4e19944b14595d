// The whole login road against the scripted login and game server on loopback: the
// account login, the server list, the relay, the game login, the character list, play and
// the world; login servers that refuse, the relay to the client's own address, the older
// character list at login, a direct game server and lost connections.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/crt_random.h"
#include "base/tick.h"
#include "frontend/choice_list.h"
#include "gump/focus.h"
#include "login_road_support.h"
#include "net/message_builders.h"
#include "support/fake_clock.h"
#include "world/player.h"
#include "world/shard_switching.h"

namespace {

// What the server received, as ids.
std::vector<uint8_t> IdsOf(const CScriptedServer& server) {
    return server.ReceivedIds();
}

// The server list screen's choice of a server.
void ChooseServer(uint16_t id) {
    SelectServer(g_ServerListGump, id, nullptr);
}

TEST_F(LoginRoadTest, AFullLoginFromTheAccountToTheWorld) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});

    ASSERT_EQ(ConnectLoginServer(), 1);
    EXPECT_TRUE(g_LoginActive);
    RequestAccountLogin(g_AccountName, g_AccountPassword, g_ConfigNextLoginKey);
    EXPECT_EQ(ProgressText(), "Verifying Account... ");

    // The seed, 0x80 under the scrambler, and the server list with three servers.
    ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
    const CScriptedServer::Client& login = server.GetClient(0);
    EXPECT_EQ(login.seed, (Bytes{0x0A, 0x00, 0x00, 0x01})); // no relay key yet: the local address
    ASSERT_EQ(server.ReceivedMessages().size(), 1u);
    const Bytes& accountLogin = server.ReceivedMessages()[0].message;
    EXPECT_EQ(accountLogin[0], 0x80);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&accountLogin[31])), "secret");
    EXPECT_EQ(g_ServerCount, 3);
    EXPECT_EQ(g_ServerNames[1], "Highmoor");
    EXPECT_EQ(g_ServerIds[2], 3);
    EXPECT_EQ(g_ServerAddresses[0], 0x7F000002u); // where the first server's ping echo answers
    EXPECT_EQ(g_ConfigNextLoginKey, 9);
    EXPECT_EQ(g_LoginProgressGump, nullptr);
    ASSERT_NE(GetUdpPinger(), nullptr); // measuring the listed servers while the list is shown
    EXPECT_EQ(GetUdpPinger()->GetTargetCount(), 3);

    // The choice, the relay, a new connection with the relay's key as its seed and the
    // game login under the keystream.
    ChooseServer(2);
    EXPECT_EQ(GetUdpPinger(), nullptr); // the list closed: no socket bound any more
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
    const int32_t game = server.LastClient(CScriptedServer::Role::Game);
    ASSERT_GE(game, 1);
    EXPECT_EQ(server.GetClient(static_cast<size_t>(game)).seed, (Bytes{0x51, 0xE5, 0xA1, 0x1D}));
    EXPECT_EQ(g_LoginSeed, 0x51E5A11Du);
    EXPECT_TRUE(g_GameLoginSent);
    EXPECT_TRUE(g_GameConnection->gameMode);
    EXPECT_EQ(g_ShardConnections.size(), 1u);
    EXPECT_EQ(g_ShardConnections.front()->connection, g_GameConnection);

    // The character list with its two characters and places.
    ASSERT_EQ(g_LoginGump->GetCharacterCount(), 2);
    EXPECT_EQ(g_LoginGump->GetCharacters()[0].name, "Nell");
    EXPECT_EQ(g_LoginGump->GetCharacters()[1].slot, 1);
    ASSERT_EQ(g_StartingPlaces.size(), 2u);
    EXPECT_EQ(g_StartingPlaces[1].text, "Carrow: The Salt Cellar");
    EXPECT_EQ(g_CharacterSlotKeys[0], 0);
    EXPECT_EQ(g_CharacterSlotKeys[2], -1);

    // Play: 0x5D, then the login confirmation and the login completion.
    const int32_t loginsBefore = g_ConfigClientLogin;
    RequestPlayCharacter("Nell", "", 0);
    EXPECT_EQ(ProgressText(), "Entering Dazezezid...");
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    EXPECT_EQ(g_ConfigClientLogin, loginsBefore + 1);
    EXPECT_TRUE(g_InWorld);
    EXPECT_EQ(g_PlayerSerial, 0x00001234u);
    EXPECT_EQ(g_LoginProgressGump, nullptr);
    EXPECT_EQ(g_LoginGump, nullptr);
    EXPECT_TRUE(g_GameConnection->loginConfirmed);
    EXPECT_EQ(g_ShardConnections.front()->x, 1000);
    EXPECT_EQ(g_ShardConnections.front()->z, 5);

    // What the client sent after the confirmation: status, version, window, language, map files.
    // The client flushes its send queue as it polls: keep polling while the server reads.
    ASSERT_TRUE(RunUntil(
        server, [&] { return server.ReceivedMessages().size() >= 9; }, 10000));
    EXPECT_EQ(IdsOf(server), (std::vector<uint8_t>{0x80, 0xA0, 0x91, 0x5D, 0x34, 0xBD, 0xBF, 0xBF, 0xBF}));
    const Bytes& play = server.ReceivedMessages()[3].message;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&play[5])), "Nell");
    EXPECT_EQ(Bytes(play.begin() + 69, play.end()), (Bytes{0, 0, 0, 0})); // no local address
}

TEST_F(LoginRoadTest, LoginServersThatRefuseAreTriedInTurnFromTheRandomStart) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    CFakeClock clock;
    for (uint32_t tick = 0; tick < 3; ++tick) {
        // The start index comes from the run-time random generator seeded with the tick.
        ResetNetworkState();
        UseLoginServers({ClosedPort(), ClosedPort(), server.LoginPort()});
        clock.Set(tick * 7919);
        ASSERT_EQ(ConnectLoginServer(), 1);
        EXPECT_TRUE(RunUntil(server, [] {
            return g_GameConnection && g_GameConnection->IsOpen() && !g_GameConnection->IsConnecting();
        })) << tick;
        EXPECT_EQ(g_LoginServerIndex, 2) << tick;
        EXPECT_TRUE(g_LoginActive);
    }
}

TEST_F(LoginRoadTest, WithNoLoginServerReachableTheStartIsTriedTwiceAndThePlayerIsTold) {
    CFakeClock clock;
    clock.Set(12345);
    UseLoginServers({ClosedPort(), ClosedPort(), ClosedPort()});
    CrtSrand(12345);
    const int32_t start = CrtRand() % 3;
    CScriptedServer* none = nullptr;
    if (ConnectLoginServer() == 1) {
        // The refusals came while the poll waited: the player is told here.
        ASSERT_TRUE(RunUntil(none, [] { return !g_LoginActive; }));
        EXPECT_EQ(ProgressText(), "Couldn't connect to Quellmoor.  Please try again in a few moments.");
    }
    // Four attempts walk the index once around the list and back to the start.
    EXPECT_EQ(g_LoginServerIndex, start);
    PollConnections();
    PollConnections();
    EXPECT_TRUE(g_ShardConnections.empty());
    EXPECT_EQ(OpenNoticeTexts().size(), 1u); // no "Connection lost" on top of it
}

// A loopback port whose listener never accepts and whose queue is full: a connect to it hangs
// (the kernel drops its handshake) until the sockets close.
class CHangingPort {
public:
    CHangingPort() {
        m_Listener = platform::ListenTcpLoopback(0, &m_Port);
        for (int i = 0; i < 16; ++i) {
            const int fd = platform::OpenTcpSocket();
            if (fd < 0) continue;
            platform::SetSocketBlocking(fd, false);
            platform::StartConnect(fd, platform::kLoopbackAddress, m_Port);
            m_Fillers.push_back(fd);
        }
        platform::SleepMs(50); // the queue fills with the first handshakes
    }
    ~CHangingPort() {
        for (int fd : m_Fillers)
            platform::CloseSocket(fd);
        platform::CloseSocket(m_Listener);
    }
    uint16_t Port() const { return m_Port; }

private:
    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::vector<int> m_Fillers;
};

TEST_F(LoginRoadTest, AConnectThatHangsTimesOutAndTheNextServerIsTried) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    CHangingPort hanging;
    CFakeClock clock;
    // A tick whose random start is the first server.
    uint32_t tick = 1;
    for (;; ++tick) {
        CrtSrand(tick);
        if (CrtRand() % 2 == 0) break;
    }
    clock.Set(tick);
    UseLoginServers({hanging.Port(), server.LoginPort()});
    ASSERT_EQ(ConnectLoginServer(), 1);
    PollConnections(); // a poll finds it still under way
    ASSERT_TRUE(g_GameConnection->IsConnecting());
    // The time-out counts from the start of the connect; past it the next server is tried.
    clock.Advance(g_ConnectTimeoutMs - 1);
    g_GameConnection->CheckConnectTimeout();
    EXPECT_EQ(g_LoginServerIndex, 0);
    EXPECT_TRUE(g_GameConnection->IsConnecting());
    clock.Advance(1);
    g_GameConnection->CheckConnectTimeout();
    EXPECT_EQ(g_LoginServerIndex, 1);
    RequestAccountLogin(g_AccountName, g_AccountPassword, 0);
    // The account login queued meanwhile goes out once the retried connect is done.
    ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
}

TEST_F(LoginRoadTest, AGameServerThatCannotBeReachedIsTriedThreeTimes) {
    Scenario scenario = MakeScenario();
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    ASSERT_NO_FATAL_FAILURE(LogInToServerList(server));
    // The relay names a port that refuses.
    const uint16_t closed = ClosedPort();
    server.onMessage = [&](size_t client, const Bytes& message) {
        if (message[0] != 0xA0) return false;
        const Bytes relay{0x8C, 127, 0, 0, 1, static_cast<uint8_t>(closed >> 8), static_cast<uint8_t>(closed),
                          1,    2,   3, 4};
        server.Send(client, relay);
        return true;
    };
    ChooseServer(1);
    ASSERT_TRUE(RunUntil(server, [] { return !g_LoginActive; }));
    EXPECT_FALSE(g_GameLoginSent);
    EXPECT_EQ(ProgressText(), "The client could not attach to the game server. It must have been taken down, "
                              "please wait a few minutes and try again.");
    for (int i = 0; i < 3; ++i)
        PollConnections();
    EXPECT_TRUE(g_ShardConnections.empty());
}

TEST_F(LoginRoadTest, ARelayToTheClientsOwnAddressKeepsTheLoginConnection) {
    Scenario scenario = MakeScenario();
    scenario.servers[0].relayToClient = true;
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    SetLocalIPv4AddressSource(LoopbackAddress);
    UseLoginServers({server.LoginPort()});
    ASSERT_EQ(ConnectLoginServer(), 1);
    CGameConnection* loginConnection = g_GameConnection;
    RequestAccountLogin(g_AccountName, g_AccountPassword, 0);
    ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
    ChooseServer(1);

    // The game login goes out scrambled and then under the login connect's keystream; the
    // character list comes back Huffman-coded under that connection's pad.
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
    EXPECT_EQ(server.ClientCount(), 1u);
    EXPECT_EQ(g_GameConnection, loginConnection);
    EXPECT_TRUE(g_GameConnection->gameMode);
    EXPECT_EQ(IdsOf(server), (std::vector<uint8_t>{0x80, 0xA0, 0x91}));
    const Bytes& gameLogin = server.ReceivedMessages()[2].message;
    EXPECT_EQ(Bytes(gameLogin.begin() + 1, gameLogin.begin() + 5), (Bytes{0x51, 0xE5, 0xA1, 0x1D}));

    RequestPlayCharacter("Bran", "", 1);
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    EXPECT_EQ(server.ReceivedMessages()[3].message[68], 1); // slot 1
}

TEST_F(LoginRoadTest, TheOlderCharacterListAtLoginLeadsToTheServerChoice) {
    Scenario scenario = MakeScenario();
    scenario.oldLoginList = true;
    scenario.oldGameList = true;
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ASSERT_EQ(ConnectLoginServer(), 1);
    RequestAccountLogin(g_AccountName, g_AccountPassword, 0);
    ASSERT_TRUE(RunUntil(server, [] { return g_ServerCount == 3; }));
    // Before the game login no character screen: the servers to choose from.
    EXPECT_EQ(g_LoginGump, nullptr);
    EXPECT_EQ(g_ServerNames[2], "Saltmarsh");
    EXPECT_EQ(g_ConfigNextLoginKey, 9);
    EXPECT_EQ(g_StartingPlaces.size(), 2u);
    // A small modal list over the start screen, the servers in the message's order.
    auto* list = dynamic_cast<CScrollchoiceGump*>(g_ModalGump);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_Parent, nullptr);
    ASSERT_EQ(list->Rows().Count(), 3);
    EXPECT_EQ(list->Rows().Row(0).text, "Lakeshore");
    EXPECT_EQ(list->Rows().Row(2).id, 3);

    // The first row, pressed and held for a frame: the list goes, the notice waits.
    list->OnLeftDown(list->m_TextLeft + 1, list->m_TextTop + 1);
    list->OnMouseTick();
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(ProgressText(), "Connecting... ");
    EXPECT_STREQ(g_ShardName, "Lakeshore");
    EXPECT_EQ(g_SelectedServerId, 1);
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 2);
    EXPECT_EQ(g_ServerCount, 3); // the game server's list leaves the table alone
    RequestPlayCharacter("Nell", "", 0);
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
}

TEST_F(LoginRoadTest, ADirectGameServerTalksWithoutSeedOrTransforms) {
    Scenario scenario = MakeScenario();
    scenario.direct = true;
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    g_EditServerAddress = server.Address();
    g_EditServerPort = server.LoginPort();
    ASSERT_EQ(ConnectLoginServer(), 1);
    RequestAccountLogin(g_AccountName, g_AccountPassword, 0);
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
    EXPECT_TRUE(server.GetClient(0).seed.empty());
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 2);
    RequestPlayCharacter("Nell", "", 0);
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }))
        << ::testing::PrintToString(IdsOf(server));
    EXPECT_EQ(g_PlayerSerial, 0x00001234u);
}

TEST_F(LoginRoadTest, ALostMainConnectionShowsConnectionLostOnce) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    ASSERT_NO_FATAL_FAILURE(LogInToServerList(server));
    server.CloseClient(0);
    ASSERT_TRUE(RunUntil(server, [] { return g_ShardConnections.empty(); }));
    for (int i = 0; i < 3; ++i)
        PollConnections();
    EXPECT_EQ(ProgressText(), "Connection lost");
    const auto texts = OpenNoticeTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Connection lost"), 1);
    // Outside the game view the game connection is closed at once.
    EXPECT_FALSE(IsGameConnectionOpen());
}

TEST_F(LoginRoadTest, ALostMainConnectionFallsBackToTheNextShard) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    ASSERT_NO_FATAL_FAILURE(LogInToServerList(server));
    ChooseServer(1);
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
    RequestPlayCharacter("Nell", "", 0);
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));

    // A further shard logs in by itself in the background and plays its first character.
    OpenShardConnectionByName("highmoor");
    ASSERT_EQ(g_ShardConnections.size(), 2u);
    const uint32_t shardId = g_ShardConnections.front()->id;
    ASSERT_TRUE(RunUntil(server, [&] {
        const CShardConnectionRecord* shard = FindConnectionRecord(shardId);
        return shard && shard->connection && shard->connection->loginConfirmed;
    }));
    const CShardConnectionRecord* shard = FindConnectionRecord(shardId);
    EXPECT_STREQ(shard->characterName, "Nell");
    EXPECT_EQ(shard->playerSerial, 0x1234);
    CConnection* shardConnection = shard->connection;
    EXPECT_NE(shardConnection, g_GameConnection);

    // The main connection is lost: the world switches to the shard, without a notice.
    const int32_t main = server.LastClient(CScriptedServer::Role::Game) - 2; // before the shard's two
    ASSERT_GE(main, 0);
    server.CloseClient(static_cast<size_t>(main));
    ASSERT_TRUE(RunUntil(server, [&] { return g_ShardConnections.size() == 1; }));
    EXPECT_EQ(g_GameConnection, shardConnection);
    EXPECT_EQ(g_ShardConnections.front()->id, shardId);
    EXPECT_TRUE(OpenNoticeTexts().empty());
    EXPECT_EQ(GetWindowTitleText(), "alice (highmoor)");
}

} // namespace
