#include "net/login_steps.h"

#include "net/network_poll.h"

void ConnectGameServer(uint32_t address, uint16_t port) {
    // stand-in: the login steps connect to the game server and log in
}

void EnterGameView() {
    // stand-in: entering the game view also centres the circle of transparency and redraws the speech line
    g_GameViewActive = 1;
}

void ResetWorldForFacetChange() {
    // stand-in: the world and the streamed terrain are cleared for the new facet
}
