// Connections to the login and game servers.
#pragma once

#include <cstdint>

#include <vector>

#include "platform/window.h"

class CGameConnection;
extern CGameConnection* g_GameConnection;
// Starts and ends socket use for the process.
class CWinsockHolder {
public:
    CWinsockHolder() = default;
    ~CWinsockHolder() = default;
};
void CreateGameConnection();
void CloseAllConnections();
void PollConnections();
// Appends every open socket for the main loop's wait.
void CollectNetworkWaitFds(std::vector<platform::WaitFd>& out);
extern uint8_t g_GameViewActive;
// While set, a socket that closes raises no disconnect handling (set when the
// main window is destroyed).
extern uint8_t g_SuppressDisconnect;
