#include "world/login_world.h"

#include "world/view_centre.h"

ServerArea g_ServerArea;

void ResetMapStreaming() {
    // stand-in: the loaded map blocks and the current server area are forgotten
}
void SetViewCentre(int32_t x, int32_t y, int32_t z, int32_t areaIndex) {
    // stand-in: the land around the view centre is reloaded and everything repaints
    if (x != -1) {
        g_ViewX = x;
        g_ViewY = y;
        g_ViewZ = z;
    }
    g_ServerArea.index = areaIndex;
}
void UpdateRoofCutoff() {
    // stand-in: the roof cut-off over the player is recomputed
}
void ClearPendingPropertyRequests() {
    // stand-in: the pending object-property requests are dropped
}
void SendNarrowSpeech(const char*, int32_t, int32_t) {
    // stand-in: the text goes out as the player's Unicode speech
}
void ApplyCharacterSlotHues(int32_t) {
    // stand-in: the speech and emote hues of the slot from the character data
}
