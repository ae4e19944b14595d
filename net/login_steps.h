// The login and game-server connection steps.
#pragma once

#include <cstdint>

// Connects the game connection to a game server (run by the poll for a record
// with a pending connect).
void ConnectGameServer(uint32_t address, uint16_t port);
