#include "world/pending_steps.h"

void FlushSpeechQueue() {
    // stand-in: held speech is sent while the spam credit allows
}
void UpdateWeather() {
    // stand-in: the weather particles move
}
void RunMacroStep() {
    // stand-in: the running macro takes its next action
}
void TrackCurrentWeapon() {
    // stand-in: the weapon abilities follow the weapon in hand
}
void AgeSavedOverheadTexts() {
    // stand-in: the kept overhead texts of deleted objects age
}
void MoveOverheadTextsToQueue(uint32_t) {
    // stand-in: a deleted object's overhead texts are kept for a while
}
void RestoreOverheadTexts(uint32_t) {
    // stand-in: kept overhead texts come back to the new object of their serial
}
void ResetWorldForFacetChange() {
    // stand-in: the world objects of the old facet go
}
void AdvancePlayerWalkFrame() {
    // stand-in: the player's step-frame counter advances
}
void FollowNameLabel(CStaticObject*) {
    // stand-in: the name label follows its object
}
void FollowOverheadTexts(CStaticObject*) {
    // stand-in: the overhead texts follow their owner and stack again
}
void OpenAmountPicker(CItem*) {
    // stand-in: the amount picker opens for the stack
}
void StopWeather() {
    // stand-in: the weather ends
}
bool IsSerialIgnored(uint32_t) {
    // stand-in: the ignore list
    return false;
}
void DisplayIncomingSpeech(uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, const char*, const char*,
                           const char16_t*) {
    // stand-in: received speech is shown by its type
}
CMissileGump* CreateDragEffectLocToLoc(uint16_t, const TilePoint&, const TilePoint&) {
    // stand-in: the missile gump of a drag flight between two places
    return nullptr;
}
CMissileGump* CreateDragEffectLocToObj(uint16_t, const TilePoint&, CMobile*) {
    // stand-in: the missile gump of a drag flight from a place to a mobile
    return nullptr;
}
CMissileGump* CreateDragEffectObjToLoc(uint16_t, CMobile*, const TilePoint&) {
    // stand-in: the missile gump of a drag flight from a mobile to a place
    return nullptr;
}
CMissileGump* CreateDragEffectObjToObj(uint16_t, CMobile*, CMobile*) {
    // stand-in: the missile gump of a drag flight between two mobiles
    return nullptr;
}
