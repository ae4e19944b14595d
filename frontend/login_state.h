// State of the login road: the last server list, the character slots of the last
// character list and the starting places, as the login handlers store them and the
// front-end screens show them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A server list holds at most this many servers; further entries are not read.
inline constexpr int kMaxServerCount = 100;
inline constexpr int kServerNameLength = 15;
inline constexpr int kCharacterSlotCount = 6;
// One slot record: the text at its start, zero-padded.
inline constexpr int kCharacterSlotTextSize = 60;
inline constexpr int kCharacterNameLength = 29;

// The server table, one entry per listed server.
extern int32_t g_ServerCount;
extern uint16_t g_ServerIds[kMaxServerCount];
// Cut to 15 characters; "" for a server listed without a name.
extern std::string g_ServerNames[kMaxServerCount];
extern uint8_t g_ServerLoad[kMaxServerCount];
extern int8_t g_ServerTimeZone[kMaxServerCount];
extern uint8_t g_ServerTimeZoneDistance[kMaxServerCount];
// IPv4, host order.
extern uint32_t g_ServerAddresses[kMaxServerCount];
// The id of the chosen server.
extern int32_t g_SelectedServerId;
// Hours between a server's time zone and the local one on the 24-hour clock.
int32_t TimeZoneDistance(int32_t zone, int32_t local);
// The pinger's target of each server of the table, -1 for a server that is not pinged.
inline constexpr int kMaxServerPingTargets = 100;
extern int32_t g_ServerPingTargets[kMaxServerPingTargets];

// The character slots: a name and a password per slot key, -1 for an empty slot.
extern char g_CharacterSlotNames[kCharacterSlotCount][kCharacterSlotTextSize];
extern char g_CharacterSlotPasswords[kCharacterSlotCount][kCharacterSlotTextSize];
extern int32_t g_CharacterSlotKeys[kCharacterSlotCount];
// Characters of the last list (at most one per slot).
extern int32_t g_CharacterCount;

struct StartingPlace {
    int32_t index = 0;
    std::string text; // "city: area"
};
extern std::vector<StartingPlace> g_StartingPlaces;

// Empties the server table, the character slots and the starting places.
void ResetLoginState();
// Frees the server-list and character-list data received at login.
void FreeLoginLists();
// Every slot empty and the character count 0.
void ClearCharacterSlots();
