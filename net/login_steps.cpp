#include "net/login_steps.h"

#include "net/network_poll.h"

void ConnectGameServer(uint32_t address, uint16_t port) {}

void EnterGameView() {
    g_GameViewActive = 1;
}

void ResetWorldForFacetChange() {}
