// Steps of the game tick and calls of the world model whose modules are not built yet. Each
// body here is empty until its module defines it; then the line goes from here.
#pragma once

#include <cstdint>

class CGump;
class CItem;
class CMobile;
class CStaticObject;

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
// The name label of an object follows it on screen.
void FollowNameLabel(CStaticObject* object);
// The amount picker for a stack, grabbed at its centre with the mouse capture.
void OpenAmountPicker(CItem* item);
// The drag gump of the held item.
CGump* CreateDragGump();
// The weather ends at once.
void StopWeather();
// Whether the player ignores the serial's speech.
bool IsSerialIgnored(uint32_t serial);
