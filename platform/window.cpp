// The main window calls, handed to the backend chosen at start-up.
#include "platform/window.h"

#include "platform/window_backend.h"

#include <algorithm>
#include <atomic>

namespace platform {

char16_t ControlCharOfKey(uint32_t key, uint32_t mods) {
    switch (key) {
    case kKeyBack:
        return 0x08;
    case kKeyTab:
        return 0x09;
    case kKeyReturn:
        return 0x0D;
    case kKeyEscape:
        return 0x1B;
    default:
        break;
    }
    if ((mods & kModCtrl) && !(mods & kModAlt) && key >= 'A' && key <= 'Z')
        return static_cast<char16_t>(key - 'A' + 1);
    return 0;
}

void PostNewWindowEvents(int width, int height) {
    Event size;
    size.kind = EventKind::Size;
    size.x = width;
    size.y = height;
    PostEvent(size);
    Event activate;
    activate.kind = EventKind::Activate;
    activate.code = 1;
    PostEvent(activate);
}

bool CreateMainWindowSurface(const WindowDesc& desc) {
    return ActiveWindowBackend().CreateWindow(desc);
}
void DestroyMainWindowSurface() {
    ActiveWindowBackend().DestroyWindow();
}
bool MainWindowExists() {
    return ActiveWindowBackend().WindowExists();
}
void SetWindowTitle(const std::string& title) {
    ActiveWindowBackend().SetTitle(title);
}
void SetWindowClientSize(int width, int height) {
    ActiveWindowBackend().SetClientSize(width, height);
}

void GetWindowClientSize(int& width, int& height) {
    width = height = 0;
    ActiveWindowBackend().GetClientSize(width, height);
}

void SetWindowPosition(int x, int y) {
    ActiveWindowBackend().SetPosition(x, y);
}
void GetWindowPosition(int& x, int& y) {
    x = y = 0;
    ActiveWindowBackend().GetPosition(x, y);
}
void SetWindowMaximized(bool on) {
    ActiveWindowBackend().SetMaximized(on);
}
bool IsWindowMaximized() {
    return ActiveWindowBackend().IsMaximized();
}

void SetFullScreen(bool on) {
    ActiveWindowBackend().SetFullScreen(on);
}
bool IsFullScreen() {
    return ActiveWindowBackend().IsFullScreen();
}
void SetWindowResizable(bool resizable) {
    ActiveWindowBackend().SetResizable(resizable);
}
void ShowSystemCursor(bool show) {
    ActiveWindowBackend().ShowCursor(show);
}
void BringOtherWindowsForward(const std::string& title) {
    ActiveWindowBackend().BringOthersForward(title);
}

std::string GetClipboardText() {
    return ActiveWindowBackend().GetClipboard();
}
bool SetClipboardText(const std::string& utf8) {
    return ActiveWindowBackend().SetClipboard(utf8);
}

void GetDesktopSize(int& width, int& height) {
    width = height = 0;
    ActiveWindowBackend().GetDesktopSize(width, height);
}

int GetDesktopBitsPerPixel() {
    return ActiveWindowBackend().GetDesktopBitsPerPixel();
}

void GetDesktopWorkArea(int& x, int& y, int& width, int& height) {
    x = y = width = height = 0;
    ActiveWindowBackend().GetWorkArea(x, y, width, height);
}

namespace {
std::atomic<uint64_t> g_PresentCount{0};
} // namespace

void PresentPixels(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return;
    ++g_PresentCount;
    ActiveWindowBackend().Present(pixels, width, height, pitch, format, nullptr);
}

void PresentPixelRows(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format,
                      int firstRow, int lastRow) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return;
    ++g_PresentCount;
    CWindowBackend::ChangedRows changed{std::max(firstRow, 0), std::min(lastRow, height - 1)};
    ActiveWindowBackend().Present(pixels, width, height, pitch, format, &changed);
}

uint64_t PresentCount() {
    return g_PresentCount.load();
}

void NoteWindowPictureLost() {
    ++g_PresentCount;
}

} // namespace platform
