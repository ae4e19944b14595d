/*
 * Passes the transport's connection events on to the game's handlers, and queues the account
 * login.
 */
#include "net/game_connection.h"

#include "base/memory.h"
#include "handlers/connection_func.h"
#include "net/message_builders.h"
#include "settings/client_state.h"

void CGameConnection::OnDisconnect(std::string_view reason) {
    OnConnectionLost(*this, reason);
}

void CGameConnection::Dispatch(uint8_t* message) {
    DispatchServerMessage(*this, message);
}

// Kind None leaves the failure to the base class; LoginServers and GameServer go to
// OnGameConnectFailed.
void CGameConnection::OnConnectFailed() {
    if (attempts.kind == ConnectAttempts::Kind::None) {
        CConnection::OnConnectFailed();
        return;
    }
    OnGameConnectFailed(*this);
}

void SendAccountLoginMessage(CGameConnection& connection, const char* account, const char* password,
                             int32_t nextLoginKey) {
    // The buffer serves both forms; the longer one ends with a 16-byte id field the other lacks.
    uint8_t message[78];
    if (IsIGRMode())
        SendIgrAccountLogin(message, account, password, static_cast<uint8_t>(nextLoginKey), GetIGRId());
    else
        SendAccountLogin(message, account, password, static_cast<uint8_t>(nextLoginKey));
    connection.QueueMessage(message);
    WipeBytes(message, sizeof message);
}
