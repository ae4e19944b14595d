// Settings read from "qm.cfg" and "login.cfg".
#pragma once

#include <cstdint>

// "EditServer": a direct game server (host order); non-zero means no login
// server, no seed, no scrambler and no keystream.
extern uint32_t g_EditServerAddress;
extern uint16_t g_EditServerPort;
