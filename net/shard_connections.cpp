#include "net/shard_connections.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/ascii_case.h"
#include "base/path_names.h"
#include "frontend/login_steps.h"
#include "graphics/animating_objects.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/window_title.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "world/facets.h"
#include "world/journal.h"
#include "world/login_world.h"
#include "world/multi_components.h"
#include "world/object_lists.h"
#include "world/outgoing_speech.h"
#include "world/player.h"

std::list<std::unique_ptr<CShardConnectionRecord>> g_ShardConnections;
uint32_t g_CurrentConnectionRecordId = 0;

namespace {

uint32_t g_NextConnectionRecordId = 1;
ShardMenuChooser g_ShardMenuChooser;

constexpr int kPlayerLayerSlots = 26;
constexpr size_t kShardTitleLimit = 63;

CShardConnectionRecord* RecordAt(int32_t position) {
    if (position < 0) return nullptr;
    for (const auto& record : g_ShardConnections)
        if (position-- == 0) return record.get();
    return nullptr;
}

CShardConnectionRecord* FindRecordByName(std::string_view name) {
    for (const auto& record : g_ShardConnections)
        if (record->hasName && EqualsIgnoreCase(record->name, name)) return record.get();
    return nullptr;
}

// Makes the record at this list position the main connection, unless it already is.
void SwitchToPosition(int32_t position) {
    const CShardConnectionRecord* record = RecordAt(position);
    if (!record || !record->connection || record->connection == g_GameConnection) return;
    ClearWorldForShardSwitch();
    SwitchToShard(position);
}

} // namespace

CShardConnectionRecord* FindConnectionRecord(uint32_t id) {
    if (id == 0) return nullptr;
    for (const auto& record : g_ShardConnections)
        if (record->id == id) return record.get();
    return nullptr;
}

CShardConnectionRecord* GetCurrentConnectionRecord() {
    return FindConnectionRecord(g_CurrentConnectionRecordId);
}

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
    if (record->connection) {
        record->connection->Close();
        ScheduleConnectionDelete(record->connection);
    }
}

void ClearConnectionRecords() {
    g_ShardConnections.clear();
    g_CurrentConnectionRecordId = 0;
    g_NextConnectionRecordId = 1;
}

void SetShardMenuChooser(ShardMenuChooser chooser) {
    g_ShardMenuChooser = std::move(chooser);
}

void OpenShardConnection(std::string_view name, int32_t switchRequest) {
    if (CShardConnectionRecord* record = FindRecordByName(name)) {
        ShowSystemMessage(0, 3, "You are already connected to that shard!");
        if (switchRequest == -1) return;
        record->switchRequest = switchRequest;
        // A record whose connection is not open yet has nothing to switch to: the menu asks.
        const bool open = record->connection && record->connection->IsOpen();
        SwitchToPosition(open ? GetConnectionRecordPosition(record->id) : ShowShardMenu(true) - 1);
        return;
    }

    auto record = std::make_unique<CShardConnectionRecord>();
    record->hasName = true;
    record->name.assign(name);
    record->playerSerial = -1;
    auto* connection = new CGameConnection;
    connection->isShard = true;
    connection->loginConfirmed = connection->gameMode = false;
    record->connection = connection;
    record->switchRequest = switchRequest;
    // A failed connect shows as a lost connection at the next poll.
    connection->Connect(g_ConnectAddress, g_ConnectPort);
    AddConnectionRecord(std::move(record), true);
    SendAccountLoginMessage(*connection, g_AccountName, g_AccountPassword, g_ConfigNextLoginKey);
}

void OpenShardConnectionByName(std::string_view name) {
    OpenShardConnection(name, -1);
}

int32_t ShowShardMenu(bool excludeMain) {
    std::vector<ShardMenuEntry> entries;
    for (const auto& record : g_ShardConnections) {
        ShardMenuEntry entry;
        entry.text = record->name;
        if (record->connection && record->connection == g_GameConnection) {
            SaveShardState();
            if (g_Player) record->drawnHeight = g_Player->m_DrawZ;
            entry.greyed = excludeMain;
        }
        if (!record->connection || !record->connection->loginConfirmed) {
            entry.text += " (connecting)";
            entry.greyed = true;
        }
        entries.push_back(std::move(entry));
    }
    if (!g_ShardMenuChooser) {
        // stand-in: the pop-up menu of the shard connections at the cursor
        return 0;
    }
    const int32_t choice = g_ShardMenuChooser(entries);
    // A greyed entry cannot be chosen; the choice names a record by its position + 1.
    if (choice < 1 || choice > static_cast<int32_t>(entries.size()) || entries[choice - 1].greyed) return 0;
    return choice;
}

void ChooseShardByMenu(int32_t choice) {
    if (choice == -1) choice = ShowShardMenu(true);
    if (choice > 0) SwitchToPosition(choice - 1);
}

void CloseShardByMenu() {
    const int32_t choice = ShowShardMenu(false);
    if (CShardConnectionRecord* record = RecordAt(choice - 1)) record->closeRequested = true;
}

void SaveShardState() {
    CShardConnectionRecord* record = FindConnectionRecordOf(g_GameConnection);
    if (!record || !g_Player) return;
    record->x = g_Player->m_X;
    record->y = g_Player->m_Y;
    record->z = g_Player->m_Z;
    record->direction = g_Player->m_Direction;
    record->viewRange = g_Player->m_UpdateRange;
    record->facet = g_CurrentFacet;
    record->season = g_Season;
    std::copy(std::begin(g_Player->m_WalkKeys), std::end(g_Player->m_WalkKeys), record->walkKeys);
}

void SwitchToShard(int32_t position) {
    CShardConnectionRecord* record = RecordAt(position);
    if (!record) return;
    ShowSystemMessage(0, 3, "Switching server!");
    if (auto* connection = dynamic_cast<CGameConnection*>(record->connection)) {
        if (g_GameConnection && g_GameConnection != connection && !IsConnectionListed(g_GameConnection))
            ScheduleConnectionDelete(g_GameConnection);
        g_GameConnection = connection;
    }
    g_PlayerSerial = static_cast<uint32_t>(record->playerSerial);
    if (g_Player) {
        g_Player->SetSerial(g_PlayerSerial);
        g_Player->m_UpdateRange = record->viewRange;
        std::copy(std::begin(record->walkKeys), std::end(record->walkKeys), g_Player->m_WalkKeys);
    }
    g_Season = record->season;
    SetCurrentFacet(record->facet);
    char speech[64];
    const int length =
        std::snprintf(speech, sizeof speech, "=tp (%d %d %d)", record->x, record->y, record->z);
    SendNarrowSpeech(speech, length, 0);
    std::string title = std::string(g_AccountName) + " (" + record->name + ")";
    if (title.size() > kShardTitleLimit) title.resize(kShardTitleLimit);
    SetWindowTitleText(title.c_str());
}

void ClearWorldForShardSwitch() {
    if (g_Player) {
        for (int layer = 0; layer < kPlayerLayerSlots; ++layer)
            if (CItem* item = g_Player->m_Layers[layer]) item->Destroy();
        g_Player->m_UpdateRange = kDefaultUpdateRange;
    }
    for (CStaticObject* object = g_TopLevelObjects.Head(); object;) {
        CStaticObject* next = object->m_LinkNext;
        if (object != g_Player) {
            // The pieces of a multi are top-level objects of their own and go in this walk.
            if (object->IsDynamic())
                if (CMultiComponents* multi = static_cast<CItem*>(object)->m_Multi)
                    multi->m_KeepComponents = 1;
            object->Destroy();
        }
        object = next;
    }
    ResetMapStreaming();
    ResetWalkQueue();
    ResetUpdateRange();
}

uint32_t GetMapFileMask() {
    return g_MapFileMask;
}
