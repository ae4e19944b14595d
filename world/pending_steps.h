// Steps of the game tick and calls of the world model whose modules are not built yet. Each
// body here is empty until its module defines it; then the line goes from here.
#pragma once

#include <cstdint>

class CGump;
class CItem;
class CMobile;
class CStaticObject;

void UpdateWeather();
void RunMacroStep();
void TrackCurrentWeapon();
// The player's step-frame counter of the always-animating bodies.
void AdvancePlayerWalkFrame();
// The name label and the overhead texts of an object follow it on screen.
void FollowNameLabel(CStaticObject* object);
void FollowOverheadTexts(CStaticObject* object);
// The amount picker for a stack, grabbed at its centre with the mouse capture.
void OpenAmountPicker(CItem* item);
// The drag gump of the held item.
CGump* CreateDragGump();
// The weather ends at once.
void StopWeather();
// Set while texts come back over a re-sent object: the journal does not take their lines again.
extern uint8_t g_JournalSuppressed;
// The game masters' channel is open (set by the first GM-channel speech); the hue of its lines.
extern uint8_t g_GMChannelActive;
extern uint16_t g_GMChatHue;
// Shows a received UTF-16 text by its message type (overhead, system message, journal).
void DisplayIncomingSpeech(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                           const char* language, const char* name, const char16_t* text);

// Readers of 0xBF sub-commands that come with other modules: each gets the message and the
// cursor after the sub-command word.
void HandleSpellbookContent(const uint8_t* message, int32_t& cursor);
void HandleSpellHighlight(const uint8_t* message, int32_t& cursor);
void HandleExtendedDamage(const uint8_t* message, int32_t& cursor);
// The weapon ability chosen is forgotten.
void ClearAbilitySelection();

// The design cache of custom houses: whether the house has an entry, and its revision.
bool FindCachedHouseDesign(uint32_t houseSerial, uint32_t& revision);
void ApplyCachedHouseDesign(uint32_t houseSerial);
void EvictCachedHouseDesign(uint32_t houseSerial);
// The house designer: a design starts or ends, a piece comes or goes, and the designer's
// floors follow a new revision of the house being designed.
void BeginHouseDesign(uint32_t houseSerial);
void EndHouseDesign();
void AddHouseDesignComponent(uint32_t houseSerial, uint16_t graphic, int16_t x, int16_t y, int8_t z);
void RemoveHouseDesignComponent(uint32_t houseSerial, uint16_t graphic, int16_t x, int16_t y, int8_t z);
void RefreshHouseDesignFloors(uint32_t houseSerial);
// Every piece of the house's multi at the offset goes; false when the house has no pieces.
bool RemoveMultiComponentsAt(CItem* house, int16_t x, int16_t y, int8_t z);

// The desktop loader's template flags: the paperdoll placed beside the game view once (taken
// and cleared by its handler), and the tip window placed there.
bool TakeDesktopPaperdollPending();
bool IsTemplateDesktop();
// The quest arrow points at x, y; show clear hides it.
void ShowPointerGump(int32_t x, int32_t y, int32_t show);
// The damage message 0x0B, whole.
void ShowDamageNumber(const uint8_t* message);
// The client's language is checked against the server's texts.
void CheckClientLanguage();
