// The main window and its event queue. The window procedure of the client
// consumes these events; the backends translate their own input into them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class EventKind : uint8_t {
    None,
    Quit,       // code: exit code; ends the main loop
    Close,      // the user or a signal asked the window to close
    Size,       // x, y: new client size
    Activate,   // code: 1 active, 0 inactive
    MouseMove,  // x, y
    MouseDown,  // x, y, button (1 left, 2 middle, 3 right), clicks (1 or 2)
    MouseUp,    // x, y, button
    MouseWheel, // y: wheel steps (positive away from the user)
    KeyDown,    // key: virtual key (see keys below), mods, repeat
    KeyUp,      // key, mods
    Char,       // ch: one UTF-16 unit of typed text
    Timer,      // code: timer id
    Command,    // code: command id
    Paint,      // the window needs its contents shown again
    User,       // code, x, y: the client's own requests (cursor redraw and the like)
    MouseEnter, // the pointer came over the window
    MouseLeave, // the pointer left the window
};

// Modifier bits of KeyDown/KeyUp and mouse events.
enum : uint32_t { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

// Virtual key numbers, with the values the client's key tables use.
// clang-format off
enum : uint32_t {
    kKeyBack = 0x08, kKeyTab = 0x09, kKeyReturn = 0x0D, kKeyShift = 0x10, kKeyControl = 0x11,
    kKeyMenu = 0x12, kKeyPause = 0x13, kKeyCapital = 0x14, kKeyEscape = 0x1B, kKeySpace = 0x20,
    kKeyPrior = 0x21, kKeyNext = 0x22, kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25,
    kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28, kKeyInsert = 0x2D, kKeyDelete = 0x2E,
    // '0'-'9' are 0x30-0x39, 'A'-'Z' are 0x41-0x5A.
    kKeyNumpad0 = 0x60, kKeyMultiply = 0x6A, kKeyAdd = 0x6B, kKeySubtract = 0x6D,
    kKeyDecimal = 0x6E, kKeyDivide = 0x6F, kKeyF1 = 0x70, kKeyF12 = 0x7B, kKeyF24 = 0x87,
    kKeyNumLock = 0x90, kKeyScroll = 0x91,
    kKeyClear = 0x0C, kKeyPrintScreen = 0x2C, kKeyLeftWin = 0x5B, kKeyRightWin = 0x5C, kKeyApps = 0x5D,
    // Punctuation keys by their place on a US keyboard.
    kKeySemicolon = 0xBA, kKeyEquals = 0xBB, kKeyComma = 0xBC, kKeyMinus = 0xBD, kKeyPeriod = 0xBE,
    kKeySlash = 0xBF, kKeyGrave = 0xC0, kKeyLeftBracket = 0xDB, kKeyBackslash = 0xDC,
    kKeyRightBracket = 0xDD, kKeyApostrophe = 0xDE,
};
// clang-format on

// The control character a key press types, which text input does not report: Backspace,
// Tab, Enter, Escape and Ctrl+letter (not with Alt); 0 for any other key.
char16_t ControlCharOfKey(uint32_t key, uint32_t mods);

struct Event {
    EventKind kind = EventKind::None;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t key = 0;
    // KeyDown/KeyUp: the PC keyboard's scan code of the key's place (0 when it has none).
    uint32_t scan = 0;
    uint32_t mods = 0;
    uint32_t button = 0;
    uint32_t clicks = 0;
    char16_t ch = 0;
    bool repeat = false;
    int32_t code = 0;
};

struct WindowDesc {
    std::string title;
    int width = 640;
    int height = 480;
    bool resizable = false;
    bool fullScreen = false;
};

bool CreateMainWindowSurface(const WindowDesc& desc);
void DestroyMainWindowSurface();
bool MainWindowExists();
void SetWindowTitle(const std::string& title);
// A window that grows where it stands is moved back where it would reach past its screen's
// edge (see SetWindowPosition).
void SetWindowClientSize(int width, int height);
void GetWindowClientSize(int& width, int& height);
// Where the window stands on the desktop (its frame's top-left corner), and whether it is
// maximized (neither changes in full screen, where the window takes the whole desktop).
// A window is never placed partly off its screen: asked for a place where part of it, frame
// included, would lie off the screen it shows on, it goes to the nearest place where all of it
// lies on that screen; where it is wider or higher than the screen, its left or top edge goes
// to the screen's. The same holds when it comes back from full screen. A window placed before
// the window manager has said how large its frame is is placed again once it has.
void SetWindowPosition(int x, int y);
void GetWindowPosition(int& x, int& y);
void SetWindowMaximized(bool on);
bool IsWindowMaximized();
// Full screen is a borderless window of the desktop's size: the window manager's full screen
// where it offers one, else the window itself made that size.
void SetFullScreen(bool on);
bool IsFullScreen();
// Whether the person may change the window's size (its frame's handles, a window manager's
// maximize); the program's own size changes are made either way.
void SetWindowResizable(bool resizable);
void ShowSystemCursor(bool show);
// Brings the shown windows of other programs titled `title` (or `title` followed by " - " and
// more) to the front: the window of a copy of this program that already runs. Nothing without
// a desktop.
void BringOtherWindowsForward(const std::string& title);

// Events: posting is safe from any thread (the cursor timer, signals).
void PostEvent(const Event& event);
void PostQuit(int code);
// Takes the next event without waiting; false when the queue is empty.
bool PollEvent(Event& event);
// The same without looking at the window's input first when the queue is empty: for a loop
// whose every wake goes through WaitForActivity, which has taken that input already.
bool TakeQueuedEvent(Event& event);
// Drops every queued event (tests).
void ClearEventQueue();

// A file descriptor the main loop waits on besides the window's events.
struct WaitFd {
    int fd = -1;
    bool read = true;
    bool write = false;
};
// Waits until an event is queued, one of the descriptors is ready, or the
// timeout (milliseconds) passes. Returns at once when an event is already queued. The window's
// input is taken into the queue before the wait sleeps and as it arrives.
// Descriptors below 0 are skipped; kWaitForever waits without a time limit.
inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
void WaitForActivity(std::span<const WaitFd> fds, uint32_t timeoutMs);

// Clipboard text as UTF-8; empty when there is none.
std::string GetClipboardText();
bool SetClipboardText(const std::string& utf8);

// Desktop facts.
void GetDesktopSize(int& width, int& height);
int GetDesktopBitsPerPixel();
// The part of the desktop that windows may cover: all of it less the panels and task bars.
void GetDesktopWorkArea(int& x, int& y, int& width, int& height);

// The headless backend's script: tests queue input and read presented frames.
void HeadlessQueueEvents(std::span<const Event> events);
// The desktop the headless backend reports (1920 x 1080, 32 bits by default); its work area
// is the desktop less a 40-pixel panel along the bottom.
void HeadlessSetDesktop(int width, int height, int bitsPerPixel);
// Whether the headless window's system cursor is shown (as ShowSystemCursor left it).
bool HeadlessSystemCursorShown();
// How often the headless window was asked for its input (Pump) since the start.
uint64_t HeadlessPumpCount();
// Whether the headless window may be resized (as SetWindowResizable left it).
bool HeadlessWindowResizable();
// A frame around the headless window, as a window manager's would be (its left border, title
// bar, right and bottom borders), until the window is destroyed; none by default. A frame given
// after the window was placed reaches the window layer at the next look for input, as a window
// manager's framing does.
void HeadlessSetWindowBorders(int left, int top, int right, int bottom);

} // namespace platform
