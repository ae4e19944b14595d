/*
 * Defines the shared connection globals, starting with no connection and both flags clear.
 */
#include "net/connection.h"

CGameConnection* g_GameConnection = nullptr;
uint8_t g_GameViewActive = 0;
uint8_t g_SuppressDisconnect = 0;
void CreateGameConnection() {}
void CloseAllConnections() {}
void PollConnections() {}
void CollectNetworkWaitFds(std::vector<platform::WaitFd>&) {}
