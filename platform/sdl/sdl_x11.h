// What the SDL backend asks of the X server itself, where SDL has no call for it: whether the
// window manager makes a window full screen when asked, the display connection's descriptor
// to wait on, and bringing windows of other processes (the running copy of the program, a
// message box that SDL shows from a process of its own) to the front. Xlib is the library SDL
// itself loaded; nothing here links it. Everything answers "no" off X11.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The descriptor of the window's display connection; -1 off X11.
int X11ConnectionFd(SDL_Window* window);

// True when a window manager runs that says it makes windows full screen on request
// (_NET_WM_STATE_FULLSCREEN). With none, or one that does not (twm), SDL's request changes
// nothing on the screen while SDL takes the window for the desktop's size.
bool X11WindowManagerDoesFullScreen(SDL_Window* window);

// The window manager's answer to a size the program asked for and did not get: a synthetic
// ConfigureNotify (the one a window manager sends when it leaves a window as it is) whose
// size is not the one SDL takes the window to have. SDL keeps the asked size then, and would
// draw every frame for it; the window's real size goes to width and height.
bool X11SizeRefused(const SDL_Event& event, SDL_Window* window, int& width, int& height);

// The size the X server holds the window at now (one round trip); false off X11.
bool X11WindowSize(SDL_Window* window, int& width, int& height);

// True when events of the window's display were read off the connection and wait in Xlib's
// own queue: any call that waits for the server's answer (drawing, asking for a size) takes in
// whatever came meanwhile, and the connection then no longer shows them to a wait on its
// descriptor. Asks nothing of the server.
bool X11EventsWaiting(SDL_Window* window);

// Runs make with the X errors of the window's display caught (Xlib's own handler would end the
// program); true when any arrived. Off X11 make only runs.
bool X11CatchErrors(SDL_Window* window, const std::function<void()>& make);

// A connection of its own to the display of $DISPLAY, for any one thread.
class CX11Desk {
public:
    CX11Desk();
    ~CX11Desk();
    CX11Desk(const CX11Desk&) = delete;
    CX11Desk& operator=(const CX11Desk&) = delete;

    bool IsOpen() const;
    // The shown top-level windows whose title is `title` (or, with more, `title` followed by
    // " - " and more), message boxes (dialog windows) or the others as `dialogs` says, inside
    // a window manager's frames too.
    std::vector<unsigned long> FindWindows(const std::string& title, bool more, bool dialogs);
    // Asks the window manager to activate and raise the window (and to keep it above the
    // others, with keepAbove); without a window manager it is raised directly.
    void BringForward(unsigned long window, bool keepAbove);

private:
    struct CState;
    std::unique_ptr<CState> m_State;
};

} // namespace platform
