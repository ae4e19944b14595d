#include "net/game_connection.h"

#include "frontend/login_steps.h"
#include "handlers/dispatcher.h"

void CGameConnection::OnDisconnect(std::string_view reason) {
    OnConnectionLost(*this, reason);
}

void CGameConnection::Dispatch(uint8_t* message) {
    DispatchServerMessage(*this, message);
}

void CGameConnection::OnConnectFailed() {
    if (attempts.kind == ConnectAttempts::Kind::None) {
        CConnection::OnConnectFailed();
        return;
    }
    ContinueConnectAttempts(*this);
}
