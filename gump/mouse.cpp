#include "gump/mouse.h"

void InitMouseState() {}
void ShutdownMouseState() {}
void EnableCursorDrawing(int) {}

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
    g_LastClickX = x;
    g_LastClickY = y;
}
void OnLeftButtonUp(int32_t, int32_t) {}
void OnRightButtonDown(int32_t, int32_t) { g_RightButtonHeld = 1; }
void OnRightButtonUp(int32_t, int32_t) { g_RightButtonHeld = 0; }

void GetLastClickPosition(int32_t& x, int32_t& y) {
    x = g_LastClickX;
    y = g_LastClickY;
}

void BeginCursorOverlay() {}
void EndCursorOverlay() { g_CursorChanged = false; }

void GetMousePosition(int32_t& x, int32_t& y) {
    x = g_PlacedX;
    y = g_PlacedY;
}

void SetMousePosition(int32_t x, int32_t y) {
    g_PlacedX = x;
    g_PlacedY = y;
}

void UpdateCursorShape() {}
bool IsCursorChanged() { return g_CursorChanged; }

void DrawSoftwareCursor(int32_t takeLock) {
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
