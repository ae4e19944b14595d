// What a window backend (SDL or headless) provides to the common window,
// display, event and message-box code. Internal to the platform layer.
#pragma once

#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class CWindowBackend {
public:
    virtual ~CWindowBackend() = default;

    virtual bool Init(std::string* whyNot) = 0;
    virtual void Shutdown() = 0;

    virtual bool CreateWindow(const WindowDesc& desc) = 0;
    virtual void DestroyWindow() = 0;
    virtual bool WindowExists() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    virtual void GetClientSize(int& width, int& height) = 0;
    // The window's place on the desktop (its frame's top-left corner as the desktop counts).
    virtual void SetPosition(int x, int y) = 0;
    virtual void GetPosition(int& x, int& y) = 0;
    // The widths of the frame a window manager puts around the drawing area (its left border,
    // title bar, right and bottom borders); 0 where the window has none.
    virtual void GetBordersSize(int& left, int& top, int& right, int& bottom) = 0;
    virtual void SetMaximized(bool on) = 0;
    virtual bool IsMaximized() = 0;
    virtual void SetFullScreen(bool on) = 0;
    virtual bool IsFullScreen() = 0;
    virtual void SetResizable(bool resizable) = 0;
    virtual void ShowCursor(bool show) = 0;
    // Brings the shown windows of other programs with the title forward (window.h).
    virtual void BringOthersForward(const std::string& title) = 0;

    // changed: the rows that differ from the last frame presented (first > last: none), as its
    // caller vouches; null when any row may have.
    struct ChangedRows {
        int first = 0;
        int last = -1;
    };
    virtual void Present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format,
                         const ChangedRows* changed) = 0;

    // Turns input the backend has gathered into queued events (main thread only).
    virtual void Pump() = 0;
    // Longest single wait between pumps; 0 when the backend needs no pumping.
    virtual uint32_t WaitSliceMs() = 0;
    // A descriptor that turns readable when the backend has input to pump; -1 when none.
    virtual int WaitDescriptor() = 0;

    virtual std::string GetClipboard() = 0;
    virtual bool SetClipboard(const std::string& utf8) = 0;
    virtual void GetDesktopSize(int& width, int& height) = 0;
    // The part of the desktop that windows may cover (without panels and task bars).
    virtual void GetWorkArea(int& x, int& y, int& width, int& height) = 0;
    // The bounds on the desktop of the screen that a window covering the rectangle (x, y,
    // width, height) shows on: the one that holds the rectangle's centre, else the nearest.
    // False when no screen is known.
    virtual bool GetScreenBounds(int x, int y, int width, int height, int& screenX, int& screenY,
                                 int& screenWidth, int& screenHeight) = 0;
    virtual int GetDesktopBitsPerPixel() = 0;

    // Whether ShowBox can show a box now (else the box is a line on stderr).
    virtual bool CanShowBox() = 0;
    // Shows a box and waits for its answer; nothing when it could not be shown or was
    // taken down. Runs on a thread of its own (threadId, as AbortBox gets it).
    virtual std::optional<MessageBoxResult> ShowBox(const std::string& text, const std::string& caption,
                                                    MessageBoxButtons buttons, MessageBoxIcon icon) = 0;
    // Takes down the box that ShowBox shows on that thread, so that ShowBox returns.
    // Called from another thread, possibly before the box is up and more than once.
    virtual void AbortBox(int threadId) = 0;
};

// What every new window reports first, as the client's window procedure
// expects: its client size, and that it is active (without a window manager
// no focus event would ever say so).
void PostNewWindowEvents(int width, int height);

// What a backend calls when the frame around the window (GetBordersSize) changed since it last
// said so: the window manager framed the window, or changed the frame. A place the program gave
// the window before the frame was known is given again, counting the frame.
void FrameExtentsChanged();

CWindowBackend& ActiveWindowBackend();
// The kernel's id of the calling thread (what AbortBox is given).
int CurrentThreadId();
CWindowBackend& HeadlessWindowBackend();
// Null when SDL was not built in.
CWindowBackend* SdlWindowBackend();

} // namespace platform
