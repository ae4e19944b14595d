#include "gump/popup_help.h"

uint8_t g_PopupHelpActive = 0;
uint8_t g_PopupHelpDisabled = 0;
uint8_t g_PopupHelpSticky = 0;
uint8_t g_PopupHelpPersistent = 1;
int32_t g_PopupHelpDelay = 1000;
int32_t g_PopupHelpTextColor = 0x7FFF;
int32_t g_PopupHelpTextFont = 1;
