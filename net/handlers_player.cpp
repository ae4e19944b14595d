#include "net/handlers_player.h"

uint32_t g_CombatOpponentSerial = 0;

void HandleMoveReject(const uint8_t*) {
    // stand-in: the walk rejection handler (message 0x21)
}
void HandleMovePlayer(const uint8_t*) {
    // stand-in: the forced step handler (message 0x97)
}
void HandlePathfind(const uint8_t*) {
    // stand-in: the pathfinding request handler (message 0x38)
}
void HandleFollowStatus(const uint8_t*) {
    // stand-in: the follow status handler (message 0x15)
}
void HandleDeathStatus(const uint8_t*) {
    // stand-in: the death status handler starts the death fade (message 0x2C)
}
void HandleGameTime(const uint8_t*) {
    // stand-in: the game time handler sets the in-game clock (message 0x5B)
}
void HandleStatus(const uint8_t*) {
    // stand-in: the status handler (message 0x11)
}
void HandleUpdateRange(const uint8_t*) {
    // stand-in: the update range handler (message 0xC8)
}
void HandleWarMode(const uint8_t*) {
    // stand-in: the war mode handler (message 0x72)
}
void HandleFeatureFlags(const uint8_t*) {
    // stand-in: the feature flags handler (message 0xB9)
}
void HandleSetMapCheckFlag(const uint8_t*) {
    // stand-in: the map block check handler (message 0xC6)
}
void HandleAsciiPrompt(const uint8_t*) {
    // stand-in: the 8-bit prompt handler (message 0x9A)
}
void HandleUnicodePrompt(const uint8_t*) {
    // stand-in: the UTF-16 prompt handler (message 0xC2)
}
void HandleDiscardedRecord(const uint8_t*) {}
