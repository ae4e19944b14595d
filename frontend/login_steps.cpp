/*
 * Drives the login from the choice of a login server to the request to play or create a character.
 * SelectLoginServer leaves its choice in g_ConnectAddress and g_ConnectPort, which
 * ConnectLoginServer and ContinueConnectAttempts then connect to. The tries still open travel with
 * the connection in its attempts field, so a connect that fails later can go on where the first
 * loop stopped. ConnectGameServer then moves to the game server and queues the game login, and the
 * two character requests send a block from BuildClientInfoBlock. Each step that waits replaces the
 * progress box.
 */
#include "frontend/login_steps.h"

#include <cstdio>
#include <cstring>

#include "base/crt_random.h"
#include "base/memory.h"
#include "community/igr_sessions.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/server_config_files.h"
#include "graphics/pixel/unicode_text_style.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/window_title.h"
#include "settings/client_state.h"
#include "settings/login_servers.h"
#include "settings/settings_file.h"
#include "world/journal.h"

bool g_LoginActive = false;
bool g_GameLoginSent = false;
CreateCharacterRequest g_NewCharacter;
int32_t g_NewCharacterProfession = 0;

namespace {

constexpr const char* kCannotReachLogin =
    "Couldn't connect to Quellmoor.  Please try again in a few moments.";
constexpr const char* kCannotAttachGame =
    "The client could not attach to the game server. It must have been taken "
    "down, please wait a few minutes and try again.";
constexpr int32_t kRelayWithoutAddressText = 3000015;
constexpr size_t kBlockProfession = 14;

uint32_t PackAddress(int a, int b, int c, int d) {
    return (static_cast<uint32_t>(a & 255) << 24) | (static_cast<uint32_t>(b & 255) << 16) |
           (static_cast<uint32_t>(c & 255) << 8) | static_cast<uint32_t>(d & 255);
}

// The next login server of the main list, wrapping from the last to the first.
void AdvanceLoginServerIndex() {
    // With 3 servers the index goes from 2 to 0. The test also keeps an empty list from dividing
    // by zero.
    if (g_LoginServerCount > 0) g_LoginServerIndex = (g_LoginServerIndex + 1) % g_LoginServerCount;
}

// Every login server failed: the player is told, and the login is over.
void FailLoginServerConnect(CGameConnection& connection) {
    // The old progress box goes before the pointer takes the failure notice, so that the notice
    // can be deleted later like any progress box.
    DeleteLoginProgressGump();
    if (g_AcctLoginGump) g_AcctLoginGump->m_Visible = 0;
    g_LoginProgressGump = OpenNotice(kCannotReachLogin, g_AcctLoginGump, NoticeStyle{});
    g_LoginActive = false;
    // A connection with a record leaves through that record, which must not go on naming a closed
    // connection; only one without a record is closed directly. Callers must not use the
    // connection after this.
    if (const CShardConnectionRecord* record = FindConnectionRecordOf(&connection))
        RemoveConnectionRecord(record->id);
    else
        connection.Close();
}

void FailGameServerConnect() {
    DeleteLoginProgressGump();
    g_LoginProgressGump = OpenNotice(kCannotAttachGame, g_AcctLoginGump, NoticeStyle{});
    CloseGameConnection();
    g_LoginActive = false;
    // Clears the mark that ConnectGameServer sets once a game login is queued, so a new login
    // starts from a clean state.
    g_GameLoginSent = false;
}

// Queues the game login 0x91 on the connection; the password leaves no copy behind.
void QueueGameLogin(CConnection& connection) {
    uint8_t message[65];
    SendGameLogin(message, g_LoginSeed, g_AccountName, g_AccountPassword);
    connection.QueueMessage(message);
    WipeBytes(message, sizeof message);
}

} // namespace

uint32_t GetLocalAddressForMessages() {
    return 0;
}

// Chooses an address without connecting. A server address set in g_EditServerAddress wins over
// both lists; otherwise useBackup picks the list and its index. The mode flags it clears belong to
// the current g_GameConnection, not to a new connection the caller may be holding.
void SelectLoginServer(int32_t useBackup) {
    g_InWorld = false;
    EnsureGameConnection();
    if (g_GameConnection) g_GameConnection->gameMode = g_GameConnection->gameServer = false;
    if (g_EditServerAddress != 0) {
        g_ConnectAddress = g_EditServerAddress;
        g_ConnectPort = g_EditServerPort;
        return;
    }
    const int32_t index = useBackup ? g_BackupLoginServerIndex : g_LoginServerIndex;
    const int32_t count = useBackup ? g_BackupLoginServerCount : g_LoginServerCount;
    if (index < 0 || index >= count) {
        // No list entry: nothing is chosen, and the connect that follows fails.
        if (index < 0) g_SuppressDisconnect = true;
        g_ConnectAddress = 0;
        g_ConnectPort = 0;
        return;
    }
    const std::string& host = (useBackup ? g_BackupLoginServerHosts : g_LoginServerHosts)[index];
    // An entry without a host name carries a numeric address and port; a named one is resolved
    // again at each call.
    if (host.empty()) {
        g_ConnectAddress = (useBackup ? g_BackupLoginServerAddresses : g_LoginServerAddresses)[index];
        g_ConnectPort = (useBackup ? g_BackupLoginServerPorts : g_LoginServerPorts)[index];
        return;
    }
    // The zeros stand for any part the resolver does not fill in.
    int a = 0, b = 0, c = 0, d = 0, port = 0;
    ResolveHostPort(host, a, b, c, d, port);
    g_ConnectAddress = PackAddress(a, b, c, d);
    g_ConnectPort = static_cast<uint16_t>(port);
}

// Returns 1 when a connection is already open or a connect has started, and 0 when no server could
// be tried with success. A started connect can still fail later; ContinueConnectAttempts then uses
// up the tries that are left.
int ConnectLoginServer() {
    g_LoginActive = true;
    if (HasOpenGameConnection()) return 1;
    CrtSrandFromClock();
    g_LoginServerIndex = CrtRandBelow(g_LoginServerCount);

    auto* connection = new CGameConnection;
    // The random start, then every server once more in turn: the start is tried twice.
    connection->attempts = {ConnectAttempts::Kind::LoginServers, g_LoginServerCount, 0, 0};
    SelectLoginServer(0);
    bool started = connection->Connect(g_ConnectAddress, g_ConnectPort) != 0;
    // With 3 servers and a random start at 1 the order is 1, 2, 0, 1: one first try and three
    // more.
    while (!started && connection->attempts.left > 0) {
        --connection->attempts.left;
        AdvanceLoginServerIndex();
        SelectLoginServer(0);
        started = connection->RetryConnect(g_ConnectAddress, g_ConnectPort) != 0;
    }
    if (!started) {
        // Neither a record nor g_GameConnection holds the new object yet, so it can be deleted at
        // once.
        delete connection;
        return 0;
    }

    connection->isShard = connection->loginConfirmed = connection->gameMode = false;
    // The object it replaces is never used again; a record that still holds it lets
    // the poll's lost-connection path delete it.
    if (g_GameConnection && !IsConnectionListed(g_GameConnection)) ScheduleConnectionDelete(g_GameConnection);
    // Only a connection that has started gets a record and becomes g_GameConnection; the record's
    // id is kept as the current one, by which ConnectGameServer finds it again.
    auto record = std::make_unique<CShardConnectionRecord>();
    record->connection = connection;
    g_CurrentConnectionRecordId = AddConnectionRecord(std::move(record), true)->id;
    g_GameConnection = connection;
    return 1;
}

// Goes on after a connect that failed later. Login servers move to the next list entry at each
// try, while a game server is tried again at the address and port stored in attempts.
void ContinueConnectAttempts(CGameConnection& connection) {
    ConnectAttempts& attempts = connection.attempts;
    while (attempts.left > 0) {
        // The try is counted before it is made, so one that starts and fails later is not made
        // again without end.
        --attempts.left;
        uint32_t address = attempts.address;
        uint16_t port = attempts.port;
        if (attempts.kind == ConnectAttempts::Kind::LoginServers) {
            AdvanceLoginServerIndex();
            SelectLoginServer(0);
            address = g_ConnectAddress;
            port = g_ConnectPort;
        }
        if (connection.RetryConnect(address, port)) return;
    }
    // The kind is copied first, because attempts refers into the connection and is cleared here,
    // and the failure path may give the connection up.
    const ConnectAttempts::Kind kind = attempts.kind;
    attempts = {};
    if (kind == ConnectAttempts::Kind::LoginServers)
        FailLoginServerConnect(connection);
    else
        FailGameServerConnect();
}

void RequestAccountLogin(const char* account, const char* password, int32_t nextLoginKey) {
    ShowLoginProgress("Verifying Account... ", g_AcctLoginGump, NoticeStyle{});
    EnsureGameConnection();
    // Without a connection only the progress box appears and nothing is sent.
    if (g_GameConnection) SendAccountLoginMessage(*g_GameConnection, account, password, nextLoginKey);
}

// Takes one of four ways: no address ends in a notice, a further shard gets its own connection,
// the local address keeps the present connection, and any other address replaces it. The last two
// meet at the end, where the game login is queued.
void ConnectGameServer(uint32_t address, uint16_t port) {
    // The id is kept beside the pointer because the record is looked up again after the old
    // connection has been closed.
    const uint32_t recordId = g_CurrentConnectionRecordId;
    CShardConnectionRecord* record = FindConnectionRecord(recordId);
    if (address == 0) {
        DeleteLoginProgressGump();
        // Shown without a button; Enter closes it as it closes every notice.
        NoticeStyle style;
        style.buttonShown = false;
        g_LoginProgressGump = OpenLocalizedNotice(kRelayWithoutAddressText, g_AcctLoginGump, style);
        // The poll then finds the connection closed and treats it as lost.
        if (record && record->connection) record->connection->Close();
        return;
    }

    if (record && record->connection && record->connection->isShard) {
        // A further shard connection gets an object of its own for its game server.
        record->connection->Close();
        ScheduleConnectionDelete(record->connection);
        auto* connection = new CGameConnection;
        connection->gameServer = connection->isShard = connection->gameMode = true;
        // The record must name the new object before the connect, since the poll finds a failed
        // connection through its record.
        record->connection = connection;
        // A connect that fails shows as a lost connection at the next poll.
        connection->Connect(address, port);
        QueueGameLogin(*connection);
        char text[256];
        std::snprintf(text, sizeof text, "Logging into %s.", record->name.c_str());
        ShowSystemMessage(0, 3, text);
        return;
    }

    SetWindowTitleText("Connecting...");
    if (address != GetLocalIPv4Address()) {
        // Both flags are read before the close, as the connection made afterwards would not carry
        // them.
        const bool shard = g_GameConnection && g_GameConnection->isShard;
        const bool confirmed = g_GameConnection && g_GameConnection->loginConfirmed;
        CloseGameConnection();
        EnsureGameConnection();
        if (!g_GameConnection) return;
        g_GameConnection->isShard = shard;
        g_GameConnection->loginConfirmed = confirmed;
        SetGameServerFlag(true);
        // The first connect below is one of the allowed tries, so one fewer is left for repeats.
        // The address and port are stored for ContinueConnectAttempts.
        g_GameConnection->attempts = {ConnectAttempts::Kind::GameServer, kGameServerConnectTries - 1, address,
                                      port};
        bool started = ConnectGameSocket(address, port) != 0;
        while (!started && g_GameConnection->attempts.left > 0) {
            --g_GameConnection->attempts.left;
            started = g_GameConnection->RetryConnect(address, port) != 0;
        }
        if (!started) {
            // Cleared before the failure is shown, so that no try is left to be taken up again.
            g_GameConnection->attempts = {};
            FailGameServerConnect();
            return;
        }
        // The record may have gone with the old connection, so the earlier pointer is not used
        // here.
        if ((record = FindConnectionRecord(recordId))) record->connection = g_GameConnection;
        SetGameMode(true);
    }
    // With the local address the login connection carries on as the game connection.
    SetGameServerFlag(true);
    if (g_GameConnection) QueueGameLogin(*g_GameConnection);
    g_GameLoginSent = true;
    SetGameMode(true);
}

// Fills kLoginBlockSize bytes, which the caller must provide. Each call also raises the login
// counter and stores it in the settings, so it should run once per request.
void BuildClientInfoBlock(uint8_t* block, bool create) {
    ++g_ConfigClientLogin;
    char number[16];
    std::snprintf(number, sizeof number, "%d", g_ConfigClientLogin);
    WriteGlobalConfigKey(kKeyClientLogin, number);
    std::memset(block, 0, kLoginBlockSize);
    // The mask goes low byte first and the counter below high byte first: a mask of 0x0103 gives
    // 3, 1, and a counter of 300 gives 0, 0, 1, 44.
    block[5] = static_cast<uint8_t>(g_MapFileMask);
    block[6] = static_cast<uint8_t>(g_MapFileMask >> 8);
    block[9] = g_ServerConfigFiles.GetUploadBack() ? 1 : 0;
    const uint32_t counter = static_cast<uint32_t>(g_ConfigClientLogin);
    block[10] = static_cast<uint8_t>(counter >> 24);
    block[11] = static_cast<uint8_t>(counter >> 16);
    block[12] = static_cast<uint8_t>(counter >> 8);
    block[13] = static_cast<uint8_t>(counter);
    if (create) block[kBlockProfession] = static_cast<uint8_t>(g_NewCharacterProfession);
}

void RequestPlayCharacter(const char* name, const char*, int32_t slot) {
    ShowLoginProgress("Entering Dazezezid...", g_LoginGump, NoticeStyle{});
    uint8_t block[kLoginBlockSize];
    BuildClientInfoBlock(block, false);
    uint8_t message[73];
    SendPlayCharacter(message, name, block, static_cast<uint32_t>(slot), GetLocalAddressForMessages());
    SendBuiltMessage(message);
    // Resizing the window is allowed from here on, once the player is on the way into the world.
    g_ConfigAllowWindowResize = 1;
}

void RequestCreateCharacter() {
    // A large busy notice with its button hidden.
    ShowLoginProgress("Creating character... ", g_CityMapGump, NoticeStyle{true, false, false, true});
    SetTextStyle(0);
    // Must come before the block is built, which copies this flag into byte 9.
    g_ServerConfigFiles.SetUploadBack(true);
    uint8_t block[kLoginBlockSize];
    BuildClientInfoBlock(block, true);
    // A copy is filled in, so that g_NewCharacter does not keep a pointer to the local block after
    // the return.
    CreateCharacterRequest request = g_NewCharacter;
    request.name = g_CharacterName;
    request.loginBlock = block;
    request.localAddress = GetLocalAddressForMessages();
    uint8_t message[104];
    SendCreateCharacter(message, request);
    SendBuiltMessage(message);
}
