/*
 * Keeps one world in step with whichever listed connection is the main one. A name or a menu
 * choice picks a record, SwitchToPosition empties the world, and SwitchToShard installs the
 * record's connection and puts its saved player state back. ShowShardMenu saves the current
 * player's state when it lists the main record. Menu choices are list positions plus 1, so 0 can
 * mean that nothing was chosen.
 */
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
#include "windows/shard_menu_func.h"
#include "world/facets.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/login_world.h"
#include "world/object_updates.h"
#include "world/outgoing_speech.h"
#include "world/player.h"
#include "world/seasons.h"

namespace {

ShardMenuChooser g_ShardMenuChooser;

// Must not exceed the length of m_Layers, which the clearing loop indexes up to this bound.
constexpr int kPlayerLayerSlots = 26;
constexpr size_t kShardTitleLimit = 63;

// Makes the record at this list position the main connection, unless it already is.
void SwitchToPosition(int32_t position) {
    // Callers pass -1 when the menu gave no immediate choice, so GetConnectionRecordAt has to
    // answer null for it.
    const CShardConnectionRecord* record = GetConnectionRecordAt(position);
    if (!record || !record->connection || record->connection == g_GameConnection) return;
    // Clearing comes first because it resets m_UpdateRange to the default; done after
    // SwitchToShard it would overwrite the view range taken from the record.
    ClearWorldForShardSwitch();
    SwitchToShard(position);
}

void SwitchToChoice(int32_t choice) {
    if (choice > 0) SwitchToPosition(choice - 1);
}

void MarkForClosing(int32_t choice) {
    if (CShardConnectionRecord* record = GetConnectionRecordAt(choice - 1)) record->closeRequested = true;
}

bool IsMainRecord(const CShardConnectionRecord& record) {
    return record.connection && record.connection == g_GameConnection;
}

bool IsLoggedIn(const CShardConnectionRecord& record) {
    return record.connection && record.connection->loginConfirmed;
}

// Used twice for a menu entry: to grey it when the menu is built and to check it again when a
// later choice arrives.
bool IsChoosable(const CShardConnectionRecord& record, bool excludeMain) {
    return IsLoggedIn(record) && !(excludeMain && IsMainRecord(record));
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
        // The pop-up menu returns 0, so position -1 switches nothing now and SwitchToChoice acts
        // later. An immediate choice of 2 switches to position 1.
        SwitchToPosition(open ? GetConnectionRecordPosition(record->id)
                              : ShowShardMenu(true, SwitchToChoice) - 1);
        return;
    }

    auto record = std::make_unique<CShardConnectionRecord>();
    record->hasName = true;
    record->name.assign(name);
    // Until a real serial is stored, a switch to this record would give the player serial
    // 0xFFFFFFFF.
    record->playerSerial = -1;
    auto* connection = new CGameConnection;
    connection->isShard = true;
    // While loginConfirmed is false the record is listed as connecting and cannot be chosen.
    connection->loginConfirmed = connection->gameMode = false;
    record->connection = connection;
    record->switchRequest = switchRequest;
    // A failed connect shows as a lost connection at the next poll.
    connection->Connect(g_ConnectAddress, g_ConnectPort);
    // The list owns the record from here on; only the local connection pointer may still be used.
    AddConnectionRecord(std::move(record), true);
    SendAccountLoginMessage(*connection, g_AccountName, g_AccountPassword, g_ConfigNextLoginKey);
}

void OpenShardConnectionByName(std::string_view name) {
    OpenShardConnection(name, -1);
}

int32_t ShowShardMenu(bool excludeMain, ShardMenuAction later) {
    std::vector<ShardMenuEntry> entries;
    for (const auto& record : g_ShardConnections) {
        ShardMenuEntry entry;
        entry.text = record->name;
        entry.recordId = record->id;
        if (IsMainRecord(*record)) {
            // Storing the state here means an immediate choice switches away with a fresh copy in
            // the old record.
            SaveShardState();
            if (g_Player) record->drawnHeight = g_Player->m_DrawZ;
        }
        if (!IsLoggedIn(*record)) entry.text += " (connecting)";
        entry.greyed = !IsChoosable(*record, excludeMain);
        entries.push_back(std::move(entry));
    }
    if (!g_ShardMenuChooser) {
        // The player chooses later; by then records may have come, gone or logged in, so the
        // choice names its record by id and is checked again.
        OpenShardMenu(entries, [excludeMain, later = std::move(later)](uint32_t recordId) {
            const CShardConnectionRecord* record = FindConnectionRecord(recordId);
            if (!record || !IsChoosable(*record, excludeMain) || !later) return;
            // The position is looked up now, since it may have moved: a record now at position 2
            // gives choice 3.
            later(GetConnectionRecordPosition(recordId) + 1);
        });
        return 0;
    }
    const int32_t choice = g_ShardMenuChooser(entries);
    // A greyed entry cannot be chosen; the choice names a record by its position + 1.
    if (choice < 1 || choice > static_cast<int32_t>(entries.size()) || entries[choice - 1].greyed) return 0;
    return choice;
}

void ChooseShardByMenu(int32_t choice) {
    if (choice == -1) choice = ShowShardMenu(true, SwitchToChoice);
    if (choice > 0) SwitchToPosition(choice - 1);
}

void CloseShardByMenu() {
    // The main record can be chosen here too, unlike in the menus for switching.
    MarkForClosing(ShowShardMenu(false, MarkForClosing));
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
    // SwitchToShard copies the keys back the other way, so both arrays need the same length.
    std::copy(std::begin(g_Player->m_WalkKeys), std::end(g_Player->m_WalkKeys), record->walkKeys);
}

void SwitchToShard(int32_t position) {
    CShardConnectionRecord* record = GetConnectionRecordAt(position);
    if (!record) return;
    ShowSystemMessage(0, 3, "Switching server!");
    // If the cast gives null, the main connection stays as it is, but the player state below is
    // still taken from the record.
    if (auto* connection = dynamic_cast<CGameConnection*>(record->connection)) {
        // Must run before g_GameConnection is overwritten. An old connection that still has a
        // record is kept, so the player can switch back to it.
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
    // Three numbers of at most 11 characters make 41 with the fixed text, so nothing is cut and
    // length matches the text sent.
    char speech[64];
    const int length =
        std::snprintf(speech, sizeof speech, "=tp (%d %d %d)", record->x, record->y, record->z);
    SendNarrowSpeech(speech, length, 0);
    std::string title = std::string(g_AccountName) + " (" + record->name + ")";
    if (title.size() > kShardTitleLimit) title.resize(kShardTitleLimit);
    SetWindowTitleText(title.c_str());
}

void ClearWorldForShardSwitch() {
    // A target request of the shard left behind is no question of the next one.
    ForgetTargetRequest();
    if (g_Player) {
        // The player object outlives the switch, so the items in its layers are destroyed one by
        // one here.
        for (int layer = 0; layer < kPlayerLayerSlots; ++layer)
            if (CItem* item = g_Player->m_Layers[layer]) item->Destroy();
        g_Player->m_UpdateRange = kDefaultUpdateRange;
    }
    DestroyWorldObjectsButPlayer();
    ResetMapStreaming();
    ResetWalkQueue();
    ResetUpdateRange();
}
