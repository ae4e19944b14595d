// Steps of the game tick and calls of the world model whose modules are not built yet. Each
// body here is empty until its module defines it; then the line goes from here.
#pragma once

#include <cstdint>

class CGump;
class CItem;
class CMobile;
class CStaticObject;
class CMissileGump;
struct TilePoint;

// Held speech goes out while the spam credit allows.
void FlushSpeechQueue();
void UpdateWeather();
void RunMacroStep();
void TrackCurrentWeapon();
// Ages the overhead texts kept for deleted objects by one clock step.
void AgeSavedOverheadTexts();
// Keeps a deleted object's overhead texts for a while / gives them back to a new object.
void MoveOverheadTextsToQueue(uint32_t serial);
void RestoreOverheadTexts(uint32_t serial);
// The world objects of the old facet go.
void ResetWorldForFacetChange();
// The player's step-frame counter of the always-animating bodies.
void AdvancePlayerWalkFrame();
// The name label and the overhead texts of an object follow it on screen.
void FollowNameLabel(CStaticObject* object);
void FollowOverheadTexts(CStaticObject* object);
// The amount picker for a stack, grabbed at its centre with the mouse capture.
void OpenAmountPicker(CItem* item);
// The weather ends at once.
void StopWeather();
// Whether the player ignores the serial's speech.
bool IsSerialIgnored(uint32_t serial);
// Shows a received UTF-16 text by its message type (overhead, system message, journal).
void DisplayIncomingSpeech(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                           const char* language, const char* name, const char16_t* text);
// The flight of a dragged item between two places or mobiles (the missile gump's constants 5, 1
// and 0 after the ends).
CMissileGump* CreateDragEffectLocToLoc(uint16_t graphic, const TilePoint& source, const TilePoint& target);
CMissileGump* CreateDragEffectLocToObj(uint16_t graphic, const TilePoint& source, CMobile* target);
CMissileGump* CreateDragEffectObjToLoc(uint16_t graphic, CMobile* source, const TilePoint& target);
CMissileGump* CreateDragEffectObjToObj(uint16_t graphic, CMobile* source, CMobile* target);
