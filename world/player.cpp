#include "world/player.h"

CPlayerMobile* g_Player = nullptr;
uint32_t g_PlayerSerial = 0;
