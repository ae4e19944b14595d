// Weapon abilities: the 23 special moves, which two of them each weapon graphic carries,
// the weapon in the player's hands and the ability the player has armed.
#pragma once

#include <cstdint>

inline constexpr int32_t kAbilityCount = 23;
// Room a caller gives ListWeaponsWithAbility.
inline constexpr int32_t kMaxWeaponsPerAbility = 11;

// The graphic of the weapon in the player's hands, 0 with both hands empty.
extern uint32_t g_CurrentWeaponGraphic;
// The armed ability, 0 for none.
extern int32_t g_SelectedAbility;

// "Invalid" for n outside 1 to 23.
const char* GetAbilityName(int32_t n);
int32_t GetAbilityNameClilocId(int32_t n);
int32_t GetAbilityDescriptionClilocId(int32_t n);
int32_t GetAbilityIconGumpId(int32_t n);
// 1 to 23 for every graphic: a graphic not in the weapon table fights like empty hands.
int32_t GetWeaponPrimaryAbility(uint16_t graphic);
int32_t GetWeaponSecondaryAbility(uint16_t graphic);
int32_t GetPrimaryAbility();
int32_t GetSecondaryAbility();
int32_t GetPrimaryAbilityIconGumpId();
int32_t GetSecondaryAbilityIconGumpId();

// Per world step: follows the weapon in the player's hands (layer 1, else layer 2).
void TrackCurrentWeapon();
// Arms ability n (1 to 23), or disarms it when it is the armed one, and tells the server.
void SelectAbility(int32_t n);
// The server spent or refused the armed ability.
void ClearAbilitySelection();
// The weapons that carry ability n, for the combat ability book (0 is empty hands). Writes
// at most kMaxWeaponsPerAbility entries; 0 and nothing written for a null out or n outside
// 1 to 23.
int32_t ListWeaponsWithAbility(int32_t n, int32_t* out);

// Nothing in hand and nothing armed (tests, and the module's reset).
void ResetWeaponAbilities();
