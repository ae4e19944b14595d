// The client's one top-level window and its window procedure.
#pragma once

#include <cstdint>

#include "platform/window.h"

extern bool g_MainWindow; // true while the window exists
extern uint8_t g_WindowActive;
extern uint8_t g_SwitchingDisplayMode;
extern uint32_t g_CursorTimerId;

// Creates the window (start-up); instance and command line are unused here.
void CreateMainWindow(void* instance, int flags, const char* commandLine, int showCommand);
// The window procedure: every event the main loop takes goes through here.
void MainWndProc(const platform::Event& event);
// Stops the cursor timer under the present lock when one runs.
void KillCursorTimer();
extern uint8_t g_FullScreenActive;
// Switches full-screen mode on or off when it differs from the current mode.
void SetFullScreen(int on);
// Leaves full-screen mode when it is on (before a web page or another program opens).
void LeaveFullScreen();
