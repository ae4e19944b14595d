/*
 * Defines two setting bytes that start at zero.
 */
#include "app/settings.h"

uint8_t g_ConfigAllowWindowResize = 0;
uint8_t g_ConfigRuntimeDebugMsg = 0;
