/*
 * Maps the weapon in the player's hands to a primary and a secondary ability and keeps the ability
 * the player selected. TrackCurrentWeapon caches the held graphic, and the getters for the current
 * weapon look it up in kWeapons, falling back to the empty-hands pair. SelectAbility toggles the
 * choice and sends it to the server, while ClearAbilitySelection changes local state only; both
 * refresh the ability windows. Abilities are numbered from 1, so the tables are indexed with the
 * number less one, and a selection of 0 means none.
 */
#include "world/weapon_abilities.h"

#include <algorithm>

#include "net/message_builders.h"
#include "net/network_poll.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/player.h"

// 0 stands for empty hands, which kWeapons does not list, so the lookup then yields the bare pair.
uint32_t g_CurrentWeaponGraphic = 0;
int32_t g_SelectedAbility = 0;

namespace {

// The position fixes the number: the first name is ability 1. The order must match the numbers in
// kWeapons and the rows of kAbilityWeapons.
constexpr const char* kAbilityNames[kAbilityCount] = {
    "Armor Ignore",    "Bleed Attack",    "Concussion Blow",  "Crushing Blow", "Disarm",
    "Dismount",        "Double Strike",   "Infecting",        "Mortal Strike", "Moving Shot",
    "Paralyzing Blow", "Shadow Strike",   "Whirlwind Attack", "Riding Swipe",  "Frenzied Whirlwind",
    "Block",           "Defense Mastery", "Nerve Strike",     "Talon Strike",  "Feint",
    "Dual Wield",      "Double Shot",     "Armor Pierce",
};

// Empty hands, and any graphic the table does not know.
constexpr int32_t kBarePrimary = 5;
// The bare pair is Disarm (5) and Paralyzing Blow (11). Their lists in kAbilityWeapons end with
// graphic 0 to match, so change both together.
constexpr int32_t kBareSecondary = 11;

// Links one item graphic to its two ability numbers: {0xF60, 1, 3} gives Armor Ignore and
// Concussion Blow. FindWeapon takes the first match, so a second row for the same graphic would
// have no effect.
struct CWeaponRow {
    uint16_t graphic;
    uint8_t primary;
    uint8_t secondary;
};

// clang-format off
constexpr CWeaponRow kWeapons[] = {
    {0x13AF, 1, 2}, {0x13B0, 1, 2},
    {0xF60, 1, 3}, {0xF61, 1, 3}, {0x13B7, 1, 3}, {0x13B8, 1, 3},
    {0xF43, 1, 5}, {0xF44, 1, 5},
    {0x26BD, 1, 6}, {0x26C7, 1, 6},
    {0x1400, 1, 8}, {0x1401, 1, 8},
    {0x143C, 1, 9}, {0x143D, 1, 9},
    {0x26C2, 1, 10}, {0x26CC, 1, 10},
    {0xF62, 1, 11}, {0xF63, 1, 11},
    {0xF47, 2, 3}, {0xF48, 2, 3},
    {0x1404, 2, 5}, {0x1405, 2, 5},
    {0xE87, 2, 6}, {0xE88, 2, 6},
    {0xEC2, 2, 8}, {0xEC3, 2, 8},
    {0xF45, 2, 9}, {0xF46, 2, 9},
    {0x26BA, 2, 11}, {0x26C4, 2, 11},
    {0x1440, 2, 12}, {0x1441, 2, 12},
    {0xF5C, 3, 5}, {0xF5D, 3, 5},
    {0xF4F, 3, 9}, {0xF50, 3, 9},
    {0x13F8, 3, 11}, {0x13F9, 3, 11},
    {0xF5E, 4, 1}, {0xF5F, 4, 1},
    {0x1406, 4, 2}, {0x1407, 4, 2},
    {0x143A, 4, 3}, {0x143B, 4, 3},
    {0xE81, 4, 5}, {0xE82, 4, 5},
    {0xF49, 4, 6}, {0xF4A, 4, 6},
    {0x26BC, 4, 9}, {0x26C6, 4, 9},
    {0x13B9, 4, 11}, {0x13BA, 4, 11},
    {0xFB4, 4, 12}, {0xFB5, 4, 12}, {0x13E3, 4, 12}, {0x13E4, 4, 12},
    {0x27A2, 4, 14}, {0x27ED, 4, 14},
    {0x26C0, 6, 3}, {0x26CA, 6, 3},
    {0xDF2, 6, 5}, {0xDF3, 6, 5}, {0xDF4, 6, 5}, {0xDF5, 6, 5},
    {0x13FE, 7, 1}, {0x13FF, 7, 1},
    {0xE89, 7, 3}, {0xE8A, 7, 3},
    {0xE85, 7, 5}, {0xE86, 7, 5},
    {0x26BF, 7, 8}, {0x26C9, 7, 8},
    {0x26C1, 7, 9}, {0x26CB, 7, 9},
    {0x26C3, 7, 10}, {0x26CD, 7, 10},
    {0x13B5, 7, 11}, {0x13B6, 7, 11},
    {0x1442, 7, 12}, {0x1443, 7, 12},
    {0xF4B, 7, 13}, {0xF4C, 7, 13},
    {0x13F6, 8, 5}, {0x13F7, 8, 5},
    {0xF51, 8, 12}, {0xF52, 8, 12},
    {0x13FC, 10, 6}, {0x13FD, 10, 6},
    {0xF4D, 11, 6}, {0xF4E, 11, 6},
    {0x26BE, 11, 8}, {0x26C8, 11, 8},
    {0x13B1, 11, 9}, {0x13B2, 11, 9}, {0x26BB, 11, 9}, {0x26C5, 11, 9},
    {0xEC4, 12, 5}, {0xEC5, 12, 5},
    {0x13B3, 12, 6}, {0x13B4, 12, 6},
    {0x1402, 12, 9}, {0x1403, 12, 9},
    {0x13FA, 13, 2}, {0x13FB, 13, 2},
    {0x143E, 13, 3}, {0x143F, 13, 3},
    {0x1438, 13, 4}, {0x1439, 13, 4},
    {0xDF0, 13, 11}, {0xDF1, 13, 11},
    {0x27AD, 13, 17}, {0x27F8, 13, 17},
    {0x27A6, 15, 4}, {0x27F1, 15, 4},
    {0x27A4, 15, 7}, {0x27EF, 15, 7},
    {0x27AE, 16, 20}, {0x27F9, 16, 20},
    {0x27AF, 16, 23}, {0x27FA, 16, 23},
    {0x27A7, 17, 15}, {0x27F2, 17, 15},
    {0x27A9, 20, 7}, {0x27F4, 20, 7},
    {0x27A3, 20, 16}, {0x27EE, 20, 16},
    {0x27A8, 20, 18}, {0x27F3, 20, 18},
    {0x27AB, 21, 19}, {0x27F6, 21, 19},
    {0x27A5, 23, 22}, {0x27F0, 23, 22},
};
// Adding or removing a row means changing this count too, or the build fails.
static_assert(std::size(kWeapons) == 132);

// The weapons per ability, in the book's order; 0 is empty hands.
struct CAbilityWeapons {
    int32_t count;
    // Unused places at the end are 0, which is also the value for empty hands, so readers must go
    // by count and not stop at a zero.
    uint16_t graphics[kMaxWeaponsPerAbility];
};
// Kept by hand apart from kWeapons: an ability changed there must be changed here as well.
// Variants are not repeated, so 0xF44 stands here for both 0xF43 and 0xF44.
constexpr CAbilityWeapons kAbilityWeapons[kAbilityCount] = {
    {10, {0xF44, 0x13B8, 0xF5F, 0x13FF, 0x26C7, 0x143D, 0x13B0, 0x1401, 0xF63, 0x26CC}},
    {10, {0xEC3, 0x13FB, 0xF48, 0xF46, 0x1441, 0x26C4, 0x1407, 0x13B0, 0xE88, 0x1405}},
    {9, {0x13B8, 0xF48, 0x143F, 0x143B, 0xF5D, 0x13F9, 0xE8A, 0x26CA, 0xF50}},
    {11, {0x13BA, 0xF4A, 0xF5F, 0xE82, 0x13E4, 0x143B, 0x1407, 0x1439, 0x26C6, 0xFB5, 0x27A2}},
    {9, {0x13F7, 0xE86, 0xEC5, 0xF44, 0xDF5, 0xE82, 0xF5D, 0x1405, 0}},
    {8, {0xF4E, 0xF4A, 0x26C7, 0xDF5, 0x13B4, 0xE88, 0x26CA, 0x13FD}},
    {11, {0xE86, 0x1443, 0xF4C, 0x13B6, 0x13FF, 0x26CB, 0xE8A, 0x26C9, 0x26CD, 0x27A4, 0x27A9}},
    {6, {0x13F7, 0xEC3, 0xF52, 0x26C8, 0x1401, 0x26C9}},
    {8, {0xF46, 0x26C5, 0x26CB, 0x143D, 0x26C6, 0x1403, 0xF50, 0x13B2}},
    {3, {0x13FD, 0x26CC, 0x26CD}},
    {11, {0x13BA, 0xF4E, 0x13B6, 0x26C4, 0x26C5, 0x13F9, 0xDF1, 0x26C8, 0xF63, 0x13B2, 0}},
    {8, {0xEC5, 0x1443, 0x1441, 0x13E4, 0x13B4, 0xF52, 0x1403, 0xFB5}},
    {6, {0x13FB, 0x143F, 0xF4C, 0x1439, 0xDF1, 0x27AD}},
    {1, {0x27A2}},
    {3, {0x27A4, 0x27A6, 0x27A7}},
    {3, {0x27A3, 0x27AE, 0x27AF}},
    {2, {0x27A7, 0x27AD}},
    {1, {0x27A8}},
    {1, {0x27AB}},
    {3, {0x27A8, 0x27A9, 0x27AE}},
    {1, {0x27AB}},
    {1, {0x27A5}},
    {2, {0x27A5, 0x27AF}},
};
// clang-format on

bool IsAbility(int32_t n) {
    return n >= 1 && n <= kAbilityCount;
}

const CWeaponRow* FindWeapon(uint16_t graphic) {
    for (const CWeaponRow& row : kWeapons)
        if (row.graphic == graphic) return &row;
    return nullptr;
}

} // namespace

const char* GetAbilityName(int32_t n) {
    return IsAbility(n) ? kAbilityNames[n - 1] : "Invalid";
}

int32_t GetAbilityNameClilocId(int32_t n) {
    // A number out of range is treated as ability 1 and gives 1028838; ability 5 gives 1028842.
    return 1028837 + (IsAbility(n) ? n : 1);
}

int32_t GetAbilityDescriptionClilocId(int32_t n) {
    // No range check here, unlike the name and the icon: the caller passes a valid number.
    return 1061692 + n;
}

int32_t GetAbilityIconGumpId(int32_t n) {
    return 20991 + (IsAbility(n) ? n : 1);
}

int32_t GetWeaponPrimaryAbility(uint16_t graphic) {
    const CWeaponRow* row = FindWeapon(graphic);
    // A graphic not in the table gets the same answer as empty hands, so callers always receive a
    // usable ability number.
    return row ? row->primary : kBarePrimary;
}

int32_t GetWeaponSecondaryAbility(uint16_t graphic) {
    const CWeaponRow* row = FindWeapon(graphic);
    return row ? row->secondary : kBareSecondary;
}

int32_t GetPrimaryAbility() {
    return GetWeaponPrimaryAbility(static_cast<uint16_t>(g_CurrentWeaponGraphic));
}

int32_t GetSecondaryAbility() {
    return GetWeaponSecondaryAbility(static_cast<uint16_t>(g_CurrentWeaponGraphic));
}

int32_t GetPrimaryAbilityIconGumpId() {
    return GetAbilityIconGumpId(GetPrimaryAbility());
}

int32_t GetSecondaryAbilityIconGumpId() {
    return GetAbilityIconGumpId(GetSecondaryAbility());
}

void TrackCurrentWeapon() {
    if (!g_Player) return;
    const CItem* weapon = g_Player->GetLayer(1);
    // Layer 2 counts only when layer 1 is empty; with both occupied, the item in layer 1 decides.
    if (!weapon) weapon = g_Player->GetLayer(2);
    const uint32_t graphic = weapon ? weapon->m_Graphic : 0;
    // Returns early when nothing changed, so repeated calls do not refresh the windows each time.
    // A change of weapon leaves g_SelectedAbility as it is.
    if (weapon) {
        if (graphic == g_CurrentWeaponGraphic) return;
    } else if (g_CurrentWeaponGraphic == 0) {
        return;
    }
    g_CurrentWeaponGraphic = graphic;
    RefreshAbilityWindows();
}

void SelectAbility(int32_t n) {
    if (!IsAbility(n)) return;
    // Choosing the selected ability again turns it off, and the 0 goes out in the message. Passing
    // 0 directly does nothing, as the range check above rejects it.
    if (n == g_SelectedAbility) n = 0;
    g_SelectedAbility = n;
    RefreshAbilityWindows();
    uint8_t message[15];
    const TypedCommandField fields[] = {{0, static_cast<uint32_t>(n)}};
    SendTypedCommand(message, g_PlayerSerial, 0x19, fields);
    SendBuiltMessage(message);
}

void ClearAbilitySelection() {
    // Sends no message, unlike switching the ability off through SelectAbility.
    g_SelectedAbility = 0;
    RefreshAbilityWindows();
}

int32_t ListWeaponsWithAbility(int32_t n, int32_t* out) {
    // The buffer must have room for kMaxWeaponsPerAbility entries, because its size is not passed
    // in. On a null buffer or a bad number nothing is written and the count is 0.
    if (!out || !IsAbility(n)) return 0;
    const CAbilityWeapons& list = kAbilityWeapons[n - 1];
    for (int32_t i = 0; i < list.count; ++i)
        out[i] = list.graphics[i];
    return list.count;
}

void ResetWeaponAbilities() {
    // Clears the state without refreshing the ability windows or telling the server.
    g_CurrentWeaponGraphic = 0;
    g_SelectedAbility = 0;
}
