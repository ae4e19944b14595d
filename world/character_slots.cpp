/*
 * Picks the character limit, testing the single-slot flag first so that it overrides the sixth.
 */
#include "world/character_slots.h"

#include "world/feature_flags.h"

uint8_t g_SingleCharacterSlot = 0;
uint8_t g_SixthCharacterSlot = 0;

int32_t GetCharacterSlotLimit() {
    if (g_SingleCharacterSlot) return 1;
    if (g_SixthCharacterSlot && (g_FeatureFlags & 0x20)) return 6;
    return 5;
}
