#include "frontend/game_view.h"

#include <cstdint>
#include <vector>

#include "base/cliloc.h"
#include "base/strings.h"
#include "base/tick.h"
#include "community/gm_service.h"
#include "community/igr_sessions.h"
#include "community/messenger.h"
#include "community/party.h"
#include "frontend/login_screens.h"
#include "frontend/login_steps.h"
#include "frontend/main_menu.h"
#include "frontend/server_config_files.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump_list.h"
#include "gump/yes_no_box.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/window_title.h"
#include "platform/window.h"
#include "settings/client_state.h"
#include "windows/desktop_layout.h"
#include "windows/game_area.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/player.h"

namespace {

// The text of the notice that stands while the server stores the settings.
constexpr int32_t kSavingSettingsText = 1043327;

// The two-phase quit and logout wait only where the server can answer: in the world, on
// an open connection, with the server keeping the settings.
bool WaitsForLogoutAnswer() {
    return g_ServerConfigFiles.UsesServerFiles() && g_GameViewActive && IsGameConnectionOpen();
}

// The first phase: the changed settings files go at once (their loaders are not run), the
// server is asked to log out, and a notice without buttons stands in the emptied view
// until its answer comes.
void RequestServerLogout(uintptr_t token) {
    g_ServerConfigFiles.CheckForChanges(true);
    g_ServerConfigFiles.m_LogoutPending = true;
    g_ServerConfigFiles.m_LogoutRequestTick = g_TickSource();
    g_QuitArgument = token;
    uint8_t message[2];
    if (SendLogoutRequest(message)) SendBuiltMessage(message);
    CloseGameGumps();
    const CWideString text = GetLocalizedString(kSavingSettingsText);
    new CIGRSaveGump(text.GetText() ? text.GetText() : u"", nullptr);
}

// The second phase: the answer came; the settings are the server's business no longer.
void FinishServerLogout() {
    g_ServerConfigFiles.m_LogoutPending = false;
    g_QuitArgument = 0;
    g_ServerConfigFiles.SetUseServerFiles(false);
}

// Says goodbye (0x01) on every shard connection, closes it and forgets its record. The
// goodbye is pushed out before the close, or it would die in the send queue.
void CloseShardConnections() {
    uint8_t goodbye[5];
    SendDisconnect(goodbye);
    const auto sayGoodbyeAndClose = [&goodbye](CConnection* connection) {
        if (!connection->IsOpen()) return;
        // A connect still under way has no server to say goodbye to.
        if (!connection->IsConnecting()) {
            connection->QueueMessage(goodbye);
            connection->FlushAll();
        }
        connection->Close();
    };
    std::vector<uint32_t> ids;
    for (const auto& record : g_ShardConnections)
        ids.push_back(record->id);
    for (uint32_t id : ids) {
        CShardConnectionRecord* record = FindConnectionRecord(id);
        if (!record) continue;
        if (CConnection* connection = record->connection) {
            sayGoodbyeAndClose(connection);
            if (connection == g_GameConnection) g_GameConnection = nullptr;
        }
        // Scheduled for deletion, never deleted here: a handler of this very connection
        // may be the caller.
        RemoveConnectionRecord(id);
    }
    g_CurrentConnectionRecordId = 0;
    // A game connection that no record holds goes the same way.
    if (g_GameConnection) {
        sayGoodbyeAndClose(g_GameConnection);
        ScheduleConnectionDelete(g_GameConnection);
        g_GameConnection = nullptr;
    }
}

} // namespace

void ExitClient() {
    StopIGRSessionsAndWait();
    // The shell ends the program once this button's handling is over: the exit handlers run
    // and the threads are joined, with nothing of the caller's left half done.
    platform::PostQuit(0);
}

void QuitGame(uintptr_t token) {
    // A zero token would make the answer log out instead of quitting.
    if (token == 0) token = kQuitFromWindow;
    StopIGRSessions();
    if (g_ServerConfigFiles.m_LogoutPending) {
        // The answer, or the wait given up: the desktop was saved before the windows closed,
        // not again now.
        FinishServerLogout();
        g_GameViewActive = 0;
        g_AccountName[0] = 0;
    } else if (!g_ServerConfigFiles.UsesServerFiles()) {
        SaveDesktop();
    } else {
        if (WaitsForLogoutAnswer()) {
            SaveDesktop();
            RequestServerLogout(token);
            return;
        }
        g_AccountName[0] = 0;
    }
    ResetWorldForLogout();
    StopIGRSessions();
    CloseGameGumps();
    StopIGRSessionsAndWait();
    platform::PostQuit(0);
}

void FinishLeavingGame() {
    if (g_QuitArgument)
        QuitGame(g_QuitArgument);
    else
        LogoutToMainMenu();
}

void CheckLogoutAnswerWait() {
    if (!g_ServerConfigFiles.m_LogoutPending) return;
    if (TickDifference(g_TickSource(), g_ServerConfigFiles.m_LogoutRequestTick) < kLogoutAnswerWaitMs) return;
    // The server keeps the player waiting too long. A server that stays connected and never
    // answers would otherwise hold the player for good before a notice without buttons, with
    // no way back to the start screen; the settings went before the request, so the rest can
    // be done alone.
    FinishLeavingGame();
}

void LogoutToMainMenu() {
    // The layout is not saved here: the quit question saved it before it asked, and the other
    // ways in (a lost connection, a notice's OK, the server's own logout) save none.
    if (g_ServerConfigFiles.m_LogoutPending) {
        FinishServerLogout();
        g_AccountName[0] = 0;
    } else if (g_ServerConfigFiles.UsesServerFiles()) {
        if (WaitsForLogoutAnswer()) {
            RequestServerLogout(0);
            return;
        }
        g_AccountName[0] = 0;
    }
    StopIGRSessions();

    CloseShardConnections();
    EnsureGameConnection();

    g_GameViewActive = 0;
    g_LoginActive = false;
    // The keep-alive is for a player in the world.
    g_InWorld = false;
    if (g_Player) {
        g_Player->m_LastStrength = -1;
        g_Player->m_LastDexterity = -1;
        g_Player->m_LastIntelligence = -1;
    }
    ShowPointerGump(0, 0, 0);
    g_GameLoginSent = false;

    EnsureGameConnection();
    ResetWorldForLogout();
    StopIGRSessions();
    CloseGameGumps();
    ClearGenericGumpPositions();
    if (g_GameAreaGump) g_GameAreaGump->m_Visible = 0;
    SetWindowTitleText(nullptr);

    g_ShardName[0] = 0;
    g_CharacterName[0] = 0;

    delete g_GMSSock;
    g_GMSSock = nullptr;
    ClearMailStore();
    ClearMailAddresses();
    g_GMSSock = new CGMSSock;
    g_MessengerAccountNumber = -1;

    if (!g_FullScreenActive) platform::SetWindowClientSize(640, 480);
    ClearBackBuffer();

    // A start screen of the failed login road went with the other windows.
    DeleteScreen(g_MainMenuGump);
    g_MainMenuGump = new CMainMenuGump;
    CGump::Attach(g_MainMenuGump, nullptr, 0);

    g_PartyList.Clear();
}

void AcceptQuitConfirmation() {
    LogoutToMainMenu();
}
