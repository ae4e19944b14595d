#include "world/pending_steps.h"

void FlushSpeechQueue() {
    // stand-in: held speech is sent while the spam credit allows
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
void AdvancePlayerWalkFrame() {
    // stand-in: the player's step-frame counter advances
}
void FollowNameLabel(CStaticObject*) {
    // stand-in: the name label follows its object
}
void OpenAmountPicker(CItem*) {
    // stand-in: the amount picker opens for the stack
}
bool IsSerialIgnored(uint32_t) {
    // stand-in: the ignore list
    return false;
}
void BeginHouseDesign(uint32_t) {
    // stand-in: the house designer starts on the house
}
void EndHouseDesign() {
    // stand-in: the house designer ends
}
void AddHouseDesignComponent(uint32_t, uint16_t, int16_t, int16_t, int8_t) {
    // stand-in: the house designer adds the piece
}
void RemoveHouseDesignComponent(uint32_t, uint16_t, int16_t, int16_t, int8_t) {
    // stand-in: the house designer removes the piece
}
void RefreshHouseDesignFloors(uint32_t) {
    // stand-in: the designer's floor visibility, markers and tool bar follow the new revision
}
bool TakeDesktopPaperdollPending() {
    // stand-in: the desktop loader's paperdoll-pending flag
    return false;
}
bool IsTemplateDesktop() {
    // stand-in: the desktop loader's template flag
    return false;
}
void ShowPointerGump(int32_t, int32_t, int32_t) {
    // stand-in: the quest pointer gump is made, moved or hidden
}
void CheckClientLanguage() {
    // stand-in: the client's language is compared with the server's
}
void SendSpeechWide(const char16_t*, int32_t, int32_t) {
    // stand-in: outgoing speech (0xAD) and the spam queue
}
