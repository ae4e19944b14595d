// The connection to the login or game server: the transport's connection whose
// whole messages go to the dispatcher and whose loss removes its record.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/transport/connection.h"

// What a connect that fails before anything was sent tries next.
struct ConnectAttempts {
    enum class Kind : uint8_t {
        None,         // a failed connect is a lost connection
        LoginServers, // the next login server of the list, in turn
        GameServer,   // the same game server again
    };
    Kind kind = Kind::None;
    int32_t left = 0; // tries still to make
    uint32_t address = 0;
    uint16_t port = 0;
};

class CGameConnection : public CConnection {
public:
    void OnDisconnect(std::string_view reason) override;
    void Dispatch(uint8_t* message) override;
    void OnConnectFailed() override;

    ConnectAttempts attempts;
};

// Queues the account login (the internet-game-room form in that mode) on a connection and wipes the password
// from the buffer.
void SendAccountLoginMessage(CGameConnection& connection, const char* account, const char* password,
                             int32_t nextLoginKey);
