#include "world/filter_lists.h"

char16_t g_ObscenityWords[kObscenityWordCapacity][kObscenityWordSize] = {};
int32_t g_ObscenityWordCount = 0;
uint16_t g_SlotSpeechHues[kCharacterSlots] = {690, 690, 690, 690, 690, 690};
uint16_t g_SlotEmoteHues[kCharacterSlots] = {549, 549, 549, 549, 549, 549};

void LoadFilterLists() {
    // stand-in: the obscenity and ignore lists are read
}
void FreeFilterLists() {
    g_ObscenityWordCount = 0;
    for (auto& word : g_ObscenityWords)
        word[0] = 0;
    for (uint16_t& hue : g_SlotSpeechHues)
        hue = 690;
    for (uint16_t& hue : g_SlotEmoteHues)
        hue = 549;
}
void LoadCharData() {
    // stand-in: chardata.mul is read
}
void SaveCharData() {
    // stand-in: chardata.mul is written
}
void LoadSpeechKeywords() {
    // stand-in: the speech keywords are read from speech.mul
}
