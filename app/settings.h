// Settings read from "qm.cfg" that are not options.
#pragma once

#include <cstdint>

extern uint8_t g_ConfigAllowWindowResize; // "AllowWindowResize"
extern uint8_t g_ConfigRuntimeDebugMsg;   // "RuntimeDebugMsg"
