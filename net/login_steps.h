// The login and game-server connection steps.
#pragma once

#include <cstdint>

// Connects the game connection to a game server (run by the poll for a record
// with a pending connect).
void ConnectGameServer(uint32_t address, uint16_t port);

// The switch from the front end to the game view: sets g_GameViewActive.
void EnterGameView();
// Called on a facet change: forgets the statics and the streamed terrain.
void ResetWorldForFacetChange();
