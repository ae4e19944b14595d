// The client's real window on a private X server: black as soon as it shows, and black
// again after it is uncovered, resized, and switched to full screen and back. The window
// is read back from the server, as a person would see it. Some tests are the server's window
// manager as well (a small one: it maps, moves and sizes windows as asked and makes a
// window full screen), so that Alt+Enter really changes the window; others run with no window
// manager at all, or under openbox, a real one that makes windows full screen on request. The
// picture is the same in each: scaled to whatever size the window has, at its own shape. And a
// second copy's message box, shown by SDL, is brought above the running copy's window, and
// goes away with that copy when a signal ends it.
//
// Runs only under run_under_xvfb.sh (QM_XVFB_TEST=1), never on a desktop.
#ifdef QM_TEST_X11

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "picture_check.h"
// The X headers define None, a name of the window's event kinds.
#pragma push_macro("None")
#undef None
#include "platform/platform.h"
#include "platform/window.h"
#pragma pop_macro("None")
#include "real_window_fixture.h"
#include "tools/make_install/install_writer.h"

namespace {

class RealWindowTest : public RealWindowFixture {
protected:
    RealWindowTest() : RealWindowFixture("qm-window-") {}
    void SetUp() override {
        RealWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_WmState = XInternAtom(m_Display, "_NET_WM_STATE", False);
        m_WmFullScreen = XInternAtom(m_Display, "_NET_WM_STATE_FULLSCREEN", False);
        m_ActiveWindow = XInternAtom(m_Display, "_NET_ACTIVE_WINDOW", False);
        ASSERT_TRUE(WriteSyntheticInstallation(m_Dir + "/install"));
    }
    // The program's own window, through the SDL backend, of the size given (0: the default),
    // under openbox; skipped where openbox is missing and Xvfb is not required. The caller stops
    // when the test is skipped or has failed.
    void OpenSdlWindowUnderOpenbox(int width = 0, int height = 0) {
        if (!StartOpenbox()) {
            if (std::getenv("QM_REQUIRE_XVFB"))
                FAIL() << "openbox did not start: " << ReadFileText(m_Openbox.stderrPath);
            GTEST_SKIP() << "openbox is not installed (scripts/packages.txt)";
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::SetBackend(platform::Backend::Sdl);
        std::string whyNot;
        ASSERT_TRUE(platform::InitBackend(&whyNot)) << whyNot;
        platform::WindowDesc desc;
        desc.title = "Quellmoor";
        if (width > 0) desc.width = width;
        if (height > 0) desc.height = height;
        ASSERT_TRUE(platform::CreateMainWindowSurface(desc));
    }
    void CloseSdlWindow() {
        platform::DestroyMainWindowSurface();
        platform::ShutdownBackend();
        platform::SetBackend(platform::Backend::Headless);
    }
    // The window manager's frame around the window: its ancestor just below the root; none
    // while the window is unframed.
    bool Frame(XWindowAttributes& attributes) {
        Window at = ClientWindow();
        for (int depth = 0; at && depth < 8; ++depth) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(m_Display, at, &root, &parent, &children, &count)) return false;
            if (children) XFree(children);
            if (parent == m_Root)
                return at != ClientWindow() && XGetWindowAttributes(m_Display, at, &attributes);
            at = parent;
        }
        return false;
    }
    // The frame's place and outer size, for a failure's message.
    std::string DescribeFrame() {
        XWindowAttributes outer{};
        if (!Frame(outer)) return "no frame";
        const int border = 2 * outer.border_width;
        std::string text = "the frame at " + std::to_string(outer.x) + "," + std::to_string(outer.y) + ", " +
                           std::to_string(outer.width + border) + " x " +
                           std::to_string(outer.height + border);
        // What the window manager says of it: left, right, top and bottom.
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_Display, ClientWindow(), XInternAtom(m_Display, "_NET_FRAME_EXTENTS", False),
                               0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            count == 4 && format == 32) {
            const long* extents = reinterpret_cast<const long*>(data);
            text += ", extents " + std::to_string(extents[0]) + " " + std::to_string(extents[1]) + " " +
                    std::to_string(extents[2]) + " " + std::to_string(extents[3]);
        }
        if (data) XFree(data);
        return text;
    }
    // Whether the frame, and the window with it, lies whole on the screen.
    bool FrameWholeOnTheScreen() {
        XWindowAttributes outer{};
        if (!Frame(outer)) return false;
        const int border = 2 * outer.border_width;
        return outer.x >= 0 && outer.y >= 0 && outer.x + outer.width + border <= m_ScreenWidth &&
               outer.y + outer.height + border <= m_ScreenHeight;
    }
    // Where the window's drawing area begins on the screen.
    void ClientOnRoot(int& x, int& y) {
        Window child = 0;
        XTranslateCoordinates(m_Display, ClientWindow(), m_Root, 0, 0, &x, &y, &child);
    }
    // The window's own events until done() holds and the window has stood still on the screen
    // for a while (the window manager framing it, placing it, or making it full screen and back
    // takes its time), at most 20 s.
    template <typename Done> void PumpUntilStill(Done done) {
        int lastX = -1, lastY = -1;
        Clock::time_point stillSince = Clock::now();
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
            platform::Event event;
            while (platform::PollEvent(event)) {
            }
            platform::WaitForActivity({}, 20);
            int x = 0, y = 0;
            ClientOnRoot(x, y);
            if (x != lastX || y != lastY) stillSince = Clock::now();
            lastX = x, lastY = y;
            if (ClientWindow() && done() && Clock::now() - stillSince >= std::chrono::milliseconds(500))
                return;
        }
    }
    // A copy of the client on the installation, tracing its start to the named file.
    CChildProcess StartAnotherClient(const std::string& traceName) {
        std::vector<std::string> env = ClientEnvironment();
        env.push_back("QM_STARTUP_TRACE=" + m_Dir + "/" + traceName);
        return StartChild(QuellmoorBinary(), {"-r", m_Dir + "/install"}, env, m_Dir);
    }

    void StartClient() {
        m_Client = StartAnotherClient("trace");
        ASSERT_GT(m_Client.pid, 0);
    }

    // The window manager's part: the root's structure requests come here.
    void BecomeWindowManager() {
        const Atom supported[] = {m_WmState, m_WmFullScreen, m_ActiveWindow};
        XChangeProperty(m_Display, m_Root, XInternAtom(m_Display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 3);
        const Window check = XCreateSimpleWindow(m_Display, m_Root, -10, -10, 1, 1, 0, 0, 0);
        const Atom checkAtom = XInternAtom(m_Display, "_NET_SUPPORTING_WM_CHECK", False);
        for (Window on : {m_Root, check})
            XChangeProperty(m_Display, on, checkAtom, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check), 1);
        XSelectInput(m_Display, m_Root, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_Display, False);
    }

    // Carries out what the windows asked for until the time is up.
    void Serve(int ms) override {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        do {
            while (XPending(m_Display)) {
                XEvent event;
                XNextEvent(m_Display, &event);
                Handle(event);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (Clock::now() < end);
    }

    void Handle(const XEvent& event) {
        switch (event.type) {
        case MapRequest: {
            const Window window = event.xmaprequest.window;
            XMapWindow(m_Display, window);
            // A window manager that keeps new windows from taking the focus puts a new one
            // beneath the window the person works in.
            if (m_MapNewBelowClient && window != ClientWindow() && ClientWindow()) {
                XWindowChanges changes{};
                changes.sibling = ClientWindow();
                changes.stack_mode = Below;
                XConfigureWindow(m_Display, window, CWSibling | CWStackMode, &changes);
            }
            break;
        }
        case ConfigureRequest: {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            // A window manager that holds a window at its own size (a tiling one) refuses it,
            // and tells the window so with its unchanged geometry, as window managers must.
            if (m_HoldClientSize && request.window == ClientWindow()) {
                XWindowAttributes attributes{};
                XGetWindowAttributes(m_Display, request.window, &attributes);
                XEvent notify{};
                notify.xconfigure.type = ConfigureNotify;
                notify.xconfigure.event = request.window;
                notify.xconfigure.window = request.window;
                notify.xconfigure.x = attributes.x;
                notify.xconfigure.y = attributes.y;
                notify.xconfigure.width = attributes.width;
                notify.xconfigure.height = attributes.height;
                XSendEvent(m_Display, request.window, False, StructureNotifyMask, &notify);
                break;
            }
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(m_Display, request.window, static_cast<unsigned>(request.value_mask), &changes);
            break;
        }
        case ClientMessage: {
            const XClientMessageEvent& message = event.xclient;
            if (message.message_type == m_ActiveWindow) {
                m_Activated.push_back(message.window);
                XRaiseWindow(m_Display, message.window);
                break;
            }
            if (message.message_type != m_WmState) break;
            const long action = message.data.l[0]; // 0 remove, 1 add, 2 toggle
            if (static_cast<Atom>(message.data.l[1]) != m_WmFullScreen &&
                static_cast<Atom>(message.data.l[2]) != m_WmFullScreen)
                break;
            const bool on = action == 1 || (action == 2 && !m_FullScreen);
            SetFullScreen(message.window, on);
            break;
        }
        default:
            break;
        }
    }

    void SetFullScreen(Window window, bool on) {
        if (on == m_FullScreen) return;
        if (on) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(m_Display, window, &attributes);
            Window child = 0;
            XTranslateCoordinates(m_Display, window, m_Root, 0, 0, &m_SavedX, &m_SavedY, &child);
            m_SavedWidth = attributes.width;
            m_SavedHeight = attributes.height;
            XMoveResizeWindow(m_Display, window, 0, 0, static_cast<unsigned>(m_ScreenWidth),
                              static_cast<unsigned>(m_ScreenHeight));
            XChangeProperty(m_Display, window, m_WmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&m_WmFullScreen), 1);
            ++m_FullScreenEntered;
        } else {
            XMoveResizeWindow(m_Display, window, m_SavedX, m_SavedY, static_cast<unsigned>(m_SavedWidth),
                              static_cast<unsigned>(m_SavedHeight));
            XChangeProperty(m_Display, window, m_WmState, XA_ATOM, 32, PropModeReplace, nullptr, 0);
            ++m_FullScreenLeft;
        }
        m_FullScreen = on;
        XSync(m_Display, False);
    }

    // Every top-level window on the screen now.
    std::vector<Window> ViewableWindows() {
        std::vector<Window> viewable;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_Display, m_Root, &root, &parent, &children, &count)) return viewable;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_Display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                viewable.push_back(children[i]);
        }
        if (children) XFree(children);
        return viewable;
    }

    // The first shown top-level window that was not among those before (the second copy's
    // box); 0 when none comes within 30 s.
    Window WaitForNewWindow(const std::vector<Window>& before) {
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
            Serve(50);
            for (Window window : ViewableWindows())
                if (std::find(before.begin(), before.end(), window) == before.end()) return window;
        }
        return 0;
    }

    bool WaitForClientWindow(int timeoutMs) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            Serve(20);
            if (ClientWindow()) return true;
        }
        return false;
    }

    bool WaitForMainLoop(int timeoutMs) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (ReadFileText(m_Dir + "/trace").find("RunMainLoop") != std::string::npos) return true;
            Serve(50);
        }
        return false;
    }

    // Waits until the whole window reads back black.
    CWindowPicture WaitForBlack(int timeoutMs) {
        return WaitForPicture(timeoutMs, [](const CWindowPicture& picture) { return picture.notBlack == 0; });
    }

    // A white window over the client's, taken away again: what it covered is the
    // client's to show again.
    void CoverAndUncover() {
        const Window window = ClientWindow();
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_Display, window, &attributes);
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(m_Display, window, m_Root, 0, 0, &x, &y, &child);
        XSetWindowAttributes cover{};
        cover.override_redirect = True;
        cover.background_pixel = WhitePixel(m_Display, DefaultScreen(m_Display));
        const Window over = XCreateWindow(m_Display, m_Root, x - 20, y - 20, attributes.width + 40,
                                          attributes.height + 40, 0, CopyFromParent, InputOutput,
                                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
        XMapRaised(m_Display, over);
        XSync(m_Display, False);
        Serve(300);
        XDestroyWindow(m_Display, over);
        XSync(m_Display, False);
    }

    // The start screen at the classic size, then Alt+Enter to full screen and back: one picture
    // scaled to the whole screen, then the same picture as before.
    void SwitchToFullScreenAndBack() {
        StartClient();
        ASSERT_TRUE(WaitForClientWindow(30000)) << ReadFileText(m_Client.stderrPath);
        ASSERT_TRUE(WaitForMainLoop(30000)) << ReadFileText(m_Client.stderrPath);
        ASSERT_TRUE(PassStartUpVideos(60000)) << "the start-up videos never ended";
        EXPECT_TRUE(WindowShows("real_window_start_screen", 640, 480));
        WaitForWindowToSettle(10000);
        int windowX = 0, windowY = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, ClientWindow(), m_Root, 0, 0, &windowX, &windowY, &child);
        PressAltEnter();
        EXPECT_TRUE(WindowShows("real_window_full_screen", m_ScreenWidth, m_ScreenHeight));
        PressAltEnter();
        EXPECT_TRUE(WindowShows("real_window_start_screen", 640, 480));
        // Back where it was, its title bar (under a window manager) still on the screen.
        WaitForWindowToSettle(10000);
        int backX = 0, backY = 0;
        XTranslateCoordinates(m_Display, ClientWindow(), m_Root, 0, 0, &backX, &backY, &child);
        EXPECT_EQ(backX, windowX);
        EXPECT_EQ(backY, windowY);
        SignalChild(m_Client, SIGTERM);
        EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
    }

    // Black desktop and the pointer off the window, so that only the window's own picture is read.
    void PointerAway() {
        XWarpPointer(m_Display, None, m_Root, 0, 0, 0, 0, m_ScreenWidth - 1, 0);
        XSync(m_Display, False);
    }

    Atom m_WmState = 0, m_WmFullScreen = 0, m_ActiveWindow = 0;
    bool m_MapNewBelowClient = false;
    bool m_HoldClientSize = false;
    std::vector<Window> m_Activated;
    bool m_FullScreen = false;
    int m_FullScreenEntered = 0, m_FullScreenLeft = 0;
    int m_SavedX = 0, m_SavedY = 0, m_SavedWidth = 0, m_SavedHeight = 0;
};

} // namespace

TEST_F(RealWindowTest, BlackFromTheStartThenTheStartScreenAfterUncoverResizeAndFullScreen) {
    BecomeWindowManager();
    // A white desktop, so that a window that paints nothing does not pass for black; the
    // pointer off the window, so that only the window's own picture is read.
    XSetWindowBackground(m_Display, m_Root, WhitePixel(m_Display, DefaultScreen(m_Display)));
    XClearWindow(m_Display, m_Root);
    XWarpPointer(m_Display, None, m_Root, 0, 0, 0, 0, 0, 0);
    XSync(m_Display, False);

    StartClient();
    ASSERT_TRUE(WaitForClientWindow(30000)) << ReadFileText(m_Client.stderrPath);

    CWindowPicture picture = WaitForBlack(1000);
    EXPECT_EQ(picture.notBlack, 0) << "as it appeared: " << Describe(picture);
    // Once the main loop runs, the start screen is drawn every frame, and it is what the window
    // shows again after each of the changes below, never the white desktop or cover.
    ASSERT_TRUE(WaitForMainLoop(30000)) << ReadFileText(m_Client.stderrPath);
    ASSERT_TRUE(PassStartUpVideos(60000)) << "the start-up videos never ended";
    picture = WaitForPainted(10000);
    EXPECT_TRUE(picture.Painted()) << "in the main loop: " << Describe(picture);

    CoverAndUncover();
    picture = WaitForPainted(10000);
    EXPECT_TRUE(picture.Painted()) << "uncovered: " << Describe(picture);

    // The start screen keeps its size: the client asks for it back, and shows its picture there.
    XResizeWindow(m_Display, ClientWindow(), 800, 600);
    XSync(m_Display, False);
    picture = WaitForPicture(
        10000, [](const CWindowPicture& p) { return p.width == 640 && p.height == 480 && p.Painted(); });
    EXPECT_TRUE(picture.width == 640 && picture.Painted()) << "resized: " << Describe(picture);

    PressAltEnter();
    EXPECT_TRUE(WaitUntil(10000, [&] { return m_FullScreenEntered == 1; }))
        << "Alt+Enter asked for full screen";
    picture = WaitForPicture(10000, [&](const CWindowPicture& p) {
        return p.width == m_ScreenWidth && p.height == m_ScreenHeight && p.Painted();
    });
    EXPECT_EQ(picture.width, m_ScreenWidth);
    EXPECT_EQ(picture.height, m_ScreenHeight);
    EXPECT_TRUE(picture.Painted()) << "full screen: " << Describe(picture);

    PressAltEnter();
    EXPECT_TRUE(WaitUntil(10000, [&] { return m_FullScreenLeft == 1; }))
        << "Alt+Enter asked for the window again";
    picture = WaitForPicture(10000, [&](const CWindowPicture& p) {
        return p.width > 0 && p.width < m_ScreenWidth && p.Painted();
    });
    EXPECT_LT(picture.width, m_ScreenWidth);
    EXPECT_TRUE(picture.Painted()) << "back in the window: " << Describe(picture);

    // Uncovered once more after all that.
    CoverAndUncover();
    picture = WaitForPainted(10000);
    EXPECT_TRUE(picture.Painted()) << "uncovered at the end: " << Describe(picture);

    SignalChild(m_Client, SIGTERM);
    EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
}

// No GL driver to be found: the accelerated renderer cannot be made (the display answers its
// context with an X error), and the client draws with SDL's software renderer, says so once,
// and reaches the start screen.
TEST_F(RealWindowTest, WithoutGLDriversTheSoftwareRendererShowsTheStartScreen) {
    BecomeWindowManager();
    const std::string noDrivers = m_Dir + "/no-gl-drivers";
    std::filesystem::create_directories(noDrivers);
    std::vector<std::string> env = ClientEnvironment();
    env.push_back("QM_STARTUP_TRACE=" + m_Dir + "/trace");
    env.push_back("LIBGL_DRIVERS_PATH=" + noDrivers);
    // GL asked for by name, as on a machine with a graphics device: without one the software
    // renderer is the client's own choice, and that is not told.
    env.push_back("SDL_RENDER_DRIVER=opengl");
    // The GL libraries of the failed attempt are unloaded long before the end, where the leak
    // checker can no longer name (and so pass over) what they keep.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    m_Client = StartChild(QuellmoorBinary(), {"-r", m_Dir + "/install"}, env, m_Dir);
    ASSERT_GT(m_Client.pid, 0);
    ASSERT_TRUE(WaitForMainLoop(30000)) << ReadFileText(m_Client.stderrPath);
    ASSERT_TRUE(PassStartUpVideos(60000)) << "the start-up videos never ended";
    const CWindowPicture picture = WaitForPainted(10000);
    EXPECT_TRUE(picture.Painted()) << Describe(picture);
    EXPECT_EQ(picture.width, 640);
    SignalChild(m_Client, SIGTERM);
    EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
    const std::string said = ReadFileText(m_Client.stderrPath);
    const std::string notice = "drawing with the software renderer";
    const size_t first = said.find(notice);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(notice, first + 1), std::string::npos) << "said once";
}

// The second copy's box ("Another copy of QM is already running!") is up and nobody answers
// it: SIGTERM ends that copy, and its box goes with it.
TEST_F(RealWindowTest, ASignalEndsTheSecondCopyAndTakesItsBoxAway) {
    BecomeWindowManager();
    StartClient();
    ASSERT_TRUE(WaitForClientWindow(30000)) << ReadFileText(m_Client.stderrPath);
    ASSERT_TRUE(WaitForMainLoop(30000)) << ReadFileText(m_Client.stderrPath);
    Serve(200);
    const std::vector<Window> before = ViewableWindows();

    CChildProcess second = StartAnotherClient("trace-second");
    ASSERT_GT(second.pid, 0);
    const Window box = WaitForNewWindow(before);
    ASSERT_NE(box, 0u) << "no box: " << ReadFileText(second.stderrPath);
    Serve(300);
    // Still running, not merely not yet reaped: the box holds the second copy until the signal.
    int status = 0;
    const pid_t endedEarly = waitpid(second.pid, &status, WNOHANG);
    if (endedEarly != 0) second.pid = -1;
    ASSERT_EQ(endedEarly, 0) << "the second copy ended before the signal: "
                             << ReadFileText(second.stderrPath);

    SignalChild(second, SIGTERM);
    // How long the end takes is the machine's load; how it ends is the program's. Nobody answers
    // the box, so the copy's own exit (status 0) comes only from the close request the signal
    // became; 128 + SIGTERM would be death by the signal unhandled, -1 a copy that never ended.
    EXPECT_EQ(WaitChild(second, 60000), 0) << ReadFileText(second.stderrPath);
    bool boxGone = false;
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
         !boxGone && Clock::now() < end;) {
        Serve(50);
        const std::vector<Window> now = ViewableWindows();
        boxGone = std::find(now.begin(), now.end(), box) == now.end();
    }
    EXPECT_TRUE(boxGone) << "the box outlived its program";
    EXPECT_EQ(kill(m_Client.pid, 0), 0) << "the first copy keeps running";
}

namespace {

// No window manager: nobody carries out SDL's request for full screen, and the window itself
// becomes the screen-size window that shows the picture scaled.
TEST_F(RealWindowTest, WithoutAWindowManagerFullScreenShowsThePictureScaledAndComesBack) {
    PointerAway();
    SwitchToFullScreenAndBack();
}

// openbox carries out the request for full screen itself; the picture is the same.
TEST_F(RealWindowTest, UnderOpenboxFullScreenShowsThePictureScaledAndComesBack) {
    if (!StartOpenbox()) {
        if (std::getenv("QM_REQUIRE_XVFB"))
            FAIL() << "openbox did not start: " << ReadFileText(m_Openbox.stderrPath);
        GTEST_SKIP() << "openbox is not installed (scripts/packages.txt)";
    }
    PointerAway();
    SwitchToFullScreenAndBack();
}

// The window's place is its frame's, title bar included, as the game's own window code takes
// it: placed at the screen's corner (as a saved desktop may place it), its title bar stays on the
// screen under openbox, and it comes back there from full screen.
TEST_F(RealWindowTest, UnderOpenboxAWindowPlacedAtTheCornerKeepsItsTitleBarOnTheScreen) {
    OpenSdlWindowUnderOpenbox();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto clientOnRoot = [&](int& x, int& y) { ClientOnRoot(x, y); };
    const auto pumpUntil = [&](auto done) { PumpUntilStill(done); };
    // Framed: the window's parent is the window manager's frame, not the root.
    pumpUntil([&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_Display, ClientWindow(), &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        return parent != m_Root;
    });
    const auto placedAtTheCorner = [&] {
        int placedX = -1, placedY = -1;
        platform::GetWindowPosition(placedX, placedY);
        return placedX == 0 && placedY == 0;
    };
    int x = 0, y = 0;
    for (const bool fullScreenFirst : {false, true}) {
        SCOPED_TRACE(fullScreenFirst ? "after full screen and back" : "placed");
        if (fullScreenFirst) {
            platform::SetFullScreen(true);
            pumpUntil([&] {
                XWindowAttributes attributes{};
                return XGetWindowAttributes(m_Display, ClientWindow(), &attributes) &&
                       attributes.width == m_ScreenWidth;
            });
            platform::SetFullScreen(false);
            pumpUntil([&] {
                XWindowAttributes attributes{};
                return XGetWindowAttributes(m_Display, ClientWindow(), &attributes) &&
                       attributes.width < m_ScreenWidth && placedAtTheCorner();
            });
        } else {
            platform::SetWindowPosition(0, 0);
            pumpUntil(placedAtTheCorner);
        }
        clientOnRoot(x, y);
        EXPECT_GE(x, 0);
        EXPECT_GT(y, 0) << "the title bar above the window is off the screen";
        int placedX = -1, placedY = -1;
        platform::GetWindowPosition(placedX, placedY);
        EXPECT_EQ(placedX, 0);
        EXPECT_EQ(placedY, 0);
    }
    CloseSdlWindow();
}

// Placed past the screen's bottom-right corner (as a desktop saved on a larger screen places
// it), the window comes whole onto the screen under openbox, its frame with it: the title bar and
// borders the window manager adds are counted, so its right and bottom borders stay on the screen.
TEST_F(RealWindowTest, UnderOpenboxAWindowPlacedPastTheCornerLiesWholeOnTheScreenWithItsFrame) {
    OpenSdlWindowUnderOpenbox();
    if (IsSkipped() || HasFatalFailure()) return;
    XWindowAttributes framed{};
    PumpUntilStill([&] { return Frame(framed); });
    ASSERT_TRUE(Frame(framed)) << "openbox put no frame around the window";

    platform::SetWindowPosition(m_ScreenWidth, m_ScreenHeight);
    PumpUntilStill([&] { return FrameWholeOnTheScreen(); });
    EXPECT_TRUE(FrameWholeOnTheScreen()) << "part of the window or its frame lies off the screen";
    // Pushed against the bottom-right corner, not thrown back to the top-left one.
    XWindowAttributes outer{};
    ASSERT_TRUE(Frame(outer));
    EXPECT_EQ(outer.x + outer.width + 2 * outer.border_width, m_ScreenWidth);
    EXPECT_EQ(outer.y + outer.height + 2 * outer.border_width, m_ScreenHeight);
    CloseSdlWindow();
}

// The world opens right after the window is shown, and the game sizes and places the window
// then, before the window manager has told how large its frame is: near the screen's bottom-right
// corner, where the drawing area alone just fits. Once the frame is known the window is placed
// again, counting it: the frame lies whole on the screen, as near the place asked for as it
// allows.
TEST_F(RealWindowTest, UnderOpenboxAWindowPlacedBeforeItsFrameIsKnownLiesWholeOnTheScreenWithIt) {
    OpenSdlWindowUnderOpenbox();
    if (IsSkipped() || HasFatalFailure()) return;
    const int askedX = m_ScreenWidth - 641, askedY = m_ScreenHeight - 481; // 383, 287 on 1024 x 768
    platform::SetWindowClientSize(640, 480);
    platform::SetWindowPosition(askedX, askedY);
    PumpUntilStill([&] { return FrameWholeOnTheScreen(); });
    EXPECT_TRUE(FrameWholeOnTheScreen()) << "part of the frame lies off the screen: " << DescribeFrame();
    XWindowAttributes outer{};
    ASSERT_TRUE(Frame(outer)) << "openbox put no frame around the window";
    const int outerWidth = outer.width + 2 * outer.border_width;
    const int outerHeight = outer.height + 2 * outer.border_width;
    ASSERT_GT(outerHeight, 481) << "a frame too thin to pass the screen's bottom proves nothing";
    EXPECT_EQ(outer.x, std::min(askedX, m_ScreenWidth - outerWidth));
    EXPECT_EQ(outer.y, m_ScreenHeight - outerHeight);
    CloseSdlWindow();
}

// A resizable window's frame has a handle along its bottom, which openbox puts on when it next
// moves the window: made resizable (as the game makes it entering the world), then placed against
// the screen's bottom-right corner with the frame it had, the window comes up by the handle once
// openbox has told of it, its frame whole on the screen.
TEST_F(RealWindowTest, UnderOpenboxAResizableWindowPlacedAtTheCornerKeepsItsHandleOnTheScreen) {
    OpenSdlWindowUnderOpenbox();
    if (IsSkipped() || HasFatalFailure()) return;
    // Known to the window: its place (the frame's corner) lies above its drawing area.
    const auto frameKnown = [&] {
        int left = 0, top = 0, clientX = 0, clientY = 0;
        platform::GetWindowPosition(left, top);
        ClientOnRoot(clientX, clientY);
        XWindowAttributes outer{};
        return Frame(outer) && clientY > top;
    };
    PumpUntilStill(frameKnown);
    ASSERT_TRUE(frameKnown()) << "the frame's extents never reached the window";
    XWindowAttributes unresizable{};
    ASSERT_TRUE(Frame(unresizable));
    const std::string unresizableFrame = DescribeFrame();

    platform::SetWindowResizable(true);
    platform::SetWindowPosition(m_ScreenWidth, m_ScreenHeight);
    const auto wholeWithHandle = [&] {
        XWindowAttributes outer{};
        return Frame(outer) && outer.height > unresizable.height && FrameWholeOnTheScreen();
    };
    PumpUntilStill(wholeWithHandle);
    EXPECT_TRUE(wholeWithHandle())
        << "the resizable window's frame lies partly off the screen, or has no handle: " << DescribeFrame()
        << " (before: " << unresizableFrame << ")";
    XWindowAttributes outer{};
    ASSERT_TRUE(Frame(outer));
    EXPECT_EQ(outer.y + outer.height + 2 * outer.border_width, m_ScreenHeight);
    CloseSdlWindow();
}

// A window as large as the screen leaves no room for a title bar: framed, the bottom rows of the
// picture (an entry line, the login screen's arrow) would hang past the screen's bottom. Under
// openbox it goes without a frame, at the screen's corner, whole on the screen; given a smaller
// size again, it gets its frame back.
TEST_F(RealWindowTest, UnderOpenboxAWindowAsLargeAsTheScreenGoesWithoutAFrame) {
    OpenSdlWindowUnderOpenbox(m_ScreenWidth, m_ScreenHeight);
    if (IsSkipped() || HasFatalFailure()) return;
    const auto wholeAtTheCorner = [&] {
        int x = -1, y = -1;
        ClientOnRoot(x, y);
        XWindowAttributes attributes{};
        return x == 0 && y == 0 && XGetWindowAttributes(m_Display, ClientWindow(), &attributes) &&
               attributes.map_state == IsViewable && attributes.height == m_ScreenHeight;
    };
    PumpUntilStill(wholeAtTheCorner);
    EXPECT_TRUE(wholeAtTheCorner()) << "a frame pushed the window's bottom rows off the screen";

    platform::SetWindowClientSize(640, 480);
    const auto framed = [&] {
        int x = -1, y = -1;
        ClientOnRoot(x, y);
        return y > 0;
    };
    PumpUntilStill(framed);
    EXPECT_TRUE(framed()) << "a smaller window keeps its title bar";
    CloseSdlWindow();
}

// A window manager that holds the window at a size of its own, of another shape than the
// picture's: the picture fills it as far as its shape allows, centred between black bars.
TEST_F(RealWindowTest, AWindowHeldAtAnotherShapeShowsThePictureLetterboxed) {
    BecomeWindowManager();
    PointerAway();
    StartClient();
    ASSERT_TRUE(WaitForClientWindow(30000)) << ReadFileText(m_Client.stderrPath);
    ASSERT_TRUE(WaitForMainLoop(30000)) << ReadFileText(m_Client.stderrPath);
    ASSERT_TRUE(PassStartUpVideos(60000)) << "the start-up videos never ended";
    EXPECT_TRUE(WindowShows("real_window_start_screen", 640, 480));
    m_HoldClientSize = true;
    // Wholly on the screen, where it can be read back.
    XMoveResizeWindow(m_Display, ClientWindow(), 0, 0, 900, 520);
    XSync(m_Display, False);
    EXPECT_TRUE(WindowShows("real_window_held_900x520", 900, 520));
    m_HoldClientSize = false;
}

// A window manager that puts new windows beneath the one in use: the second copy brings the
// running copy's window forward and its own box above it.
TEST_F(RealWindowTest, TheSecondCopysBoxComesAboveTheRunningCopysWindow) {
    BecomeWindowManager();
    m_MapNewBelowClient = true;
    StartClient();
    ASSERT_TRUE(WaitForClientWindow(30000)) << ReadFileText(m_Client.stderrPath);
    ASSERT_TRUE(WaitForMainLoop(30000)) << ReadFileText(m_Client.stderrPath);
    const Window client = ClientWindow();
    const std::vector<Window> before = ViewableWindows();

    CChildProcess second = StartAnotherClient("trace-second");
    ASSERT_GT(second.pid, 0);
    const Window box = WaitForNewWindow(before);
    ASSERT_NE(box, 0u) << "no box: " << ReadFileText(second.stderrPath);
    // Stacking order, bottom first: the box must end above the client's window.
    const auto above = [&] {
        const std::vector<Window> order = ViewableWindows();
        const auto boxAt = std::find(order.begin(), order.end(), box);
        const auto clientAt = std::find(order.begin(), order.end(), client);
        return boxAt != order.end() && clientAt != order.end() && boxAt > clientAt;
    };
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
         !above() && Clock::now() < end;)
        Serve(50);
    EXPECT_TRUE(above()) << "the box stays beneath the running copy's window";
    EXPECT_NE(std::find(m_Activated.begin(), m_Activated.end(), client), m_Activated.end())
        << "the running copy's window was not brought forward";
    EXPECT_NE(std::find(m_Activated.begin(), m_Activated.end(), box), m_Activated.end())
        << "the box was not brought forward";

    SignalChild(second, SIGTERM);
    EXPECT_EQ(WaitChild(second, 20000), 0) << ReadFileText(second.stderrPath);
}

} // namespace

#endif
