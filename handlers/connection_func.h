// What the connections (net/) tell the receiving side. Declarations only: the bodies are in
// handlers/dispatcher.cpp, so that the send side never includes a handler.
#pragma once

#include <cstdint>
#include <string_view>

class CGameConnection;

// The Dispatch operation of a game connection: one whole message, id first.
void DispatchServerMessage(CGameConnection& connection, uint8_t* message);
// The OnDisconnect operation of a game connection.
void OnConnectionLost(CGameConnection& connection, std::string_view reason);
// A connect failed before anything was sent: the next try of the login step, or its failure.
void OnGameConnectFailed(CGameConnection& connection);
// The poll found a record's connect to the game server due (that record current).
void OnGameServerConnectDue(uint32_t address, uint16_t port);
// The network started over (ResetNetworkState): the receiving side and the login road with it.
void OnNetworkReset();
