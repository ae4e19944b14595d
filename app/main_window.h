// The client's one top-level window and its window procedure: keys go to the
// focused gump, the macros, war mode or the speech entry; mouse buttons to the
// mouse module; menu commands and accelerators toggle options. The window
// procedure never draws: the game tick draws and presents the frame. It only
// shows the last frame again where the platform lost the window's contents
// (exposed, resized, switched to or from full screen).
#pragma once

#include <cstdint>
#include <string>

#include "gump/present.h"
#include "platform/window.h"

class CGump;

extern void* g_AppInstance;
extern bool g_MainWindow; // true while the window exists
extern void* g_MainMenu;  // no menu resource: check marks do nothing
extern int32_t g_PlatformKind;
extern uint8_t g_SystemCursorShown;
extern uint8_t g_WindowActive;
extern uint8_t g_SwitchingDisplayMode;
extern int32_t g_WindowedWidth;
extern int32_t g_WindowedHeight;
// The key handed to the options window's key entry (defined with that window).
extern uint32_t g_CapturedKeyCode;
extern uint32_t g_CapturedKeyData;
extern uint8_t g_CtrlKeyDown;
extern uint8_t g_ShiftKeyDown;
extern uint8_t g_AltKeyDown;

// Command ids of the menu and the accelerators.
enum : int32_t {
    kCommandClose = 40001,
    kCommandOptions = 40004,
    kCommandFullScreenToo = 40043,
    kCommandMusic = 40073,
    kCommandSound = 40074,
    kCommandFullScreen = 40089,
    kCommandUndoKey = 40114, // Ctrl+Z: no handler
    kCommandWarMode = 40115,
    kCommandSpellbook = 40116,
    kCommandAltZ = 40117, // Alt+Z: no handler
    kCommandRadar = 40120,
    kCommandObscenityFilter = 40124,
    kCommandOptionsToo = 40125,
    kCommandHelpRequest = 40140,
    kCommandFootsteps = 40143,
};

// Creates the window (start-up); instance and command line are unused here.
void CreateMainWindow(void* instance, int flags, const char* commandLine, int showCommand);
// Start-up: hides the system cursor when it is still shown; the software cursor takes its place.
void HideSystemCursor();
// Lets the person resize the window while "AllowWindowResize" is on (in the game) and not while
// it is off (the front end); the main loop calls it on every pass.
void ApplyWindowResizePermission();
// Shows, once, the notice a failed write of the settings left: the player learns that nothing
// is saved and plays on. The main loop calls it on every pass.
void ShowSettingsWriteNotice();
// Shows the window's picture again: the back buffer as the frames left it (black until a
// screen draws), or black where there is no back buffer yet.
void ShowWindowPicture();
// The window's end, and the shell back at its start: the cursor timer stops, full screen is
// left, the window goes with its full-screen switch, and the window procedure forgets the keys
// and the mouse position it kept.
void DestroyMainWindow();
// The window procedure: every event the main loop takes goes through here.
void MainWndProc(const platform::Event& event);
// "Quellmoor", then " - " and the text when one is given, cut to 499 characters.
std::string BuildMainWindowTitle(const char* text);
void SetMainWindowTitle(const char* text);

// The accelerator table: the command of a key press, or 0.
int32_t TranslateAccelerator(const platform::Event& event);

// Window and full screen (SetFullScreen and LeaveFullScreen in graphics/full_screen.h
// run the command through the window procedure).
void ToggleFullScreenCommand();
void EnterFullScreen();
void EnterWindowedMode();
// The client size a resize may give: at least the game view's size and a
// multiple of 4 with "AllowWindowResize", no larger than the desktop; exactly
// the game view's size without it. The picture stays the game view's size either way,
// shown scaled to the window.
void ConstrainClientSize(int32_t& width, int32_t& height);

// Clipboard paste, typed as if each character were a key. The focused gump
// decides the limit: none 240 characters up to the first carriage return, a
// single-line entry 80 up to the first carriage return, any other 1000.
void PasteClipboardUnicode();
void PasteClipboardAnsi();
void PasteClipboardText();
// The characters a paste of `text` types for the focused gump `focus`.
std::u16string ClipPasteText(const std::u16string& text, const CGump* focus);

// The main window's place and size: SetMainWindowRect and GetMainWindowPos in
// gump/full_screen.h.

// An OK box without owner; with exitAfter the program ends with code 1 after it.
void ShowMessageBox(const char* text, const char* caption, bool exitAfter);
void ShowMessageBoxW(const char16_t* text, const char16_t* caption, bool exitAfter);
