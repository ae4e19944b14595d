/*
 * Keeps the login data in global tables: the servers as parallel arrays under one index, the
 * character slots as parallel arrays under a slot number, and the starting places as a vector.
 * ResetLoginState empties them through the two narrower functions, while FreeLoginLists by itself
 * leaves the character slots and the chosen server in place.
 */
#include "frontend/login_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend_func.h"
#include "settings/config_values.h"

int32_t g_ServerCount = 0;
uint16_t g_ServerIds[kMaxServerCount] = {};
std::string g_ServerNames[kMaxServerCount];
uint8_t g_ServerLoad[kMaxServerCount] = {};
int8_t g_ServerTimeZone[kMaxServerCount] = {};
uint8_t g_ServerTimeZoneDistance[kMaxServerCount] = {};
uint32_t g_ServerAddresses[kMaxServerCount] = {};
int32_t g_SelectedServerId = 0;
int32_t g_ServerPingTargets[kMaxServerPingTargets] = {};

char g_CharacterSlotNames[kCharacterSlotCount][kCharacterSlotTextSize] = {};
char g_CharacterSlotPasswords[kCharacterSlotCount][kCharacterSlotTextSize] = {};
// The keys start at -1 because 0 is a valid key: zero-filled slots would look taken.
int32_t g_CharacterSlotKeys[kCharacterSlotCount] = {-1, -1, -1, -1, -1, -1};
int32_t g_CharacterCount = 0;

std::vector<StartingPlace> g_StartingPlaces;

// Takes the shorter way round the clock. Zone 10 against local -10 gives 20 directly and 24 - 10 -
// 10 = 4 the other way, so 4; zone 5 against local 8 gives 3 and 27, so 3.
int32_t TimeZoneDistance(int32_t zone, int32_t local) {
    const int32_t direct = std::abs(zone - local);
    const int32_t around = zone > 0 ? 24 - zone + local : 24 + zone - local;
    return std::min(direct, around);
}

void ClearCharacterSlots() {
    for (int slot = 0; slot < kCharacterSlotCount; ++slot) {
        g_CharacterSlotNames[slot][0] = 0;
        g_CharacterSlotPasswords[slot][0] = 0;
        g_CharacterSlotKeys[slot] = -1;
    }
    g_CharacterCount = 0;
}

void FreeLoginLists() {
    for (int i = 0; i < kMaxServerCount; ++i) {
        g_ServerNames[i].clear();
        g_ServerNames[i].shrink_to_fit();
        g_ServerIds[i] = 0;
        g_ServerLoad[i] = 0;
        g_ServerTimeZone[i] = 0;
        g_ServerTimeZoneDistance[i] = 0;
        g_ServerAddresses[i] = 0;
    }
    g_ServerCount = 0;
    g_StartingPlaces.clear();
    g_StartingPlaces.shrink_to_fit();
}

void ResetLoginState() {
    FreeLoginLists();
    ClearCharacterSlots();
    g_SelectedServerId = 0;
}

std::string DefaultCharacterSlotName() {
    // A configured default of -1 must not match an empty slot, hence the test for a key of 0 or
    // more. The name is read no further than its slot, even without a terminator.
    for (int slot = 0; slot < kCharacterSlotCount; ++slot)
        if (g_CharacterSlotKeys[slot] >= 0 && g_CharacterSlotKeys[slot] == g_ConfigDefaultChar)
            return std::string(g_CharacterSlotNames[slot],
                               strnlen(g_CharacterSlotNames[slot], sizeof g_CharacterSlotNames[slot]));
    return {};
}
