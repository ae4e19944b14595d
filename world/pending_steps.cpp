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
void OpenAmountPicker(CItem*) {
    // stand-in: the amount picker opens for the stack
}
CGump* CreateDragGump() {
    // stand-in: the drag gump of the held item
    return nullptr;
}
void StopWeather() {
    // stand-in: the weather ends
}
bool IsSerialIgnored(uint32_t) {
    // stand-in: the ignore list
    return false;
}
