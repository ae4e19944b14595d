// Handlers of the messages about the player: login, movement, status and war mode.
// Each takes one whole message, id first.
#pragma once

#include <cstdint>

// Message 0x21.
void HandleMoveReject(const uint8_t* message);
// Message 0x97.
void HandleMovePlayer(const uint8_t* message);
// Message 0x38.
void HandlePathfind(const uint8_t* message);
// Message 0x5B.
void HandleGameTime(const uint8_t* message);
// Message 0xC8.
void HandleUpdateRange(const uint8_t* message);
// Message 0x72.
void HandleWarMode(const uint8_t* message);
// Message 0xB9.
void HandleFeatureFlags(const uint8_t* message);
// Message 0xC6.
void HandleSetMapCheckFlag(const uint8_t* message);
// Message 0x9A.
void HandleAsciiPrompt(const uint8_t* message);
// Message 0xC2.
void HandleUnicodePrompt(const uint8_t* message);
// Message 0x57: read and dropped.
void HandleDiscardedRecord(const uint8_t* message);
