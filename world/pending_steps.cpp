#include "world/pending_steps.h"

void UpdateWeather() {
    // stand-in: the weather particles move
}
void RunMacroStep() {
    // stand-in: the running macro takes its next action
}
void TrackCurrentWeapon() {
    // stand-in: the weapon abilities follow the weapon in hand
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
// stand-in: the journal owns its suppression flag
uint8_t g_JournalSuppressed = 0;
// stand-in: the incoming speech module owns the GM channel's state
uint8_t g_GMChannelActive = 0;
uint16_t g_GMChatHue = 34;
void DisplayIncomingSpeech(uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, const char*, const char*,
                           const char16_t*) {
    // stand-in: received speech is shown by its type
}
void HandleSpellbookContent(const uint8_t*, int32_t&) {
    // stand-in: the spellbook content reader (0xBF sub-command 0x1B)
}
void HandleSpellHighlight(const uint8_t*, int32_t&) {
    // stand-in: the spell highlight reader (0xBF sub-command 0x25)
}
void HandleExtendedDamage(const uint8_t*, int32_t&) {
    // stand-in: the damage number reader (0xBF sub-command 0x22)
}
void ClearAbilitySelection() {
    // stand-in: the weapon abilities forget the chosen one
}
bool FindCachedHouseDesign(uint32_t, uint32_t&) {
    // stand-in: the house design cache finds the house's entry
    return false;
}
void ApplyCachedHouseDesign(uint32_t) {
    // stand-in: the cached design is given to the house
}
void EvictCachedHouseDesign(uint32_t) {
    // stand-in: the house's cache entry goes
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
bool RemoveMultiComponentsAt(CItem*, int16_t, int16_t, int8_t) {
    // stand-in: the multi's pieces at the offset are removed
    return false;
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
void ShowDamageNumber(const uint8_t*) {
    // stand-in: the damage numbers show the damage over the mobile
}
void CheckClientLanguage() {
    // stand-in: the client's language is compared with the server's
}
