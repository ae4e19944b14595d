#include "world/pending_steps.h"

void FlushSpeechQueue() {
    // stand-in: held speech is sent while the spam credit allows
}
void UpdateWeather() {
    // stand-in: the weather particles move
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
void DisplayIncomingSpeech(uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, const char*, const char*,
                           const char16_t*) {
    // stand-in: received speech is shown by its type
}
void SendSpeechWide(const char16_t*, int32_t, int32_t) {
    // stand-in: outgoing speech (0xAD) and the spam queue
}
