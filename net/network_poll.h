// The open connections and the entry points through which the program talks
// to the servers: the game connection, the poll the main loop runs once per
// pass, deferred deletion and the keep-alive.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/shard_connections.h"
#include "net/transport/connection.h" // CConnection, g_SuppressDisconnect
#include "platform/window.h"

class CGameConnection;

extern CGameConnection* g_GameConnection;
// Connection objects the next poll deletes (never deleted inside their own callbacks).
extern std::vector<CConnection*> g_ConnectionsToDelete;
// Seconds clock value of the last keep-alive.
extern int32_t g_LastKeepAlive;
// Set once the client has switched from the login screens to the game view.
extern uint8_t g_GameViewActive;
// Set once the player is in the world (login confirmation, map bounds).
extern bool g_InWorld;
// The login server SelectLoginServer chose (IPv4, host order) and its port.
extern uint32_t g_ConnectAddress;
extern uint16_t g_ConnectPort;

// Queues a built message on the game connection, when there is one.
void SendGameMessage(std::span<const uint8_t> message);
bool IsGameConnectionOpen();
bool HasOpenGameConnection();
// Closes the game connection when it is open (no disconnect notification).
void CloseGameConnection();
void CreateGameConnection();
void EnsureGameConnection();
int ConnectGameSocket(uint32_t address, uint16_t port);
void SetGameServerFlag(bool value);
void SetGameMode(bool value);
// On the current record: connect to address:port in the next poll.
void SetPendingConnect(uint32_t address, uint16_t port);
void ScheduleConnectionDelete(CConnection* connection);
// True when a listed record holds the connection.
bool IsConnectionListed(const CConnection* connection);
// At exit: stops the pinger, deletes the scheduled connections, every record and the game
// connection.
void CloseAllConnections();
// Everything of the network back to its state at start: connections and records gone,
// the pinger stopped, the flags and the relay key cleared, and the receiving side told
// (OnNetworkReset: the login flags, the progress box and the dispatcher's state; tests,
// and a fresh login after a logout).
void ResetNetworkState();
// From the game tick with its seconds clock: message 0x73 after more than 60 s in the world
// or in game mode.
void SendKeepAlive(int32_t now);

// One network pass of the main loop: deferred deletes, pending connects, then
// every open connection flushed when writable and read when readable.
void PollConnections();
// The main loop's wait: every open connection's socket, for reading, and for
// writing while output is queued (or a connect is under way).
void CollectNetworkWaitFds(std::vector<platform::WaitFd>& out);
