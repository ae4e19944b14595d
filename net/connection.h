// Connection-module state other subsystems read.
#pragma once

#include <cstdint>

// While set, a socket that closes raises no disconnect handling (set when the
// main window is destroyed).
extern uint8_t g_SuppressDisconnect;
