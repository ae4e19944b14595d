/*
 * Holds two separate sets of server switches: a feature word kept whole and tested by mask, and a
 * character list word split into one byte per flag. Some answers need both, such as the sixth
 * character slot, or combine a feature bit with the data files present. Each new word replaces the
 * previous state completely instead of adding to it.
 */
#include "world/feature_flags.h"

#include <cstdio>

#include "base/data_files.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"
#include "world/journal.h"

// Starts at 1, not 0, and ResetFeatureFlags must restore the same value.
uint32_t g_FeatureFlags = 1;
uint8_t g_CriminalWarningEverywhere = 0;
uint8_t g_ContextMenusEnabled = 0;
uint8_t g_SingleCharacterSlot = 0;
uint8_t g_ExtendedFeatures = 0;
uint8_t g_SixthCharacterSlot = 0;
uint8_t g_LaterExtendedFeatures = 0;

// Two forms share the value. With bit 15 set the other bits are taken as they are, so 0x8028 gives
// 0x28; without it only the two low bits count and are moved, so 3 gives 0x0A.
uint32_t DecodeFeatureWord(uint16_t value) {
    if (value & 0x8000) return value & 0x7FFF;
    return ((value & 1) ? 0x02u : 0u) | ((value & 2) ? 0x08u : 0u);
}

void SetFeatureFlags(uint32_t word) {
    g_FeatureFlags = word;
}

void ApplyCharacterListFlags(uint32_t flags) {
    // This bit has no flag here; it goes to the settings side, and ResetFeatureFlags does not undo
    // it.
    SetUseServerConfigFiles((flags & 0x02) != 0);
    g_CriminalWarningEverywhere = (flags & 0x04) ? 1 : 0;
    g_ContextMenusEnabled = (flags & 0x08) ? 1 : 0;
    g_SingleCharacterSlot = (flags & 0x10) ? 1 : 0;
    g_ExtendedFeatures = (flags & 0x20) ? 1 : 0;
    g_SixthCharacterSlot = (flags & 0x40) ? 1 : 0;
    g_LaterExtendedFeatures = (flags & 0x80) ? 1 : 0;
}

bool HasFeature(uint32_t mask) {
    // One common bit is enough for a mask of several, and a mask of 0 gives false.
    return (g_FeatureFlags & mask) != 0;
}

uint32_t GetFeatureFlags() {
    return g_FeatureFlags;
}

bool IsAnimationSetAvailable(int set) {
    switch (set) {
    case 1:
        return g_DataFileTable[kRowAnim2Idx].present && g_DataFileTable[kRowAnim2].present &&
               (g_FeatureFlags & 0x08);
    case 2:
        return g_DataFileTable[kRowAnim3Idx].present && g_DataFileTable[kRowAnim3].present &&
               (g_FeatureFlags & 0x10);
    case 3:
        return true;
    default:
        return false;
    }
}

int32_t GetCharacterSlotLimit() {
    if (g_SingleCharacterSlot) return 1;
    // The character list alone is not enough: flag 0x40 without feature bit 0x20 still gives 5.
    if (g_SixthCharacterSlot && (g_FeatureFlags & 0x20)) return 6;
    return 5;
}

void ResetFeatureFlags() {
    g_FeatureFlags = 1;
    g_CriminalWarningEverywhere = 0;
    g_ContextMenusEnabled = 0;
    g_SingleCharacterSlot = 0;
    g_ExtendedFeatures = 0;
    g_SixthCharacterSlot = 0;
    g_LaterExtendedFeatures = 0;
}

void SetUseServerConfigFiles(bool on) {
    // The text is built only in debug mode; the switch below is made either way.
    if (g_ConfigRuntimeDebugMsg) {
        char text[64];
        std::snprintf(text, sizeof text, "Client %s use server config files!", on ? "WILL" : "WILL NOT");
        ShowSystemMessage(33, 3, text); // the debug texts' hue and font
    }
    SetUsesServerFiles(on);
}
