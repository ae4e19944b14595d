// State of the popup help (help texts for the object under the mouse).
#pragma once

#include <cstdint>

extern uint8_t g_PopupHelpActive;   // help texts are requested and shown
extern uint8_t g_PopupHelpDisabled; // the settings switched popup help off
extern uint8_t g_PopupHelpSticky;
extern uint8_t g_PopupHelpPersistent;
extern int32_t g_PopupHelpDelay; // milliseconds before a request
extern int32_t g_PopupHelpTextColor;
extern int32_t g_PopupHelpTextFont; // 0 to 2
