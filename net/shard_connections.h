// Shard connections: one record per connection the client opened, the first login
// connection included. One of them is the main connection (g_GameConnection); the
// others log in by themselves in the background and the player can switch the
// world over to one of them or close one (world/shard_switching.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class CConnection;

inline constexpr size_t kShardCharacterNameSize = 36;
inline constexpr int kShardWalkKeyCount = 5;
inline constexpr uint8_t kShardDefaultViewRange = 18;

struct CShardConnectionRecord {
    // Given when the record is listed and never given again, so a record that is gone
    // is told apart from one listed later.
    uint32_t id = 0;
    // The shard's name as the player gave it; none for the first login connection.
    bool hasName = false;
    std::string name;
    CConnection* connection = nullptr;
    // The character played here (set when the connection logs in by itself).
    char characterName[kShardCharacterNameSize] = {};
    int32_t playerSerial = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t facet = 0;
    int32_t season = 0;
    uint8_t direction = 0;
    int32_t drawnHeight = 0;
    int32_t serverAreaIndex = 0;
    uint32_t walkKeys[kShardWalkKeyCount] = {};
    uint8_t viewRange = kShardDefaultViewRange;
    // Objects marked by message 0xC4; the world view draws them in hue 8.
    std::set<uint32_t> markedObjects;
    bool closeRequested = false; // the next poll closes the connection
    int32_t switchRequest = -1;  // -1 none; else switch here once the login is confirmed
    bool pendingConnect = false; // the next poll connects to the address below
    uint32_t pendingAddress = 0; // IPv4, host order
    uint16_t pendingPort = 0;
};

// The records in list order; they own themselves here and are freed only by
// RemoveConnectionRecord (or a test's reset). Code that may outlive a record across
// a call that can remove it keeps the record's id, not a pointer.
extern std::list<std::unique_ptr<CShardConnectionRecord>> g_ShardConnections;
// Id of the record being polled or dispatched, 0 for none.
extern uint32_t g_CurrentConnectionRecordId;

// The record at a 0-based list position, or null.
CShardConnectionRecord* GetConnectionRecordAt(int32_t position);
// The record with that shard name (letter case ignored), or null.
CShardConnectionRecord* FindConnectionRecordByName(std::string_view name);
// The record of an id; null when there is none (any more).
CShardConnectionRecord* FindConnectionRecord(uint32_t id);
// The current record, or null: handlers must expect none.
CShardConnectionRecord* GetCurrentConnectionRecord();
// The first record whose connection this is, or null.
CShardConnectionRecord* FindConnectionRecordOf(const CConnection* connection);
// Whether a message of the record came over the main game connection. Without a record
// (nothing is being polled) it counts as the main one.
bool IsMainConnectionRecord(const CShardConnectionRecord* record);
// 0-based list position of a record, -1 when it is not listed.
int32_t GetConnectionRecordPosition(uint32_t id);
// Lists a record at the front (or the back) and gives it its id.
CShardConnectionRecord* AddConnectionRecord(std::unique_ptr<CShardConnectionRecord> record,
                                            bool atFront = true);
// Closes the record's connection, schedules it for deletion, unlists and frees the
// record and forgets it as the current one.
void RemoveConnectionRecord(uint32_t id);
// Every record freed and the ids started over (exit and tests; the connections are
// not touched).
void ClearConnectionRecords();

// Bit n set when the map file of facet n is installed.
uint32_t GetMapFileMask();
