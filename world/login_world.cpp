#include "world/login_world.h"

#include "world/property_cache.h"

ServerArea g_ServerArea;

void ResetWorldForLogin() {
    // stand-in: the world starts over for the confirmed login (lights, facet, season, objects)
}
void ResetWalkQueue() {
    // stand-in: the walk request queue and its counters are emptied
}
void ResetUpdateRange() {
    // stand-in: the update range goes back to 18 with the automatic range on
}
void UpdateRoofCutoff() {
    // stand-in: the roof cut-off over the player is recomputed
}
void ApplyCharacterListFlags(uint32_t) {
    // stand-in: every feature bit of the character list, and the server-stored settings switch
}
void ClearPendingPropertyRequests() {
    ClearPropertyCaches();
}
void SendNarrowSpeech(const char*, int32_t, int32_t) {
    // stand-in: the text goes out as the player's Unicode speech
}
void ApplyCharacterSlotHues(int32_t) {
    // stand-in: the speech and emote hues of the slot from the character data
}
