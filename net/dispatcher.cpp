#include "net/dispatcher.h"

#include <algorithm>
#include <array>

#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"

int32_t g_LastMessageId = -1;

namespace {

ServerMessageObserver g_ServerMessageObserver;

// What a background shard connection in game mode still acts on.
constexpr std::array<uint8_t, 12> kBackgroundKeptIds = {0x0E, 0x1B, 0x33, 0x35, 0x73, 0x8C,
                                                        0xA9, 0xBD, 0xBE, 0xBF, 0xC3, 0xCB};

CShardConnectionRecord* FindRecordOf(const CConnection& connection) {
    for (CShardConnectionRecord* record : g_ShardConnections)
        if (record->connection == &connection) return record;
    return nullptr;
}

} // namespace

void SetServerMessageObserver(ServerMessageObserver observer) {
    g_ServerMessageObserver = std::move(observer);
}

void DispatchServerMessage(CGameConnection& connection, uint8_t* message) {
    g_CurrentConnectionRecord = FindRecordOf(connection);
    const uint8_t id = message[0];
    if (&connection != g_GameConnection && connection.gameMode &&
        std::find(kBackgroundKeptIds.begin(), kBackgroundKeptIds.end(), id) == kBackgroundKeptIds.end())
        return;
    connection.CountReceivedMessage(message);
    if (g_ServerMessageObserver) g_ServerMessageObserver(connection, message);
    // stand-in: the message handlers of every other id
    // The handlers of the other ids come with the message handlers.
    if (id == 0x33 && message[1] != 0) connection.paused = true;
    g_LastMessageId = id;
}

void OnConnectionLost(CGameConnection& connection, std::string_view reason) {
    CShardConnectionRecord* record = g_CurrentConnectionRecord;
    if (!record) return;
    g_ShardConnections.remove(record);
    if (record->connection) {
        record->connection->Close();
        ScheduleConnectionDelete(record->connection);
    }
    DeleteConnectionRecord(record);
    delete record;
    g_CurrentConnectionRecord = nullptr;
    // stand-in: switching to another shard and the "Connection lost" notice
    // Switching to another shard and the "Connection lost" notice come with the
    // login steps and the gump manager.
}
