#include "net/game_connection.h"

#include "net/dispatcher.h"
#include "net/login_steps.h"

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
