#include "net/game_connection.h"

#include "net/dispatcher.h"

void CGameConnection::OnDisconnect(std::string_view reason) {
    OnConnectionLost(*this, reason);
}

void CGameConnection::Dispatch(uint8_t* message) {
    DispatchServerMessage(*this, message);
}
