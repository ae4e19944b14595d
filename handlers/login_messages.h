// The login-phase messages: the login server's refusal, server list and relay, the
// game server's character lists, the answers to a deletion, login errors, the
// internet-game-room session, the login confirmation and the login completion.
// Each handler takes one whole message, id first.
#pragma once

#include <cstdint>

#include "handlers/login_func.h"

// Message 0x82.
void HandleLoginRefused(const uint8_t* message);
// Message 0xA8.
void HandleServerList(const uint8_t* message);
// Message 0x8C.
void HandleRelayToGameServer(const uint8_t* message);
// Message 0xA9.
void HandleCharacterList(const uint8_t* message);
// Message 0x81.
void HandleLoginCharacterList(const uint8_t* message);
// Message 0x86.
void HandleCharacterListUpdate(const uint8_t* message);
// Message 0x85.
void HandleDeleteRefused(const uint8_t* message);
// Message 0x53.
void HandleLoginError(const uint8_t* message);
// Message 0xCE.
void HandleIgrSession(const uint8_t* message);
// Message 0x1B.
void HandleLoginConfirm(const uint8_t* message);
// Message 0x55.
void HandleLoginComplete(const uint8_t* message);
