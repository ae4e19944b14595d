#include "handlers/dispatcher.h"

#include <algorithm>
#include <array>

#include "frontend/game_view.h"
#include "frontend/login_notices.h"
#include "frontend/login_steps.h"
#include "frontend/server_config_files.h"
#include "graphics/world_frame.h"
#include "gump/gump_list.h"
#include "handlers/chat_messages.h"
#include "handlers/general_info.h"
#include "handlers/gm_queue_messages.h"
#include "handlers/handlers_container.h"
#include "handlers/handlers_effects.h"
#include "handlers/handlers_game.h"
#include "handlers/handlers_house.h"
#include "handlers/handlers_patches.h"
#include "handlers/handlers_player.h"
#include "handlers/handlers_speech.h"
#include "handlers/handlers_status.h"
#include "handlers/handlers_target.h"
#include "handlers/handlers_windows.h"
#include "handlers/handlers_world.h"
#include "handlers/login_messages.h"
#include "handlers/mahjong_messages.h"
#include "handlers/property_messages.h"
#include "handlers/server_config_messages.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transfer_log.h"
#include "platform/timer.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/shard_switching.h"

int32_t g_LastMessageId = -1;
int32_t g_ConnectionLostCountdown = 0;

namespace {

ServerMessageObserver g_ServerMessageObserver;

constexpr uint8_t kPauseMessageId = 0x33;
constexpr int32_t kConnectionLostRepeat = 13;
constexpr uint32_t kConnectionLostPauseMs = 76;

// What a background shard connection in game mode still acts on.
constexpr std::array<uint8_t, 12> kBackgroundKeptIds = {0x0E, 0x1B, 0x33, 0x35, 0x73, 0x8C,
                                                        0xA9, 0xBD, 0xBE, 0xBF, 0xC3, 0xCB};

// Message 0xCD: dispatched, and nothing happens.
void HandleNothing(const uint8_t*) {}

struct HandlerRow {
    uint8_t id;
    ServerMessageHandler handler;
};

// Every id with a handler. A message of an id not listed (mostly ids the client sends, not
// the server) is counted and dropped; the pause 0x33 the dispatcher takes itself.
constexpr HandlerRow kHandlerRows[] = {
    {0x0B, HandleDamage},
    {0x11, HandleStatus},
    {0x15, HandleFollowStatus},
    {0x16, HandleMobileStatusFlagsReplace},
    {0x17, HandleMobileStatusFlags},
    {0x1A, HandleWorldItem},
    {0x1C, HandleAsciiSpeech},
    {0x1D, HandleDeleteObject},
    {0x1B, HandleLoginConfirm},
    {0x20, HandlePlayerUpdate},
    {0x21, HandleMoveReject},
    {0x22, HandleMoveAck},
    {0x23, HandleDragEffect},
    {0x24, HandleOpenContainer},
    {0x25, HandleContainerItem},
    {0x27, HandlePickUpRefused},
    {0x28, HandleDropClear},
    {0x29, HandleDropAck},
    {0x2E, HandleEquipItem},
    {0x39, HandleGroupText},
    {0x3C, HandleContainerContents},
    {0x90, HandleMapDisplay},
    {0x2C, HandleDeathStatus},
    {0x2D, HandleMobileAttributes},
    {0x2F, HandleCombatSwing},
    {0x30, HandleAttackTarget},
    {0x31, HandleSerialFlagList},
    {0x38, HandlePathfind},
    {0x3A, HandleSkills},
    {0x3B, HandleShopClose},
    {0x3E, HandleIgnoredNineDwords},
    {0x3F, HandleStaticsBlockPatch},
    {0x40, HandleMapBlockPatch},
    {0x41, HandleTiledataPatch},
    {0x42, HandleArtPatch},
    {0x43, HandleUnusedPatchBlock},
    {0x44, HandleDiscardedBlock},
    {0x45, HandleIgnoredDword},
    {0x4E, HandlePersonalLight},
    {0x4F, HandleOverallLight},
    {0x53, HandleLoginError},
    {0x54, HandlePlaySound},
    {0x55, HandleLoginComplete},
    {0x56, HandleMapPin},
    {0x57, HandleDiscardedRecord},
    {0x5B, HandleGameTime},
    {0x65, HandleWeather},
    {0x66, HandleBookPages},
    {0x69, HandleIgnoredTwoBytes},
    {0x6A, HandleIgnoredTwoBytes},
    {0x6C, HandleTargetCursor},
    {0x6D, HandlePlayMusic},
    {0x6E, HandleMobileAnimation},
    {0x6F, HandleSecureTrade},
    {0x70, HandleGraphicEffect},
    {0x71, HandleBulletinBoard},
    {0x72, HandleWarMode},
    {0x73, HandlePingReply},
    {0x74, HandleShopBuyList},
    {0x76, HandleMapBounds},
    {0x77, HandleMobileMoving},
    {0x78, HandleMobileIncoming},
    {0x7B, HandleEffectSequence},
    {0x7C, HandlePickerMenu},
    {0x81, HandleLoginCharacterList},
    {0x82, HandleLoginRefused},
    {0x85, HandleDeleteRefused},
    {0x86, HandleCharacterListUpdate},
    {0x88, HandleOpenPaperdoll},
    {0x89, HandleCorpseEquipment},
    {0x8B, HandleObjectTextGump},
    {0x8C, HandleRelayToGameServer},
    {0x92, HandleMultiPatch},
    {0x93, HandleBookOpen},
    {0x94, HandleSkillsPatch},
    {0x95, HandleDyeWindow},
    {0x97, HandleMovePlayer},
    {0x98, HandleMobileName},
    {0x99, HandleMultiPlacement},
    {0x9A, HandleAsciiPrompt},
    {0x9E, HandleShopSellList},
    {0xA1, HandleHitsUpdate},
    {0xA2, HandleManaUpdate},
    {0xA3, HandleStaminaUpdate},
    {0xA5, HandleOpenWebPage},
    {0xA6, HandleTipWindow},
    {0xA8, HandleServerList},
    {0xA9, HandleCharacterList},
    {0xAA, HandleCombatOpponent},
    {0xAB, HandleTextEntryDialog},
    {0xAE, HandleUnicodeSpeech},
    {0xAF, HandleDeathAnimation},
    {0xB0, HandleServerGump},
    {0xB2, HandleChatEvent},
    {0xB3, HandleChatText},
    {0xB4, HandleMultiTargetComponents},
    {0xB5, HandlePingReply},
    {0xB7, HandleHelpText},
    {0xB8, HandleCharacterProfile},
    {0xB9, HandleFeatureFlags},
    {0xBA, HandleQuestArrow},
    {0xBB, HandleIgnoredIdPair},
    {0xBC, HandleSeasonChange},
    {0xBD, HandleClientVersionRequest},
    {0xBE, HandleAssistVersionRequest},
    {0xBF, HandleGeneralInfo},
    {0xC0, HandleHuedEffect},
    {0xC1, HandleLocalizedMessage},
    {0xC2, HandleUnicodePrompt},
    {0xC3, HandleGlobalQueueCall},
    {0xC4, HandleObjectMark},
    {0xC6, HandleSetMapCheckFlag},
    {0xC7, HandleParticleEffect},
    {0xC8, HandleUpdateRange},
    {0xC9, HandleIgnoredByteAndDword},
    {0xCA, HandleIgnoredByteAndDword},
    {0xCB, HandleGlobalQueueCount},
    {0xCC, HandleLocalizedMessageAffix},
    {0xCD, HandleNothing},
    {0xD2, HandleMobileMovingExtended},
    {0xD3, HandleMobileIncomingExtended},
    {0xCE, HandleIgrSession},
    {0xD0, HandleServerConfigFile},
    {0xD1, HandleLogoutConfirm},
    {0xD4, HandleBookOpenUnicode},
    {0xD6, HandlePropertyList},
    {0xD8, HandleHouseDesign},
    {0xDA, HandleMahjong},
    {0xDB, HandleTransferLog},
    {0xDC, HandlePropertyRevision},
};

constexpr std::array<ServerMessageHandler, 256> MakeHandlerTable() {
    std::array<ServerMessageHandler, 256> table{};
    for (const HandlerRow& row : kHandlerRows)
        table[row.id] = row.handler;
    return table;
}

constexpr std::array<ServerMessageHandler, 256> kHandlers = MakeHandlerTable();

} // namespace

ServerMessageHandler GetServerMessageHandler(uint8_t id) {
    return kHandlers[id];
}

bool IsKeptOnBackgroundConnection(uint8_t id) {
    return std::find(kBackgroundKeptIds.begin(), kBackgroundKeptIds.end(), id) != kBackgroundKeptIds.end();
}

void SetServerMessageObserver(ServerMessageObserver observer) {
    g_ServerMessageObserver = std::move(observer);
}

void DispatchServerMessage(CGameConnection& connection, uint8_t* message) {
    const CShardConnectionRecord* record = FindConnectionRecordOf(&connection);
    g_CurrentConnectionRecordId = record ? record->id : 0;
    const uint8_t id = message[0];
    if (&connection != g_GameConnection && connection.gameMode && !IsKeptOnBackgroundConnection(id)) return;
    connection.CountReceivedMessage(message);
    if (g_ServerMessageObserver) g_ServerMessageObserver(connection, message);
    if (id == kPauseMessageId) {
        if (message[1] != 0) connection.paused = true;
    } else if (const ServerMessageHandler handler = kHandlers[id]) {
        // No message reaches an object or a window that waits for its end: what the tick, an
        // input action or the message before ended (a trade's boxes) goes first, so that a serial
        // the server names again finds the new object, not the one on its way out.
        RunDeferredGumpDeletes();
        handler(message);
        // What the message ended leaves the world before anything else sees it.
        RunDeferredGumpDeletes();
    }
    g_LastMessageId = id;
}

void OnConnectionLost(CGameConnection& connection, std::string_view) {
    // A quit or logout that waits for the server's answer will hear nothing more: it
    // completes now.
    if (&connection == g_GameConnection && g_ServerConfigFiles.m_LogoutPending) {
        FinishLeavingGame();
        return;
    }
    // A target request of the lost server is answered to nobody: a click on the world that
    // stays behind the notice must not send it anywhere.
    if (&connection == g_GameConnection) ForgetTargetRequest();
    // The lost connection's own record: the current one may belong to another
    // connection when the loss shows outside its own poll.
    if (const CShardConnectionRecord* record = FindConnectionRecordOf(&connection)) {
        RemoveConnectionRecord(record->id);
        if (&connection != g_GameConnection) return; // a background shard goes quietly
        if (!g_ShardConnections.empty()) {
            ClearWorldForShardSwitch();
            SwitchToShard(0);
            return;
        }
    }
    if (!g_LoginActive) return;
    if (!g_LoginProgressGump) {
        DeleteDragGump();
        // In the world its OK leads to a fresh start screen: the world behind it is gone,
        // and nothing else would ever move again.
        NoticeStyle style;
        style.logOutOnClose = g_GameViewActive != 0;
        g_LoginProgressGump = OpenNotice("Connection lost", nullptr, style);
    }
    if (--g_ConnectionLostCountdown <= 0) {
        g_ConnectionLostCountdown = kConnectionLostRepeat;
        if (!g_GameViewActive) CloseGameConnection();
    }
    DrawWorldFrame();
    platform::SleepMs(kConnectionLostPauseMs);
}

void OnGameConnectFailed(CGameConnection& connection) {
    ContinueConnectAttempts(connection);
}

void OnGameServerConnectDue(uint32_t address, uint16_t port) {
    ConnectGameServer(address, port);
}

void OnNetworkReset() {
    DeleteLoginProgressGump();
    g_LoginActive = g_GameLoginSent = false;
    g_LastMessageId = -1;
    g_ConnectionLostCountdown = 0;
    g_ServerConfigFiles.Reset();
}
