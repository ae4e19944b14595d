// The server's feature flags: the feature word of message 0xB9 and the flag word of the
// character list, unpacked into named flags.
#pragma once

#include <cstdint>

extern uint32_t g_FeatureFlags;
// From the character list's flag word (bits 2 to 7).
extern uint8_t g_CriminalWarningEverywhere;
extern uint8_t g_ContextMenusEnabled;
extern uint8_t g_SingleCharacterSlot;
extern uint8_t g_ExtendedFeatures;
extern uint8_t g_SixthCharacterSlot;
extern uint8_t g_LaterExtendedFeatures;

// The feature word as the 0xB9 handler makes it from the message's 16-bit value.
uint32_t DecodeFeatureWord(uint16_t value);
void SetFeatureFlags(uint32_t word);
// Unpacks the character list's flag word; bit 1 switches the server-stored settings.
void ApplyCharacterListFlags(uint32_t flags);
// Switches the server-stored settings files on or off (settings/settings_file.h), saying so in
// debug mode ("Client WILL/WILL NOT use server config files!").
void SetUseServerConfigFiles(bool on);
bool HasFeature(uint32_t mask);
uint32_t GetFeatureFlags();
// Set 1 and 2 need both of their data files and their feature bit; set 3 is always there.
bool IsAnimationSetAvailable(int set);
// 1, 5 or 6 character slots.
int32_t GetCharacterSlotLimit();
// Every flag back to its start.
void ResetFeatureFlags();
