/*
 * Keeps the single game connection and services the connections held in the shard records.
 * PollConnections does the work of a pass: it deletes what earlier code scheduled, walks the
 * records for requested closes, due connects and timeouts, then polls the open sockets and hands
 * the results to their connections. Handlers can change the records while they run, so ids are
 * looked up again after callbacks and deletion waits in g_ConnectionsToDelete. The small senders
 * and setters act on g_GameConnection and do nothing while it is null.
 */
#include "net/network_poll.h"

#include <algorithm>

#include "handlers/connection_func.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/shard_connections.h"
#include "net/udp_pinger.h"
#include "platform/net.h"

CGameConnection* g_GameConnection = nullptr;
std::vector<CConnection*> g_ConnectionsToDelete;
int32_t g_LastKeepAlive = 0;
uint8_t g_GameViewActive = 0;
bool g_InWorld = false;
uint32_t g_ConnectAddress = 0;
uint16_t g_ConnectPort = 0;

namespace {

constexpr size_t kMaxPolledSockets = 64;
constexpr int32_t kKeepAliveSeconds = 60;

// Takes the list by swap, so a connection scheduled while these are being deleted lands in the
// emptied global list and not in the vector being walked. Pointers to each object are cleared
// before it is deleted.
void DeleteScheduledConnections() {
    std::vector<CConnection*> doomed;
    doomed.swap(g_ConnectionsToDelete);
    for (CConnection* connection : doomed) {
        if (connection == g_GameConnection) g_GameConnection = nullptr;
        // A record never keeps a connection that is gone.
        for (const auto& record : g_ShardConnections)
            if (record->connection == connection) record->connection = nullptr;
        delete connection;
    }
}

} // namespace

// Without a game connection the message is dropped, not kept for later.
void SendGameMessage(std::span<const uint8_t> message) {
    if (g_GameConnection) g_GameConnection->QueueMessage(message);
}

bool IsGameConnectionOpen() {
    return g_GameConnection && g_GameConnection->IsOpen();
}

bool HasOpenGameConnection() {
    return IsGameConnectionOpen();
}

void CloseGameConnection() {
    if (IsGameConnectionOpen()) g_GameConnection->Close();
}

void CreateGameConnection() {
    g_GameConnection = new (std::nothrow) CGameConnection();
}

void EnsureGameConnection() {
    if (!g_GameConnection) CreateGameConnection();
}

int ConnectGameSocket(uint32_t address, uint16_t port) {
    return g_GameConnection ? g_GameConnection->Connect(address, port) : 0;
}

void SetGameServerFlag(bool value) {
    if (g_GameConnection) g_GameConnection->gameServer = value;
}

void SetGameMode(bool value) {
    if (g_GameConnection) g_GameConnection->gameMode = value;
}

// Only notes the request on the current record; the connect itself happens when PollConnections
// next reaches that record. With no current record the request is lost.
void SetPendingConnect(uint32_t address, uint16_t port) {
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    if (!record) return;
    record->pendingConnect = true;
    record->pendingAddress = address;
    record->pendingPort = port;
}

bool IsConnectionListed(const CConnection* connection) {
    return connection && FindConnectionRecordOf(connection) != nullptr;
}

// A connection already in the list is not added again, since a second entry would delete it twice.
void ScheduleConnectionDelete(CConnection* connection) {
    if (std::find(g_ConnectionsToDelete.begin(), g_ConnectionsToDelete.end(), connection) ==
        g_ConnectionsToDelete.end())
        g_ConnectionsToDelete.push_back(connection);
}

void CloseAllConnections() {
    // The pinger's worker must end before the program's statics go.
    StopUdpPinger();
    for (const auto& record : g_ShardConnections)
        if (record->connection && record->connection != g_GameConnection)
            ScheduleConnectionDelete(record->connection);
    // If the game connection was itself scheduled, this deletes it and nulls g_GameConnection, so
    // the block below does not delete it again.
    DeleteScheduledConnections();
    if (g_GameConnection) {
        if (g_GameConnection->IsOpen()) g_GameConnection->Close();
        delete g_GameConnection;
        g_GameConnection = nullptr;
    }
    ClearConnectionRecords();
}

void ResetNetworkState() {
    CloseAllConnections();
    StopUdpPinger();
    g_InWorld = false;
    g_GameViewActive = 0;
    g_LoginSeed = 0;
    g_LastKeepAlive = 0;
    g_SuppressDisconnect = false;
    OnNetworkReset();
}

// While neither in the world nor in game mode the timer follows now, so the first ping comes a
// full interval after either begins.
void SendKeepAlive(int32_t now) {
    if (!g_InWorld && !(g_GameConnection && g_GameConnection->gameMode)) {
        g_LastKeepAlive = now;
        return;
    }
    // The comparison is strict: with the last ping at 100, a call at 160 sends nothing and one at
    // 161 sends.
    if (now - g_LastKeepAlive > kKeepAliveSeconds) {
        g_LastKeepAlive = now;
        SendPing(0);
    }
}

void PollConnections() {
    DeleteScheduledConnections();
    if (!g_GameConnection) CreateGameConnection();

    // Handlers and connects may remove records or give a record another connection
    // during the pass: the walk goes by ids and looks each record up again.
    std::vector<uint32_t> ids;
    for (const auto& record : g_ShardConnections)
        ids.push_back(record->id);

    struct Polled {
        uint32_t id;
        CConnection* connection;
    };
    std::vector<Polled> polled;
    std::vector<platform::PollEntry> entries;
    for (uint32_t id : ids) {
        CShardConnectionRecord* record = FindConnectionRecord(id);
        if (!record) continue;
        g_CurrentConnectionRecordId = id;
        if (record->closeRequested && record->connection) record->connection->Close();
        if (record->pendingConnect) {
            // Cleared before the call, so a connect requested from inside it stays pending for a
            // later pass.
            record->pendingConnect = false;
            OnGameServerConnectDue(record->pendingAddress, record->pendingPort);
            record = FindConnectionRecord(id);
            if (!record) break;
        }
        CConnection* connection = record->connection;
        if (!connection) continue;
        connection->CheckConnectTimeout();
        record = FindConnectionRecord(id);
        // The timeout check may have removed the record or replaced its connection. The walk then
        // stops; sockets gathered so far are still polled, and the remaining ids wait for the next
        // pass.
        if (!record || record->connection != connection) break;
        if (!connection->IsOpen()) {
            if (!g_SuppressDisconnect) connection->OnDisconnect({});
            break;
        }
        // Connections past the limit still get the steps above but are not polled in this pass.
        // Both vectors grow together, so index i names the same connection in each.
        if (entries.size() < kMaxPolledSockets) {
            polled.push_back({id, connection});
            entries.push_back({connection->Handle(), true, connection->HasPendingOutput()});
        }
    }

    if (!entries.empty() && platform::PollSockets(entries, 0) > 0) {
        for (size_t i = 0; i < polled.size(); ++i) {
            // Handlers of earlier records may have removed this one or its connection;
            // a removed connection object lives on until the next pass deletes it.
            CShardConnectionRecord* record = FindConnectionRecord(polled[i].id);
            if (!record || record->connection != polled[i].connection) continue;
            CConnection* connection = record->connection;
            // A connection reopened by an earlier handler may hold a different socket, to which
            // this poll result does not apply.
            if (!connection->IsOpen() || connection->Handle() != entries[i].fd) continue;
            g_CurrentConnectionRecordId = polled[i].id;
            if (entries[i].failed) {
                connection->OnError();
                continue;
            }
            // Output goes first; when OnWritable returns false, the read is skipped for this pass.
            if (entries[i].writable && !connection->OnWritable()) continue;
            if (entries[i].readable) connection->Receive();
        }
    }

    g_CurrentConnectionRecordId = 0;
}

// Appends to out without clearing it, asking for the same read and write interest as
// PollConnections but without its limit on sockets.
void CollectNetworkWaitFds(std::vector<platform::WaitFd>& out) {
    for (const auto& record : g_ShardConnections) {
        const CConnection* connection = record->connection;
        if (connection && connection->IsOpen())
            out.push_back({connection->Handle(), true, connection->HasPendingOutput()});
    }
}
