/*
 * Unpacks movement, clock, range, war mode, feature and prompt messages and passes the values to
 * the world code or stores them in globals. Fields must be read in message order, as each read
 * moves the cursor on. Signed heights arrive in unsigned fields and are cast back before use.
 */
#include "handlers/handlers_player.h"

#include "net/field_reader.h"
#include "net/transport/message_codec.h"
#include "world/feature_flags.h"
#include "world/game_clock.h"
#include "world/game_state.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/server_prompt.h"
#include "world/update_range.h"
#include "world/view_centre.h"

void HandleMoveReject(const uint8_t* message) {
    int32_t cursor = 0;
    uint8_t sequence = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t direction = 0;
    uint8_t z = 0;
    ReadMessageByte(message, cursor, sequence);
    ReadMessageWord(message, cursor, x);
    ReadMessageWord(message, cursor, y);
    ReadMessageByte(message, cursor, direction);
    ReadMessageByte(message, cursor, z);
    // The height is a signed byte: 0xFB means -5. The direction is not among DenyWalk's arguments,
    // so it is set separately afterwards.
    DenyWalk(sequence, x, y, static_cast<int8_t>(z));
    // Only the facing bits: a running flag or stray bits never make a direction above 7.
    if (g_Player) g_Player->m_Direction = direction & 7;
}
void HandleMovePlayer(const uint8_t* message) {
    int32_t cursor = 0;
    uint8_t direction = 0;
    ReadMessageByte(message, cursor, direction);
    // The mask leaves one of the eight facings: 0x83 becomes 3.
    ForceStep(direction & 7);
}
void HandlePathfind(const uint8_t* message) {
    int32_t cursor = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t z = 0;
    ReadMessageWord(message, cursor, x);
    ReadMessageWord(message, cursor, y);
    ReadMessageWord(message, cursor, z);
    // Here the height is a signed word, so 0xFFFB means -5.
    StartPathfind(x, y, static_cast<int16_t>(z));
}
void HandleGameTime(const uint8_t* message) {
    FieldReader in{message};
    // Stored as sent: the clock's own step brings a value out of range back to 0.
    g_GameClock.hour = in.Byte();
    g_GameClock.minute = in.Byte();
    g_GameClock.step = in.Byte();
}
void HandleUpdateRange(const uint8_t* message) {
    int32_t cursor = 0;
    uint8_t range = 0;
    ReadMessageByte(message, cursor, range);
    SetUpdateRangeFromServer(range);
}
void HandleWarMode(const uint8_t* message) {
    int32_t cursor = 0;
    uint8_t war = 0;
    ReadMessageByte(message, cursor, war);
    // The three style bytes go straight into their globals before ApplyWarMode runs, so the new
    // values are already in place for it.
    ReadMessageByte(message, cursor, g_FightingStyle);
    ReadMessageByte(message, cursor, g_FightingStyleValueA);
    ReadMessageByte(message, cursor, g_FightingStyleValueB);
    ApplyWarMode(war);
}
void HandleFeatureFlags(const uint8_t* message) {
    int32_t cursor = 0;
    uint16_t value = 0;
    ReadMessageWord(message, cursor, value);
    SetFeatureFlags(DecodeFeatureWord(value));
}
void HandleSetMapCheckFlag(const uint8_t*) {
    // The message's content is not looked at; its arrival alone sets the flag, and no handler here
    // clears it.
    g_MapBlockCheck = 1;
}
namespace {
// The prompt's text is not shown; a later prompt replaces an unanswered one.
void StorePrompt(const uint8_t* message, bool unicode) {
    int32_t cursor = 0;
    uint32_t serial = 0, id = 0;
    ReadMessageDword(message, cursor, serial);
    ReadMessageDword(message, cursor, id);
    // Both kinds of prompt share this one slot; unicode records which kind of message asked.
    g_ServerPrompt.pending = 1;
    g_ServerPrompt.unicode = unicode ? 1 : 0;
    g_ServerPrompt.serial = serial;
    g_ServerPrompt.id = id;
}
} // namespace
void HandleAsciiPrompt(const uint8_t* message) {
    StorePrompt(message, false);
}
void HandleUnicodePrompt(const uint8_t* message) {
    StorePrompt(message, true);
}
void HandleDiscardedRecord(const uint8_t*) {}
