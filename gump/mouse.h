// Mouse input: the button entry points the window procedure calls, the mouse state that
// the main thread and the cursor timer share, and where the pointer lies.
//
// The shared state sits under four locks, always taken in this order: the present lock,
// the position lock, the index lock (cursors.cpp) and the image lock (cursors.cpp).
#pragma once

#include "gump/gump_func.h"
#include <cstdint>
#include <mutex>

class CGump;

extern std::recursive_mutex g_PresentLock;
// Guards the stored cursor position (the image's top-left corner).
extern std::mutex g_CursorPositionLock;

extern uint8_t g_RightButtonHeld;
extern uint8_t g_LeftButtonHeld;
// The Shift state at the last left release.
extern uint8_t g_ShiftAtLeftUp;
// Serial of the object under the last left press (0 for none).
extern uint32_t g_ClickedObject;

// Clears the mouse state and sets up the cursor table; before anything presents.
void InitMouseState();
// Frees the cursor images and the save-under buffers.
void ShutdownMouseState();

// Button entry points with window client coordinates.
void OnLeftButtonDown(int32_t x, int32_t y);
void OnLeftButtonUp(int32_t x, int32_t y);
void OnRightButtonDown(int32_t x, int32_t y);
void OnRightButtonUp(int32_t x, int32_t y);

// The hot-spot position of the cursor (the stored corner plus the type's hot spot).
void GetMousePosition(int32_t& x, int32_t& y);
// Stores the point less the hot spot and chooses the cursor image again.
void SetMousePosition(int32_t x, int32_t y);
// Where the window last saw the system pointer (client pixels); the present path and the
// timer follow it.
void NoteSystemPointer(int32_t x, int32_t y);
void GetSystemPointer(int32_t& x, int32_t& y);
// The stored corner, for a caller that holds g_CursorPositionLock.
void ReadCursorCornerLocked(int32_t& x, int32_t& y);
// Moves the stored corner, for a caller that holds g_CursorPositionLock: a new cursor image
// keeps the hot-spot point where it was.
void ShiftCursorCornerLocked(int32_t dx, int32_t dy);
// The modifier keys as the window last reported them with a key or mouse event.
void NoteModifierKeys(bool ctrl, bool shift);
// The Alt state, noted like the other modifiers.
void NoteAltKey(bool alt);
bool IsAltHeld();
// The screen position of the last left button press.
void GetLastClickPosition(int32_t& x, int32_t& y);
uint32_t GetClickedObject();
// 0-7 from the game area's centre toward the pointer, or -1 outside the game area unless
// anywhere is set.
int32_t GetMouseDirection(int32_t anywhere);
// The direction of a point (dx, dy) from the centre: eight sectors, 0 up-right of the
// screen's vertical, clockwise.
int32_t DirectionFromOffset(int32_t dx, int32_t dy);
// The gump for right-button handling: the modal box alone when one is open, else the
// first visible top-level gump hit that is not a bark (an item label counts).
CGump* GumpUnderMouse(int32_t x, int32_t y);
