#include "world/login_world.h"

#include "world/property_cache.h"

ServerArea g_ServerArea;

void ClearPendingPropertyRequests() {
    ClearPropertyCaches();
}
void SendNarrowSpeech(const char*, int32_t, int32_t) {
    // stand-in: the text goes out as the player's Unicode speech
}
void ApplyCharacterSlotHues(int32_t) {
    // stand-in: the speech and emote hues of the slot from the character data
}
