// The dispatcher of incoming messages and the handling of a lost connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "handlers/connection_func.h" // DispatchServerMessage, OnConnectionLost

class CGameConnection;

// Id of the last message that passed the background filter; -1 before any.
extern int32_t g_LastMessageId;
// Counts the passes of a lost main connection while a login is active; the game
// connection is closed again every 13th.
extern int32_t g_ConnectionLostCountdown;

// A handler takes one whole message, id first, its length word in host order.
using ServerMessageHandler = void (*)(const uint8_t* message);
// The handler of an id, or null for an id the client ignores.
ServerMessageHandler GetServerMessageHandler(uint8_t id);
// True for the ids a background shard connection in game mode still acts on.
bool IsKeptOnBackgroundConnection(uint8_t id);

// Sees every message that passes the filter, before its handler (tests record with it).
using ServerMessageObserver = std::function<void(CGameConnection& connection, const uint8_t* message)>;
void SetServerMessageObserver(ServerMessageObserver observer);
