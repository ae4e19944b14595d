// Speech keywords, character data and filter lists.
#pragma once

#include <cstdint>

void LoadFilterLists();
// Empty word lists and the slots' hues back to their defaults, as before the loads.
void FreeFilterLists();

inline constexpr int kObscenityWordCapacity = 80;
inline constexpr int kObscenityWordSize = 30; // characters with the terminator
extern char16_t g_ObscenityWords[kObscenityWordCapacity][kObscenityWordSize];
extern int32_t g_ObscenityWordCount;

// The speech and emote hues of the six character slots ("chardata.mul").
inline constexpr int kCharacterSlots = 6;
extern uint16_t g_SlotSpeechHues[kCharacterSlots];
extern uint16_t g_SlotEmoteHues[kCharacterSlots];
void LoadCharData();
void SaveCharData();
void LoadSpeechKeywords();
