// Mouse state, the present lock and the cursor locks.
#pragma once

#include <cstdint>
#include <mutex>

void InitMouseState();
void ShutdownMouseState();
void EnableCursorDrawing(int on);

extern std::recursive_mutex g_PresentLock;
extern uint8_t g_RightButtonHeld;

void OnLeftButtonDown(int32_t x, int32_t y);
void OnLeftButtonUp(int32_t x, int32_t y);
void OnRightButtonDown(int32_t x, int32_t y);
void OnRightButtonUp(int32_t x, int32_t y);
// The screen position of the last left button press.
void GetLastClickPosition(int32_t& x, int32_t& y);

// Called by the presenter under g_PresentLock around the copy.
void BeginCursorOverlay();
void EndCursorOverlay();
// Where the software cursor was last placed.
void GetMousePosition(int32_t& x, int32_t& y);
void SetMousePosition(int32_t x, int32_t y);
void UpdateCursorShape();
bool IsCursorChanged();
// Draws the cursor on the screen; 1 takes g_PresentLock itself.
void DrawSoftwareCursor(int32_t takeLock);
// 17 is the default cursor, 19 the target cursor, 0 the plain game cursor.
void SetCursorType(int32_t type);

// What the least bodies above keep until the mouse module lands.
extern int32_t g_CursorType;
extern int32_t g_SoftwareCursorDraws;
