#include "net/login_steps.h"

void ConnectGameServer(uint32_t address, uint16_t port) {}
