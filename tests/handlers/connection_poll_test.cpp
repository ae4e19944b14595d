// The connections' poll against the loopback test server: lost connections and
// deferred deletion, the wait set, suppressed disconnects, the keep-alive and the
// entry points of the game connection.
#include <gtest/gtest.h>

#include "handlers/dispatcher.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transport/net_test_support.h"
#include "settings/config_values.h"
#include "world/game_clock.h"

namespace {

// Also clears the connection list and the poll's and dispatcher's state.
class ConnectionPollTest : public ConnectionTest {
protected:
    // The poll's state lives in globals that outlive a test, and a failed ASSERT leaves the test
    // body early, so it is reset on both sides: before the base fixture sets up and again before
    // it tears down.
    void SetUp() override {
        ResetPollState();
        ConnectionTest::SetUp();
    }
    void TearDown() override {
        ResetPollState();
        ConnectionTest::TearDown();
    }

    static void ResetPollState() {
        // The records of a test may hold connections of its own: forgotten, not deleted.
        ClearConnectionRecords();
        // The record list has to be empty by this point. One test lists connections that live on
        // its own stack, and those are already destroyed when TearDown runs, so no record may
        // still lead to them.
        CloseAllConnections();
        g_SuppressDisconnect = false;
        g_LastKeepAlive = 0;
        g_EditServerPort = 0;
        g_InWorld = false;
        g_TickSeconds = 0;
        g_LastMessageId = -1;
        // The observers capture locals of a test body by reference. One left in place would write
        // through dangling references as soon as a later test received a message.
        SetServerMessageObserver({});
    }

    // The game connection, connected and listed like a login connection.
    CShardConnectionRecord* OpenGameConnection(CTestServer& server) {
        // An existing connection is kept, so a test that needs gameServer set creates
        // g_GameConnection itself before it calls this helper.
        EnsureGameConnection();
        Open(*g_GameConnection, server);
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = g_GameConnection;
        return AddConnectionRecord(std::move(record));
    }
};

TEST_F(ConnectionPollTest, AServerThatClosesMidMessageLosesTheConnectionAndThePollDeletesIt) {
    CTestServer server(true);
    g_GameConnection = new CGameConnection;
    g_GameConnection->gameServer = true;
    CShardConnectionRecord* record = OpenGameConnection(server);
    g_GameConnection->gameMode = true;
    std::vector<Bytes> seen;
    SetServerMessageObserver(
        [&](CGameConnection&, const uint8_t* m) { seen.emplace_back(m, m + GetMessageLength(m)); });

    const Bytes whole = server.EncodeGameMessage(Bytes{0x73, 0x02});
    const Bytes cut = server.EncodeGameMessage(OnTheWire(BuildMessage(0x1C, 40, 'q')));
    // The stream ends inside the second message: one whole message, then 10 bytes of a longer one,
    // then the close. The observer must see the first alone, so seen ends up with one entry.
    server.SendRaw(Concat({whole, Bytes(cut.begin(), cut.begin() + 10)}));
    server.CloseClient();
    ASSERT_TRUE(WaitReadable(g_GameConnection->Handle()));
    // Kept to compare identities. It may still be read after the first poll, which merely queues
    // the deletion, but not after the second, which frees the object.
    CGameConnection* lost = g_GameConnection;

    PollConnections();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Bytes{0x73, 0x02}));
    EXPECT_TRUE(g_ShardConnections.empty()); // the record went with the connection
    EXPECT_EQ(g_GameConnection, lost);       // deleted by the next poll, not inside its callback
    EXPECT_FALSE(lost->IsOpen());
    ASSERT_EQ(g_ConnectionsToDelete.size(), 1u);

    PollConnections();
    EXPECT_TRUE(g_ConnectionsToDelete.empty());
    ASSERT_NE(g_GameConnection, nullptr); // a fresh, unconnected one
    EXPECT_FALSE(g_GameConnection->IsOpen());
    (void)record;
}

TEST_F(ConnectionPollTest, AConnectionWhoseQueueEmptiesIsReadInTheNextPoll) {
    CTestServer server;
    OpenGameConnection(server);
    std::vector<uint8_t> ids;
    SetServerMessageObserver([&](CGameConnection&, const uint8_t* m) { ids.push_back(m[0]); });

    server.SendLoginMessage(Bytes{0x73, 0x07});
    ASSERT_TRUE(WaitReadable(g_GameConnection->Handle()));
    SendGameMessage(Bytes{0x73, 0x00});
    std::vector<platform::WaitFd> fds;
    CollectNetworkWaitFds(fds);
    ASSERT_EQ(fds.size(), 1u);
    EXPECT_TRUE(fds[0].write);

    // Unsent bytes take this connection's turn. The first poll empties the send queue and leaves
    // the waiting message unread, although the socket was already readable; the second poll reads
    // it.
    PollConnections();
    EXPECT_EQ(g_GameConnection->SendLength(), 0u);
    EXPECT_TRUE(ids.empty());
    PollConnections();
    EXPECT_EQ(ids, std::vector<uint8_t>{0x73});
    ASSERT_TRUE(server.WaitForBytes(2, 2000));
    EXPECT_EQ(server.TakeMessages(), std::vector<Bytes>{(Bytes{0x73, 0x00})});
    fds.clear();
    CollectNetworkWaitFds(fds);
    // Write interest has to end with the queue. An idle socket is nearly always writable, so
    // asking for it all the time would end every wait at once.
    EXPECT_FALSE(fds[0].write);
}

TEST_F(ConnectionPollTest, AClosedSocketRaisesOneDisconnectPerPollAndStopsTheWalk) {
    CTestServer server;
    CRecordingConnection closed, open;
    Open(open, server);
    server.SendLoginMessage(Bytes{0x73, 0x01});
    ASSERT_TRUE(WaitReadable(open.Handle()));
    for (CConnection* connection : {static_cast<CConnection*>(&closed), static_cast<CConnection*>(&open)}) {
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = connection;
        AddConnectionRecord(std::move(record), false);
    }

    // The walk reaches closed first, and its disconnect ends the walk, so the message waiting on
    // open stays unread.
    PollConnections();
    EXPECT_EQ(closed.disconnects, 1);
    EXPECT_TRUE(open.messages.empty());
    PollConnections();
    EXPECT_EQ(closed.disconnects, 2);

    g_SuppressDisconnect = true;
    PollConnections();
    EXPECT_EQ(closed.disconnects, 2);
    g_SuppressDisconnect = false;

    // With the order turned round, open is reached before the disconnect can stop the walk. Its
    // message is read and closed still gets its third disconnect in the same poll.
    g_ShardConnections.reverse();
    PollConnections();
    EXPECT_EQ(open.messages.size(), 1u);
    EXPECT_EQ(closed.disconnects, 3);
}

TEST_F(ConnectionPollTest, KeepAliveAfterMoreThanSixtySecondsOfSilence) {
    CTestServer server(true);
    g_GameConnection = new CGameConnection;
    g_GameConnection->gameServer = true;
    OpenGameConnection(server);

    // Login mode outside the world: only the time is noted.
    SendKeepAlive(5000);
    EXPECT_EQ(g_GameConnection->SendLength(), 0u);
    g_GameConnection->gameMode = true;
    server.SetClientGameMode(true);

    // Counted from the time noted at 5000, 5060 is exactly 60 seconds and sends nothing, while
    // 5061 is 61 and queues the two bytes. That send renews the time, so 5062 adds nothing and the
    // length stays 2.
    SendKeepAlive(5060);
    EXPECT_EQ(g_GameConnection->SendLength(), 0u);
    SendKeepAlive(5061);
    SendKeepAlive(5062);
    EXPECT_EQ(g_GameConnection->SendLength(), 2u);
    PollConnections();
    ASSERT_TRUE(server.WaitForBytes(2, 2000));
    EXPECT_EQ(server.TakeMessages(), std::vector<Bytes>{(Bytes{0x73, 0x00})});

    // In the world the clock runs on in login mode too.
    g_GameConnection->gameMode = false;
    g_InWorld = true;
    // The last send was at 5061, so this is 61 seconds later. Had the silent call at 5062 renewed
    // the time, the gap would be 60 and nothing would be queued.
    SendKeepAlive(5122);
    EXPECT_EQ(g_GameConnection->SendLength(), 2u);
}

TEST_F(ConnectionPollTest, EntryPointsWithoutAnOpenGameConnectionDoNothing) {
    CloseGameConnection();
    SendGameMessage(Bytes{0x73, 0x00});
    EXPECT_FALSE(IsGameConnectionOpen());
    EXPECT_EQ(ConnectGameSocket(0x7F000001, 1), 0);
    EnsureGameConnection();
    ASSERT_NE(g_GameConnection, nullptr);
    CGameConnection* first = g_GameConnection;
    EnsureGameConnection();
    EXPECT_EQ(g_GameConnection, first);
    CloseGameConnection();
    EXPECT_FALSE(HasOpenGameConnection());

    ScheduleConnectionDelete(g_GameConnection);
    // Scheduling the same connection again must not add a second entry, or it would be deleted
    // twice.
    ScheduleConnectionDelete(g_GameConnection);
    EXPECT_EQ(g_ConnectionsToDelete.size(), 1u);
    CloseAllConnections();
    EXPECT_EQ(g_GameConnection, nullptr);
    EXPECT_TRUE(g_ConnectionsToDelete.empty());
}

} // namespace
