#include "gump/mouse.h"

void InitMouseState() {
    // stand-in: the mouse and cursor state and the cursor-type table are set up
}
void ShutdownMouseState() {
    // stand-in: the cursor images and save-under buffers are freed
}
void EnableCursorDrawing(int) {
    // stand-in: software cursor drawing is switched on or off
}

std::recursive_mutex g_PresentLock;
uint8_t g_RightButtonHeld = 0;
int32_t g_CursorType = 17;
int32_t g_SoftwareCursorDraws = 0;

namespace {
int32_t g_LastClickX = 0, g_LastClickY = 0;
int32_t g_PlacedX = 0, g_PlacedY = 0;
bool g_CursorChanged = false;
} // namespace

void OnLeftButtonDown(int32_t x, int32_t y) {
    // stand-in: presses reach gumps, drags and the game area
    g_LastClickX = x;
    g_LastClickY = y;
}
void OnLeftButtonUp(int32_t, int32_t) {
    // stand-in: releases end drags and clicks on gumps and the game area
}
void OnRightButtonDown(int32_t, int32_t) {
    // stand-in: right presses reach gumps and the game area
    g_RightButtonHeld = 1;
}
void OnRightButtonUp(int32_t, int32_t) {
    // stand-in: right releases close gumps and end pathfinding clicks
    g_RightButtonHeld = 0;
}

void GetLastClickPosition(int32_t& x, int32_t& y) {
    x = g_LastClickX;
    y = g_LastClickY;
}

void BeginCursorOverlay() {
    // stand-in: the cursor image is drawn into the frame
}
void EndCursorOverlay() {
    // stand-in: the pixels under the cursor are put back
    g_CursorChanged = false;
}

void GetMousePosition(int32_t& x, int32_t& y) {
    x = g_PlacedX;
    y = g_PlacedY;
}

void SetMousePosition(int32_t x, int32_t y) {
    g_PlacedX = x;
    g_PlacedY = y;
}

void UpdateCursorShape() {
    // stand-in: the cursor image follows the state and direction
}
bool IsCursorChanged() {
    return g_CursorChanged;
}

void DrawSoftwareCursor(int32_t takeLock) {
    // stand-in: the software cursor is drawn on the screen
    if (takeLock) {
        std::lock_guard lock(g_PresentLock);
        ++g_SoftwareCursorDraws;
    } else {
        ++g_SoftwareCursorDraws;
    }
    g_CursorChanged = false;
}

void SetCursorType(int32_t type) {
    if (type != g_CursorType) g_CursorChanged = true;
    g_CursorType = type;
}
