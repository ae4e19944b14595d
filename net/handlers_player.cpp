#include "net/handlers_player.h"

uint32_t g_CombatOpponentSerial = 0;

void ApplyPlayerUpdate(const uint8_t*) {}
void HandleLoginConfirm(const uint8_t*) {}
void HandleCharacterList(const uint8_t*) {}
void HandleMapBounds(const uint8_t*) {}
void HandleMoveAck(const uint8_t*) {}
void HandleMoveReject(const uint8_t*) {}
void HandleMovePlayer(const uint8_t*) {}
void HandlePathfind(const uint8_t*) {}
void HandleFollowStatus(const uint8_t*) {}
void HandleDeathStatus(const uint8_t*) {}
void HandleGameTime(const uint8_t*) {}
void HandleStatus(const uint8_t*) {}
void HandleUpdateRange(const uint8_t*) {}
void HandleWarMode(const uint8_t*) {}
void HandleFeatureFlags(const uint8_t*) {}
void HandleSetMapCheckFlag(const uint8_t*) {}
void HandleAsciiPrompt(const uint8_t*) {}
void HandleUnicodePrompt(const uint8_t*) {}
void HandleDiscardedRecord(const uint8_t*) {}
