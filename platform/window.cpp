// The main window calls, handed to the backend chosen at start-up.
#include "platform/window.h"

#include "platform/window_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>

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

namespace {

// Where a window's edge goes along one axis of its screen: where the window fits, wherever it
// was asked for as long as all of it stays on the screen; where it does not, at the screen's
// start, so that its title bar and its picture's top-left part (the side the game puts its
// menu bar and its status on) are the part shown.
int PlaceOnScreen(int at, int size, int screenStart, int screenSize) {
    if (size > screenSize) return screenStart;
    return std::clamp(at, screenStart, screenStart + screenSize - size);
}

// The place, near (x, y), where the window at its present size with its frame lies whole on
// the screen it would show on. Without a window manager nobody but the program moves the
// window: a place from a larger screen (a saved desktop, the place before full screen) that
// left part of it off this one would leave the person no way to reach that part. A maximized
// or full-screen window is the window manager's or the desktop's to place.
void KeepOnScreen(CWindowBackend& backend, int& x, int& y) {
    if (!backend.WindowExists() || backend.IsFullScreen() || backend.IsMaximized()) return;
    int width = 0, height = 0;
    backend.GetClientSize(width, height);
    int left = 0, top = 0, right = 0, bottom = 0;
    backend.GetBordersSize(left, top, right, bottom);
    const int outerWidth = std::max(width, 0) + std::max(left, 0) + std::max(right, 0);
    const int outerHeight = std::max(height, 0) + std::max(top, 0) + std::max(bottom, 0);
    int screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    if (!backend.GetScreenBounds(x, y, outerWidth, outerHeight, screenX, screenY, screenWidth,
                                 screenHeight) ||
        screenWidth <= 0 || screenHeight <= 0)
        return;
    x = PlaceOnScreen(x, outerWidth, screenX, screenWidth);
    y = PlaceOnScreen(y, outerHeight, screenY, screenHeight);
}

// Whether the window manager has said how large its frame around the window is: none is
// known until it has framed the window and the backend has heard so (or ever, without one).
bool FrameKnown(CWindowBackend& backend) {
    int left = 0, top = 0, right = 0, bottom = 0;
    backend.GetBordersSize(left, top, right, bottom);
    return left > 0 || top > 0 || right > 0 || bottom > 0;
}

// The window is kept on the screen with its frame as known when the program places it, and the
// window manager tells the frame only later: when it frames a window just shown, or changes the
// frame the program asked it to change (a resizable window's frame has a handle along its bottom,
// a window given its frame back has one again). Placed without it, the frame could hang past the
// screen's edge. So the program's last placing is given again whenever the frame changes: once
// it is first known however late that comes, and then for a short while, long enough for the
// window manager's answers to the program. Later changes leave the window alone: where it
// stands then may be where the player dragged it.
constexpr std::chrono::milliseconds kFrameAnswerWait{2000};

struct CPlacing {
    bool waiting = false;
    bool frameKnown = false; // when the window was placed, or since
    bool asked = false;      // a place was asked for; else the window was kept where it stood
    int x = 0, y = 0;
    std::chrono::steady_clock::time_point at;
};
CPlacing g_Placing;

void NotePlacing(CWindowBackend& backend, const int* askedX, const int* askedY) {
    CPlacing& placing = g_Placing;
    if (!backend.WindowExists() || backend.IsFullScreen()) {
        placing = {};
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // A place asked for is the one to come near, whatever the backend believed of the window's
    // place when it learnt the frame. A size or a frame given just after it (the program's one
    // placing in steps) keeps it; a size given later keeps the window where it stands then.
    const bool follows = placing.waiting && now - placing.at < kFrameAnswerWait;
    if (askedX && askedY) {
        placing.asked = true;
        placing.x = *askedX;
        placing.y = *askedY;
    } else if (!follows) {
        placing.asked = false;
    }
    placing.waiting = true;
    placing.frameKnown = FrameKnown(backend);
    placing.at = now;
}

// After the window's size or frame changed, or it came back from full screen to its old place:
// moved only where part of it would lie off its screen.
void KeepWindowOnScreen(CWindowBackend& backend) {
    int x = 0, y = 0;
    backend.GetPosition(x, y);
    int placedX = x, placedY = y;
    KeepOnScreen(backend, placedX, placedY);
    if (placedX != x || placedY != y) backend.SetPosition(placedX, placedY);
    NotePlacing(backend, nullptr, nullptr);
}

} // namespace

void FrameExtentsChanged() {
    CWindowBackend& backend = ActiveWindowBackend();
    CPlacing& placing = g_Placing;
    if (!placing.waiting || !backend.WindowExists() || !FrameKnown(backend)) return;
    const auto now = std::chrono::steady_clock::now();
    if (!placing.frameKnown) {
        // The frame's first news: the window manager's further answers may follow it.
        placing.frameKnown = true;
        placing.at = now;
    } else if (now - placing.at >= kFrameAnswerWait) {
        placing = {};
        return;
    }
    int x = 0, y = 0;
    backend.GetPosition(x, y);
    int placedX = placing.asked ? placing.x : x, placedY = placing.asked ? placing.y : y;
    KeepOnScreen(backend, placedX, placedY);
    if (placedX != x || placedY != y) backend.SetPosition(placedX, placedY);
}

bool CreateMainWindowSurface(const WindowDesc& desc) {
    g_Placing = {};
    return ActiveWindowBackend().CreateWindow(desc);
}
void DestroyMainWindowSurface() {
    g_Placing = {};
    ActiveWindowBackend().DestroyWindow();
}
bool MainWindowExists() {
    return ActiveWindowBackend().WindowExists();
}
void SetWindowTitle(const std::string& title) {
    ActiveWindowBackend().SetTitle(title);
}
void SetWindowClientSize(int width, int height) {
    CWindowBackend& backend = ActiveWindowBackend();
    backend.SetClientSize(width, height);
    // A window grown where it stands may now reach past the screen's edge.
    KeepWindowOnScreen(backend);
}

void GetWindowClientSize(int& width, int& height) {
    width = height = 0;
    ActiveWindowBackend().GetClientSize(width, height);
}

void SetWindowPosition(int x, int y) {
    CWindowBackend& backend = ActiveWindowBackend();
    const int askedX = x, askedY = y;
    KeepOnScreen(backend, x, y);
    backend.SetPosition(x, y);
    NotePlacing(backend, &askedX, &askedY);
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
    CWindowBackend& backend = ActiveWindowBackend();
    // Full screen has no frame; the place it comes back to is the one it left.
    if (on) g_Placing = {};
    backend.SetFullScreen(on);
    // The window comes back where it stood before, which the screen it now shows on (another
    // mode, another screen) may not hold.
    if (!on) KeepWindowOnScreen(backend);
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
