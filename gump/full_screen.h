// The full-screen display: a borderless window of the desktop's size showing the
// picture scaled. The flip-chain setting is kept and stored; frames are shown the
// same way with or without it.
#pragma once

#include <cstdint>

// Takes the whole screen: the picture gets the "FullScreenRes" size in the game
// view (640 x 480 before it, or when that mode is refused).
void CreateDirectDrawDisplay();
// Back to a window; always clears g_FullScreenActive.
void ReleaseDirectDrawDisplay();
// "%dx%d" as a display mode the screen can show; false when it cannot.
bool ParseDisplayMode(const char* text, int32_t& width, int32_t& height);

// The switch between full screen and a window, as the main window's command runs it. The
// shell installs it when it makes the window, so that a switch asked for here goes through
// the window procedure like the menu's and the accelerator's; none is installed before.
using FullScreenSwitch = void (*)();
void InstallFullScreenSwitch(FullScreenSwitch toggle);
// Switches when `on` is not the current mode, then repaints with the game area at the origin.
void SetFullScreen(bool on);
// Back to a window when full screen is on (before a web page or another program opens),
// the same way.
void LeaveFullScreen();
// In full screen, the display is made again at the size it takes now (640 x 480 outside the
// game view); nothing in a window.
void RetakeFullScreen();
// In a window, the picture and the window's client area take the game view's size; nothing in
// full screen.
void FitWindowToView();

// The main window's place on the desktop and its client size; nothing moves in full screen,
// where the window takes the whole desktop. The window lies whole on its screen wherever it
// fits there, whatever place is asked for (platform/window.h).
void SetMainWindowRect(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight);
void GetMainWindowPos(int32_t& x, int32_t& y);
