// The connection to the login or game server: the transport's connection whose
// whole messages go to the dispatcher and whose loss removes its record.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/transport/connection.h"

class CGameConnection : public CConnection {
public:
    void OnDisconnect(std::string_view reason) override;
    void Dispatch(uint8_t* message) override;
};
