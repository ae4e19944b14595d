#include "world/shard_switching.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/window_title.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "world/facets.h"
#include "world/journal.h"
#include "world/login_world.h"
#include "world/object_updates.h"
#include "world/outgoing_speech.h"
#include "world/player.h"
#include "world/seasons.h"

namespace {

ShardMenuChooser g_ShardMenuChooser;

constexpr int kPlayerLayerSlots = 26;
constexpr size_t kShardTitleLimit = 63;

// Makes the record at this list position the main connection, unless it already is.
void SwitchToPosition(int32_t position) {
    const CShardConnectionRecord* record = GetConnectionRecordAt(position);
    if (!record || !record->connection || record->connection == g_GameConnection) return;
    ClearWorldForShardSwitch();
    SwitchToShard(position);
}

} // namespace

void SetShardMenuChooser(ShardMenuChooser chooser) {
    g_ShardMenuChooser = std::move(chooser);
}

void OpenShardConnection(std::string_view name, int32_t switchRequest) {
    if (CShardConnectionRecord* record = FindConnectionRecordByName(name)) {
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
    if (CShardConnectionRecord* record = GetConnectionRecordAt(choice - 1)) record->closeRequested = true;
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
    CShardConnectionRecord* record = GetConnectionRecordAt(position);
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
    DestroyWorldObjectsButPlayer();
    ResetMapStreaming();
    ResetWalkQueue();
    ResetUpdateRange();
}
