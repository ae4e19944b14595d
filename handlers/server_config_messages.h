// The server's side of the settings kept on the server: a settings file (0xD0) and the answer
// to the logout request (0xD1).
#pragma once

#include <cstdint>

// 0xD0: the file's type byte, then its compressed bytes to the message's end.
void HandleServerConfigFile(const uint8_t* message);
// 0xD1: one byte, not used.
void HandleLogoutConfirm(const uint8_t* message);
