// Popup help: after the mouse rested on a world object, the client asks the server for a
// help text and shows it in the help text popup.
#pragma once

#include "base/memory.h"
#include <cstdint>

class CGump;
class CSceneObject;

extern uint8_t g_PopupHelpActive;   // help texts are requested and shown
extern uint8_t g_PopupHelpDisabled; // the settings switched popup help off
extern uint8_t g_PopupHelpSticky;
extern uint8_t g_PopupHelpPersistent;
extern int32_t g_PopupHelpDelay; // milliseconds before a request
extern int32_t g_PopupHelpTextColor;
extern int32_t g_PopupHelpTextFont; // 0 to 2

// The help text popup while it is shown, else null.
extern CLivePointer<CGump> g_HelpTextPopup;
// True when the popup says it is busy (it keeps itself open).
extern uint8_t g_HelpTextPopupBusy;

bool IsHelpTextPopup(const CGump* gump);
// Deletes the popup when the screen point lies inside it.
void CloseHelpTextPopupAt(int32_t x, int32_t y);

// The hover-help states: 0 idle, 1 waiting, 2 asking, 3 waiting for the answer, 4 shown.
int32_t GetPopupHelpState();
void ResetPopupHelpState();
// One tick of the hover help with the mouse at (x, y) and the dynamic world object under it
// (null for none).
void StepPopupHelp(int32_t x, int32_t y, CSceneObject* under);
