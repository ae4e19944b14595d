/*
 * Moves the main window between windowed and full-screen display and keeps the back buffer size in
 * step. Requests go through SetFullScreen or LeaveFullScreen, which run the installed toggle;
 * g_FullScreenActive itself changes only in CreateDirectDrawDisplay and ReleaseDirectDrawDisplay.
 * Option hooks registered during static initialization feed setting changes into the same path.
 */
#include "gump/full_screen.h"

#include <cstdio>

#include "base/ascii_case.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "net/network_poll.h"
#include "platform/window.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "world/view_size.h"

namespace {

FullScreenSwitch g_FullScreenSwitch = nullptr;

// The toggle carries no target mode, so callers compare with g_FullScreenActive first. Before a
// toggle is installed, only the offsets are reset and the picture repainted.
void SwitchAndRepaint() {
    if (g_FullScreenSwitch) g_FullScreenSwitch();
    g_GameAreaOffsetX = 0;
    g_GameAreaOffsetY = 0;
    RepaintAll();
}

} // namespace

// The outputs are written only on success. With a 1920 x 1080 desktop, "800x600" passes, while
// "2560x1440" and "320x240" are refused.
bool ParseDisplayMode(const char* text, int32_t& width, int32_t& height) {
    int w = 0, h = 0;
    if (!text || std::sscanf(text, "%dx%d", &w, &h) != 2) return false;
    if (w < 640 || h < 480) return false;
    int desktopWidth = 0, desktopHeight = 0;
    platform::GetDesktopSize(desktopWidth, desktopHeight);
    // A desktop size reported as zero skips the upper limit.
    if (desktopWidth > 0 && desktopHeight > 0 && (w > desktopWidth || h > desktopHeight)) return false;
    width = w;
    height = h;
    return true;
}

void CreateDirectDrawDisplay() {
    platform::SetFullScreen(true);
    int32_t width = 640, height = 480;
    if (g_GameViewActive && !ParseDisplayMode(GetStringOption(u"FullScreenRes").c_str(), width, height)) {
        width = 640;
        height = 480;
    }
    g_BackBufferWidth = width;
    g_BackBufferHeight = height;
    g_GameAreaOffsetX = 0;
    g_GameAreaOffsetY = 0;
    ResetGumpDC();
    g_FlipChain = g_OptionPageFlip != 0;
    g_Surface565 = platform::GetDesktopBitsPerPixel() == 16;
    g_FullScreenActive = true;
}

void ReleaseDirectDrawDisplay() {
    if (g_FullScreenActive) platform::SetFullScreen(false);
    g_FlipChain = false;
    g_FullScreenActive = false;
}

void InstallFullScreenSwitch(FullScreenSwitch toggle) {
    g_FullScreenSwitch = toggle;
}

void SetFullScreen(bool on) {
    if (on == g_FullScreenActive) return;
    SwitchAndRepaint();
}

void LeaveFullScreen() {
    if (!g_FullScreenActive) return;
    SwitchAndRepaint();
}

void RetakeFullScreen() {
    if (!g_FullScreenActive) return;
    // The lock spans both calls, so another holder of it never sees the moment between release and
    // creation when g_FullScreenActive is false.
    std::lock_guard lock(g_PresentLock);
    ReleaseDirectDrawDisplay();
    CreateDirectDrawDisplay();
}

void FitWindowToView() {
    if (g_FullScreenActive) return;
    std::lock_guard lock(g_PresentLock);
    g_BackBufferWidth = GetViewWidth();
    g_BackBufferHeight = GetViewHeight();
    platform::SetWindowClientSize(g_BackBufferWidth, g_BackBufferHeight);
}

void SetMainWindowRect(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight) {
    platform::SetWindowClientSize(clientWidth, clientHeight);
    platform::SetWindowPosition(x, y);
}

void GetMainWindowPos(int32_t& x, int32_t& y) {
    int left = 0, top = 0;
    platform::GetWindowPosition(left, top);
    x = left;
    y = top;
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("FullScreen", [](int32_t on) { SetFullScreen(on); }) &&
    AddTextOptionHook("FullScreenRes", [](std::string_view previous) {
        // Full screen at another resolution is entered again.
        if (!EqualsIgnoreCase(previous, g_OptionFullScreenRes) && g_FullScreenActive) {
            // Two calls are needed because SetFullScreen ignores a request for the current mode;
            // the second acts only once the first has cleared g_FullScreenActive.
            SetFullScreen(0);
            SetFullScreen(1);
        }
    });

} // namespace
