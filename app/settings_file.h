// The settings file "qm.cfg" and the login-server list "login.cfg".
#pragma once

#include <cstdint>

// Replaces the value of one key in the settings file.
void WriteConfigKey(const char* key, const char* value);

// "EditServer": a direct game server (host order); non-zero means no login
// server, no seed, no scrambler and no keystream.
extern uint32_t g_EditServerAddress;
extern uint16_t g_EditServerPort;
