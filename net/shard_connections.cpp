/*
 * Keeps the list of connection records and looks them up by position, name, id or connection.
 * Adding a record takes ownership of it and stamps it with a rising id. The current record is
 * remembered as such an id and searched for on every use, so it comes back null once that record
 * has been removed.
 */
#include "net/shard_connections.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/ascii_case.h"
#include "base/path_names.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "settings/client_state.h"

std::list<std::unique_ptr<CShardConnectionRecord>> g_ShardConnections;
uint32_t g_CurrentConnectionRecordId = 0;

namespace {

// Starts at 1 because id 0 stands for "no record" in every lookup.
uint32_t g_NextConnectionRecordId = 1;

} // namespace

// Counts position down while walking: 2 passes two records and returns the third. A position past
// the end falls through to null.
CShardConnectionRecord* GetConnectionRecordAt(int32_t position) {
    if (position < 0) return nullptr;
    for (const auto& record : g_ShardConnections)
        if (position-- == 0) return record.get();
    return nullptr;
}

CShardConnectionRecord* FindConnectionRecordByName(std::string_view name) {
    for (const auto& record : g_ShardConnections)
        if (record->hasName && EqualsIgnoreCase(record->name, name)) return record.get();
    return nullptr;
}

CShardConnectionRecord* FindConnectionRecord(uint32_t id) {
    if (id == 0) return nullptr;
    for (const auto& record : g_ShardConnections)
        if (record->id == id) return record.get();
    return nullptr;
}

CShardConnectionRecord* GetCurrentConnectionRecord() {
    return FindConnectionRecord(g_CurrentConnectionRecordId);
}

// Compares pointers only, so while there is no game connection, a record without a connection of
// its own counts as main too.
bool IsMainConnectionRecord(const CShardConnectionRecord* record) {
    return !record || record->connection == g_GameConnection;
}

CShardConnectionRecord* FindConnectionRecordOf(const CConnection* connection) {
    if (!connection) return nullptr;
    for (const auto& record : g_ShardConnections)
        if (record->connection == connection) return record.get();
    return nullptr;
}

int32_t GetConnectionRecordPosition(uint32_t id) {
    int32_t position = 0;
    for (const auto& record : g_ShardConnections) {
        if (record->id == id) return position;
        ++position;
    }
    return -1;
}

CShardConnectionRecord* AddConnectionRecord(std::unique_ptr<CShardConnectionRecord> record, bool atFront) {
    // Overwrites whatever id the caller had set.
    record->id = g_NextConnectionRecordId++;
    CShardConnectionRecord* listed = record.get();
    if (atFront)
        g_ShardConnections.push_front(std::move(record));
    else
        g_ShardConnections.push_back(std::move(record));
    return listed;
}

void RemoveConnectionRecord(uint32_t id) {
    auto it = std::find_if(g_ShardConnections.begin(), g_ShardConnections.end(),
                           [id](const auto& record) { return record->id == id; });
    if (it == g_ShardConnections.end()) return;
    // Unlisted first: a close below must not find the record again.
    std::unique_ptr<CShardConnectionRecord> record = std::move(*it);
    g_ShardConnections.erase(it);
    if (g_CurrentConnectionRecordId == id) g_CurrentConnectionRecordId = 0;
    // The socket closes at once, but the object is left to the next poll, because this call may
    // come from one of the connection's own callbacks.
    if (record->connection) {
        record->connection->Close();
        ScheduleConnectionDelete(record->connection);
    }
}

void ClearConnectionRecords() {
    g_ShardConnections.clear();
    g_CurrentConnectionRecordId = 0;
    // With the ids starting over, an id kept from before this call can match a record added later.
    g_NextConnectionRecordId = 1;
}

uint32_t GetMapFileMask() {
    return g_MapFileMask;
}
