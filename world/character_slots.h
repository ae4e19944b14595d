// How many characters the account may hold, from the character list's flags and the
// server's feature flags.
#pragma once

#include <cstdint>

// The character list's bit 4: one character only.
extern uint8_t g_SingleCharacterSlot;
// The character list's bit 6: a sixth slot, when the feature bit 0x20 allows it.
extern uint8_t g_SixthCharacterSlot;

// 1 with a single slot; 6 with the sixth slot and feature bit 0x20; else 5.
int32_t GetCharacterSlotLimit();
