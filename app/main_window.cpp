#include "app/main_window.h"

bool g_MainWindow = false;
uint8_t g_WindowActive = 0;
uint8_t g_SwitchingDisplayMode = 0;
uint32_t g_CursorTimerId = 0;

void CreateMainWindow(void*, int, const char*, int) {
    platform::WindowDesc desc;
    desc.title = "Quellmoor";
    int screenW = 0, screenH = 0;
    platform::GetDesktopSize(screenW, screenH);
    desc.width = (screenW > 0 && screenW < 640) ? screenW : 640;
    desc.height = (screenH > 0 && screenH < 480) ? screenH : 480;
    g_MainWindow = platform::CreateMainWindowSurface(desc);
}

void MainWndProc(const platform::Event& event) {
    switch (event.kind) {
    case platform::EventKind::Close:
        // Closing the window destroys it, and destroying it ends the main loop.
        platform::DestroyMainWindowSurface();
        g_MainWindow = false;
        platform::PostQuit(0);
        break;
    case platform::EventKind::Activate:
        g_WindowActive = event.code ? 1 : 0;
        break;
    default:
        break;
    }
}

void KillCursorTimer() {}

uint8_t g_FullScreenActive = 0;
void SetFullScreen(int on) { g_FullScreenActive = on ? 1 : 0; }
