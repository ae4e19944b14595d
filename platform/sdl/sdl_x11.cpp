// The few Xlib calls of the SDL backend, made through the library SDL loaded.
#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// Answers questions about X11 windows through a table of Xlib functions looked up at run time.
// Xlib() fills the table once and returns null unless SDL runs on X11 and every name was found,
// while DisplayOf takes the connection and window id out of an SDL window. The free functions work
// on SDL's own connection; CX11Desk opens and closes a second one. The X error handler belongs to
// the whole process, so CIgnoredErrors and X11CatchErrors share one mutex while they replace it.
// Builds without SDL's X11 driver get the stubs at the end.
struct CXlib {
    Display* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(Display*) = nullptr;
    Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
    int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*Free)(void*) = nullptr;
    int (*Sync)(Display*, Bool) = nullptr;
    int (*Flush)(Display*) = nullptr;
    Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*RaiseWindow)(Display*, Window) = nullptr;
    int (*EventsQueued)(Display*, int) = nullptr;
    XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;

    bool loaded = false;
};

// The cast takes its type from the member, so a signature declared wrongly in CXlib still compiles
// and goes wrong only when called.
template <typename F> bool Load(void* library, F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return function != nullptr;
}

// Loaded once, and only when SDL drives X11 (so the library is already in the process).
const CXlib* Xlib() {
    static CXlib xlib;
    static std::once_flag once;
    // The first call settles the answer for the whole run. Made before SDL has a video driver, it
    // finds a null name here, and later calls get null too.
    std::call_once(once, [] {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) return;
        void* library = SDL_LoadObject("libX11.so.6");
        if (!library) return;
        // The chain stops at the first name not found, leaving later members null. Callers
        // therefore rely on the pointer from Xlib() and need not test single members.
        xlib.loaded = Load(library, xlib.OpenDisplay, "XOpenDisplay") &&
                      Load(library, xlib.CloseDisplay, "XCloseDisplay") &&
                      Load(library, xlib.InternAtom, "XInternAtom") &&
                      Load(library, xlib.GetWindowProperty, "XGetWindowProperty") &&
                      Load(library, xlib.Free, "XFree") && Load(library, xlib.Sync, "XSync") &&
                      Load(library, xlib.Flush, "XFlush") && Load(library, xlib.QueryTree, "XQueryTree") &&
                      Load(library, xlib.GetWindowAttributes, "XGetWindowAttributes") &&
                      Load(library, xlib.SendEvent, "XSendEvent") &&
                      Load(library, xlib.RaiseWindow, "XRaiseWindow") &&
                      Load(library, xlib.EventsQueued, "XEventsQueued") &&
                      Load(library, xlib.SetErrorHandler, "XSetErrorHandler");
        // The library stays loaded: SDL holds it too, and the calls above point into it.
    });
    return xlib.loaded ? &xlib : nullptr;
}

// Requests about windows that another client may destroy at any moment fail harmlessly;
// Xlib's own handler would end the program. The handler is the process's, so one at a time.
std::mutex g_ErrorHandlerMutex;
// Xlib ignores the value returned; that the handler returns at all is what lets the program go on.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// Reset and read by X11CatchErrors while it holds g_ErrorHandlerMutex.
int g_CaughtErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++g_CaughtErrors;
    return 0;
}

// Swaps the handler for the length of a scope. The mutex is not recursive, so a thread inside that
// scope must not create a second guard or call X11CatchErrors.
class CIgnoredErrors {
public:
    CIgnoredErrors(const CXlib& xlib, Display* display)
        : m_Xlib(xlib), m_Display(display), m_Lock(g_ErrorHandlerMutex),
          m_Previous(xlib.SetErrorHandler(IgnoreError)) {}
    ~CIgnoredErrors() {
        // Xlib buffers requests and their errors arrive later. The round trip brings them in while
        // IgnoreError is still installed; without it a late one would reach the previous handler.
        m_Xlib.Sync(m_Display, False);
        m_Xlib.SetErrorHandler(m_Previous);
    }
    CIgnoredErrors(const CIgnoredErrors&) = delete;
    CIgnoredErrors& operator=(const CIgnoredErrors&) = delete;

private:
    const CXlib& m_Xlib;
    Display* m_Display;
    // Must stay declared before m_Previous: members are initialised in this order, so the lock is
    // held before the handler is swapped. The destructor's body puts the old handler back before
    // the lock is released.
    std::lock_guard<std::mutex> m_Lock;
    XErrorHandler m_Previous;
};

// A property as 32-bit items (windows, atoms); empty when absent or of another format.
std::vector<unsigned long> ReadList(const CXlib& xlib, Display* display, Window window, Atom property,
                                    Atom type) {
    std::vector<unsigned long> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4096 items are read. For a property of another
    // type Xlib reports success with no items, and the list stays empty.
    if (xlib.GetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count,
                               &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Xlib may allocate a buffer even when the format is not the wanted one, so it is freed
    // outside the test.
    if (data) xlib.Free(data);
    return items;
}

// Takes a property of any type, since titles come as UTF8_STRING or as STRING, and copies the
// bytes unconverted. The limit of 1024 units is 4096 bytes.
std::string ReadText(const CXlib& xlib, Display* display, Window window, Atom property) {
    std::string text;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (xlib.GetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &actualType,
                               &format, &count, &after, &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data) xlib.Free(data);
    return text;
}

// The connection remains SDL's and must not be closed by callers. xwindow is written only on
// success.
Display* DisplayOf(SDL_Window* window, Window* xwindow = nullptr) {
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout the caller was built with, so it must be set
    // before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (xwindow) *xwindow = info.info.x11.window;
    return info.info.x11.display;
}

#endif

} // namespace

#if defined(SDL_VIDEO_DRIVER_X11)

int X11ConnectionFd(SDL_Window* window) {
    Display* display = DisplayOf(window);
    // ConnectionNumber is a macro of Xlib's header that reads the Display, so this works without
    // the function table.
    return display ? ConnectionNumber(display) : -1;
}

bool X11WindowManagerDoesFullScreen(SDL_Window* window) {
    const CXlib* xlib = Xlib();
    Display* display = xlib ? DisplayOf(window) : nullptr;
    if (!display) return false;
    CIgnoredErrors ignored(*xlib, display);
    const Window root = DefaultRootWindow(display);
    const Atom check = xlib->InternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // The check window names itself while its window manager lives; a property left on the
    // root by one that has ended names a window that is gone.
    const std::vector<unsigned long> named = ReadList(*xlib, display, root, check, XA_WINDOW);
    if (named.empty()) return false;
    const std::vector<unsigned long> self = ReadList(*xlib, display, named[0], check, XA_WINDOW);
    // If the root names window 0x400001, that window must name 0x400001 as well. One that is gone
    // gives an ignored error and an empty list.
    if (self.empty() || self[0] != named[0]) return false;
    const std::vector<unsigned long> supported =
        ReadList(*xlib, display, root, xlib->InternAtom(display, "_NET_SUPPORTED", False), XA_ATOM);
    const Atom fullScreen = xlib->InternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    return std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}

bool X11CatchErrors(SDL_Window* window, const std::function<void()>& make) {
    const CXlib* xlib = Xlib();
    Display* display = xlib ? DisplayOf(window) : nullptr;
    if (!display) {
        // The caller's work is done even where errors cannot be caught.
        make();
        return false;
    }
    // Held while make runs, so make must not call X11CatchErrors, X11WindowManagerDoesFullScreen,
    // FindWindows or BringForward: they take the same mutex.
    std::lock_guard lock(g_ErrorHandlerMutex);
    // Errors of earlier requests are not make's.
    xlib->Sync(display, False);
    g_CaughtErrors = 0;
    const XErrorHandler previous = xlib->SetErrorHandler(CountError);
    make();
    // Waits until the server has dealt with make's requests, so their errors are counted before
    // the old handler returns.
    xlib->Sync(display, False);
    xlib->SetErrorHandler(previous);
    return g_CaughtErrors > 0;
}

bool X11EventsWaiting(SDL_Window* window) {
    const CXlib* xlib = Xlib();
    Display* display = xlib ? DisplayOf(window) : nullptr;
    // QueuedAlready only counts what Xlib holds; the other modes could read from the connection or
    // flush requests to it.
    return display && xlib->EventsQueued(display, QueuedAlready) > 0;
}

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
    const CXlib* xlib = Xlib();
    Window xwindow = 0;
    Display* display = xlib ? DisplayOf(window, &xwindow) : nullptr;
    XWindowAttributes attributes{};
    if (!display || !xlib->GetWindowAttributes(display, xwindow, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool X11SizeRefused(const SDL_Event& event, SDL_Window* window, int& width, int& height) {
    Window xwindow = 0;
    // SDL leaves SDL_SYSWMEVENT off by default, so these events arrive only once SDL_EventState
    // has enabled them.
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11 ||
        !DisplayOf(window, &xwindow))
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // send_event marks an event another client sent; the server's own report of a real change has
    // it clear.
    if (x.type != ConfigureNotify || !x.xconfigure.send_event || x.xconfigure.window != xwindow) return false;
    int believedWidth = 0, believedHeight = 0;
    SDL_GetWindowSize(window, &believedWidth, &believedHeight);
    // With SDL believing 1920x1080, an answer of 1280x720 goes on as a refusal, while one of
    // 1920x1080, as after a mere move, ends here.
    if (x.xconfigure.width == believedWidth && x.xconfigure.height == believedHeight) return false;
    width = x.xconfigure.width;
    height = x.xconfigure.height;
    // Both outputs are already written here, even when the result is false.
    return width > 0 && height > 0;
}

struct CX11Desk::CState {
    const CXlib* xlib = nullptr;
    Display* display = nullptr;
};

CX11Desk::CX11Desk() : m_State(std::make_unique<CState>()) {
    m_State->xlib = Xlib();
    if (m_State->xlib) m_State->display = m_State->xlib->OpenDisplay(nullptr);
}

CX11Desk::~CX11Desk() {
    // An open display implies a table, because the constructor opens it only through one; testing
    // display alone is enough.
    if (m_State->display) m_State->xlib->CloseDisplay(m_State->display);
}

bool CX11Desk::IsOpen() const {
    return m_State->display != nullptr;
}

// The ids are a snapshot: a window may be gone by the time the caller uses its id.
std::vector<unsigned long> CX11Desk::FindWindows(const std::string& title, bool more, bool dialogs) {
    std::vector<unsigned long> found;
    if (!IsOpen()) return found;
    const CXlib& xlib = *m_State->xlib;
    Display* display = m_State->display;
    CIgnoredErrors ignored(xlib, display);
    const Atom netName = xlib.InternAtom(display, "_NET_WM_NAME", False);
    const Atom type = xlib.InternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = xlib.InternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    const auto matches = [&](Window window) {
        std::string name = ReadText(xlib, display, window, netName);
        // Clients that do not set the newer property still have the classic one.
        if (name.empty()) name = ReadText(xlib, display, window, XA_WM_NAME);
        // For the title "Editor", more also admits "Editor - notes" but not "Editors"; rfind from
        // position 0 tests only the beginning.
        if (name != title && !(more && name.rfind(title + " - ", 0) == 0)) return false;
        const std::vector<unsigned long> types = ReadList(xlib, display, window, type, XA_ATOM);
        // A window without a type property gives an empty list and counts as no dialog.
        if ((std::find(types.begin(), types.end(), dialog) != types.end()) != dialogs) return false;
        XWindowAttributes attributes{};
        // IsViewable requires the window and all its ancestors to be mapped, so a window inside an
        // unmapped frame is left out.
        return xlib.GetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    };
    // A window manager puts each window into a frame of its own: two levels below the root
    // cover the frames of the usual ones.
    const auto visit = [&](auto& self, Window parent, int depth) -> void {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        // A parent that vanished during the walk only ends its own branch.
        if (!xlib.QueryTree(display, parent, &root, &up, &children, &count)) return;
        for (unsigned int i = 0; i < count; ++i) {
            // A match is not searched further, so its own children are not reported.
            if (matches(children[i]))
                found.push_back(children[i]);
            else if (depth < 2)
                self(self, children[i], depth + 1);
        }
        if (children) xlib.Free(children);
    };
    visit(visit, DefaultRootWindow(display), 0);
    return found;
}

void CX11Desk::BringForward(unsigned long window, bool keepAbove) {
    if (!IsOpen()) return;
    const CXlib& xlib = *m_State->xlib;
    Display* display = m_State->display;
    CIgnoredErrors ignored(xlib, display);
    const Window root = DefaultRootWindow(display);
    // The message goes to the root with the substructure masks, which is where a window manager
    // listens; the window it concerns is named inside the event.
    const auto ask = [&](const char* what, long first, long second) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = xlib.InternAtom(display, what, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = first;
        event.xclient.data.l[1] = second;
        // _NET_WM_STATE carries the source here, while _NET_ACTIVE_WINDOW carries it in l[0],
        // which is why that call passes 2 as first.
        event.xclient.data.l[3] = 2; // the request comes from a pager, as a person's would
        xlib.SendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    };
    // Source 2 (a pager's request): window managers that keep new windows from taking the
    // focus still honour it.
    ask("_NET_ACTIVE_WINDOW", 2, CurrentTime);
    // The 1 means add the state. l[2] stays 0 from the cleared event, so no second state is
    // changed.
    if (keepAbove)
        ask("_NET_WM_STATE", 1, static_cast<long>(xlib.InternAtom(display, "_NET_WM_STATE_ABOVE", False)));
    // A window manager that redirects such requests decides on this one itself; with none the
    // server raises the window at once.
    xlib.RaiseWindow(display, window);
    xlib.Flush(display);
}

#else

int X11ConnectionFd(SDL_Window*) {
    return -1;
}
bool X11CatchErrors(SDL_Window*, const std::function<void()>& make) {
    make();
    return false;
}
bool X11SizeRefused(const SDL_Event&, SDL_Window*, int&, int&) {
    return false;
}
bool X11EventsWaiting(SDL_Window*) {
    return false;
}
bool X11WindowSize(SDL_Window*, int&, int&) {
    return false;
}
bool X11WindowManagerDoesFullScreen(SDL_Window*) {
    return false;
}
// Must be a complete type even when empty, since make_unique and the unique_ptr's deleter need it.
struct CX11Desk::CState {};
CX11Desk::CX11Desk() : m_State(std::make_unique<CState>()) {}
// Defaulted here and not in the header, where CState is still incomplete.
CX11Desk::~CX11Desk() = default;
bool CX11Desk::IsOpen() const {
    return false;
}
std::vector<unsigned long> CX11Desk::FindWindows(const std::string&, bool, bool) {
    return {};
}
void CX11Desk::BringForward(unsigned long, bool) {}

#endif

} // namespace platform
