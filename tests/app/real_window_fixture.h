// The stage of the real-window tests: a connection to the private X server, a folder of the
// test's own, and the client (or the script that starts it) as a child process, ended after
// the test; and what the tests do with the client's window: find it, read it back as a
// person would see it, compare it with a committed picture, and give it keys, clicks and
// pointer moves. Runs only under run_under_xvfb.sh (QM_XVFB_TEST=1), never on a desktop.
#pragma once

#ifdef QM_TEST_X11

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "picture_check.h"
#include "tools/make_install/install_writer.h"

struct CWindowPicture {
    int width = 0;
    int height = 0;
    int notBlack = -1; // pixels that are not black; -1 when the window could not be read
    unsigned long firstNotBlack = 0;
    int white = 0; // pixels of the white desktop or cover, which the client never paints
    bool Painted() const { return notBlack > 0 && white * 20 < width * height; }
};

inline std::string Describe(const CWindowPicture& picture) {
    char text[128];
    std::snprintf(text, sizeof text, "%dx%d, %d pixels not black (the first %06lx), %d white", picture.width,
                  picture.height, picture.notBlack, picture.firstNotBlack, picture.white);
    return text;
}

class RealWindowFixture : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;

    explicit RealWindowFixture(std::string folderPrefix) : m_FolderPrefix(std::move(folderPrefix)) {}

    // A suite's own SetUp calls this first and stops when the test is skipped or has failed.
    void SetUp() override {
        if (!std::getenv("QM_XVFB_TEST")) GTEST_SKIP() << "runs under its own X server (run_under_xvfb.sh)";
        XSetErrorHandler(IgnoreXError);
        m_Display = XOpenDisplay(nullptr);
        ASSERT_NE(m_Display, nullptr) << "no X server at DISPLAY";
        m_Root = DefaultRootWindow(m_Display);
        m_ScreenWidth = DisplayWidth(m_Display, DefaultScreen(m_Display));
        m_ScreenHeight = DisplayHeight(m_Display, DefaultScreen(m_Display));
        m_Dir = MakeTempDir(m_FolderPrefix);
        ASSERT_FALSE(m_Dir.empty());
        mkdir((m_Dir + "/run").c_str(), 0700);
    }
    void TearDown() override {
        if (m_Client.pid > 0) {
            SignalChild(m_Client, SIGTERM);
            WaitChild(m_Client, 20000);
        }
        if (m_Openbox.pid > 0) {
            // The next test's openbox must not meet this one still holding the screen: a map
            // request sent to a window manager on its way out is never answered, and SDL then
            // waits for its window to be mapped for ever.
            SignalChild(m_Openbox, SIGTERM);
            if (WaitChild(m_Openbox, 5000) < 0) {
                SignalChild(m_Openbox, SIGKILL);
                WaitChild(m_Openbox, 5000);
            }
        }
        if (m_Display) XCloseDisplay(m_Display);
        std::error_code ignored;
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, ignored);
    }

    // The environment of a client on the X server: SDL on X11 without sound, its runtime,
    // settings and data folders in the test's folder.
    std::vector<std::string> ClientEnvironment() const {
        return {"QM_PLATFORM=sdl",
                "SDL_VIDEODRIVER=x11",
                "SDL_AUDIODRIVER=dummy",
                "XDG_RUNTIME_DIR=" + m_Dir + "/run",
                "XDG_CONFIG_HOME=" + m_Dir + "/config",
                "XDG_DATA_HOME=" + m_Dir + "/data"};
    }

    // openbox as the window manager, once it says it runs; false when it is not installed
    // (scripts/packages.txt lists it).
    bool StartOpenbox() {
        std::vector<std::string> env = ClientEnvironment();
        env.push_back("HOME=" + m_Dir);
        // A window manager that has ended leaves its check window named on the root: only the
        // new one's counts as running.
        const Atom check = XInternAtom(m_Display, "_NET_SUPPORTING_WM_CHECK", False);
        XDeleteProperty(m_Display, m_Root, check);
        XSync(m_Display, False);
        m_Openbox = StartChild("/usr/bin/openbox", {"--sm-disable"}, env, m_Dir);
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool found = XGetWindowProperty(m_Display, m_Root, check, 0, 1, False, XA_WINDOW, &type,
                                                  &format, &count, &after, &data) == Success &&
                               count == 1;
            if (data) XFree(data);
            if (found) return OpenboxServes(end);
            if (kill(m_Openbox.pid, 0) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // openbox names itself on the root before it takes up the windows' requests, and a window
    // mapped in between may stay unmapped for ever (SDL then waits for it without end). A window
    // of the test's own, asked again and again to be mapped until openbox frames it, shows that
    // openbox serves.
    bool OpenboxServes(Clock::time_point end) {
        const Window probe = XCreateSimpleWindow(m_Display, m_Root, 0, 0, 1, 1, 0, 0, 0);
        bool framed = false;
        for (Clock::time_point again = Clock::now(); !framed && Clock::now() < end;) {
            if (Clock::now() >= again) {
                XMapWindow(m_Display, probe);
                XSync(m_Display, False);
                again = Clock::now() + std::chrono::milliseconds(200);
            }
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_Display, probe, &root, &parent, &children, &count)) framed = parent != m_Root;
            if (children) XFree(children);
            if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XDestroyWindow(m_Display, probe);
        XSync(m_Display, False);
        return framed;
    }

    // Lets the time pass while waiting for the client. A suite that is the window manager as
    // well carries out the windows' requests meanwhile.
    virtual void Serve(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // The client's top-level window on the screen now (its title begins with "Quellmoor"), or
    // 0: a child of the root, or, under a window manager that frames windows, of a frame.
    // Looked up each time: SDL may make the window anew when it sets up drawing.
    Window ClientWindow(std::string* title = nullptr) { return FindClientBelow(m_Root, 0, title); }

    // Waits until the client's title holds the text; the last title seen goes to last.
    bool WaitForTitle(const std::string& text, int timeoutMs, std::string& last) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (ClientWindow(&last) && last.find(text) != std::string::npos) return true;
            Serve(50);
        }
        return false;
    }

    CWindowPicture Read() {
        CWindowPicture picture;
        const Window window = ClientWindow();
        XWindowAttributes attributes{};
        if (!window || !XGetWindowAttributes(m_Display, window, &attributes)) return picture;
        picture.width = attributes.width;
        picture.height = attributes.height;
        XImage* image =
            XGetImage(m_Display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image) return picture;
        picture.notBlack = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                if (const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFFu; pixel != 0) {
                    if (picture.notBlack++ == 0) picture.firstNotBlack = pixel;
                    if (pixel == 0xFFFFFFu) ++picture.white;
                }
        XDestroyImage(image);
        return picture;
    }

    // Serves and reads the window until done accepts the reading; the last reading either way.
    template <typename Done> CWindowPicture WaitForPicture(int timeoutMs, Done done) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        CWindowPicture picture;
        do {
            Serve(20);
            XSync(m_Display, False);
            picture = Read();
            if (done(picture)) return picture;
        } while (Clock::now() < end);
        return picture;
    }

    // Waits until the window shows the client's own picture (drawn, and no white desktop or
    // cover showing through).
    CWindowPicture WaitForPainted(int timeoutMs) {
        return WaitForPicture(timeoutMs, [](const CWindowPicture& picture) { return picture.Painted(); });
    }

    // Whether RGB triples show the client's own picture, as CWindowPicture::Painted says.
    static bool Painted(const std::vector<uint8_t>& rgb, int width, int height) {
        CWindowPicture picture;
        picture.width = width;
        picture.height = height;
        picture.notBlack = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            if (!rgb[i] && !rgb[i + 1] && !rgb[i + 2]) continue;
            ++picture.notBlack;
            picture.white += rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
        }
        return picture.Painted();
    }

    // The window's picture as RGB triples, rows top first; empty when it cannot be read.
    std::vector<uint8_t> ReadRgb(int& width, int& height) {
        std::vector<uint8_t> rgb;
        const Window window = ClientWindow();
        XWindowAttributes attributes{};
        width = height = 0;
        if (!window || !XGetWindowAttributes(m_Display, window, &attributes)) return rgb;
        XImage* image =
            XGetImage(m_Display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image) return rgb;
        width = image->width;
        height = image->height;
        rgb.reserve(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                rgb.push_back(static_cast<uint8_t>(pixel >> 16));
                rgb.push_back(static_cast<uint8_t>(pixel >> 8));
                rgb.push_back(static_cast<uint8_t>(pixel));
            }
        XDestroyImage(image);
        return rgb;
    }

    // Serves until done() holds, at most timeoutMs; whether it came to hold.
    template <typename Done> bool WaitUntil(int timeoutMs, Done done) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() >= end) return false;
            Serve(20);
        }
        return true;
    }

    // Waits until the window has the size and shows the committed picture, in two readings a
    // moment apart (a frame on its way would change it); the last difference when it never
    // does. A loaded machine may take seconds for what the window manager and the client do
    // in between. (With QM_WRITE_PICTURES set, the picture written is the first that stays the
    // same over two readings once the window has the size and the client's picture.)
    ::testing::AssertionResult WindowShows(const std::string& picture, int width, int height,
                                           int timeoutMs = 20000) {
        const bool writing = std::getenv("QM_WRITE_PICTURES") != nullptr;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        ::testing::AssertionResult result = ::testing::AssertionFailure() << picture << ": never read";
        std::vector<uint8_t> last;
        bool matched = false;
        while (Clock::now() < end) {
            Serve(matched || writing ? 200 : 50);
            XSync(m_Display, False);
            int w = 0, h = 0;
            std::vector<uint8_t> rgb = ReadRgb(w, h);
            if (w != width || h != height || !Painted(rgb, w, h)) {
                result = ::testing::AssertionFailure()
                         << picture << ": the window shows " << Describe(Read());
                matched = false;
                last.clear();
                continue;
            }
            if (writing) {
                const bool steady = rgb == last;
                last = std::move(rgb);
                if (steady) return MatchesCommittedPicture(picture, w, h, last);
                continue;
            }
            result = MatchesCommittedPicture(picture, w, h, rgb);
            if (result && matched) return result;
            matched = static_cast<bool>(result);
        }
        return result;
    }

    void Key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(m_Display, symbol);
        XTestFakeKeyEvent(m_Display, code, True, 0);
        XTestFakeKeyEvent(m_Display, code, False, 0);
        XFlush(m_Display);
        Serve(30);
    }
    void Type(const std::string& text) {
        for (char c : text)
            Key(static_cast<KeySym>(c));
    }
    // The pointer to a point of the client's window.
    void MovePointer(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, ClientWindow(), m_Root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(m_Display, -1, rootX, rootY, 0);
        XFlush(m_Display);
    }
    // Waits until the client's window has stayed at one place on the screen for half a second
    // (entering the world places the window), at most timeoutMs.
    void WaitForWindowToSettle(int timeoutMs) {
        int lastX = -1, lastY = -1, still = 0;
        for (int waited = 0; waited < timeoutMs && still < 5; waited += 100) {
            int rootX = 0, rootY = 0;
            Window child = 0;
            XTranslateCoordinates(m_Display, ClientWindow(), m_Root, 0, 0, &rootX, &rootY, &child);
            still = rootX == lastX && rootY == lastY ? still + 1 : 0;
            lastX = rootX, lastY = rootY;
            Serve(100);
        }
    }
    // A left click at a point of the client's window.
    void Click(int x, int y) {
        MovePointer(x, y);
        XTestFakeButtonEvent(m_Display, 1, True, 0);
        XTestFakeButtonEvent(m_Display, 1, False, 0);
        XFlush(m_Display);
        Serve(30);
    }
    // What the window shows of the start-up videos: the logos fill it, the intro leaves a black
    // band above; told by the clips' colours at their edges (the 16-bit copy and the screen
    // may move a channel by a few steps), at the classic size the videos play at.
    enum class StartUpPicture { Dark, Logo, Intro, Other };
    StartUpPicture ReadStartUpPicture() {
        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = ReadRgb(width, height);
        if (rgb.empty()) return StartUpPicture::Dark;
        size_t lit = 0, white = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            lit += rgb[i] || rgb[i + 1] || rgb[i + 2];
            white += rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
        }
        // Not drawn yet (black, or the desktop showing through).
        if (lit == 0 || white * 20 > rgb.size() / 3) return StartUpPicture::Dark;
        if (width != 640 || height != 480) return StartUpPicture::Other;
        const auto pixel = [&](int x, int y) {
            return &rgb[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3];
        };
        // The clip's pixel (sx, sy) of frame 0 (the edges never change) where it lands doubled.
        const auto shows = [&](const CVideoClipDesc& clip, int sx, int sy, int top) {
            const std::vector<uint8_t> frame = SyntheticClipFrame(clip, 0);
            const uint8_t* want =
                &frame[(static_cast<size_t>(sy) * static_cast<size_t>(clip.width) + static_cast<size_t>(sx)) *
                       3];
            const uint8_t* got = pixel(sx * 2, top + sy * 2);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int{want[c]} - int{got[c]}) > 10) return false;
            return true;
        };
        for (const CVideoClipDesc& clip : SyntheticVideoClips()) {
            const bool intro = clip.height == 160;
            const int top = intro ? 54 : 0;
            if (!shows(clip, 2, 1, top) || !shows(clip, 2, clip.height - 10, top)) continue;
            if (!intro) return StartUpPicture::Logo;
            const uint8_t* above = pixel(4, 4);
            if (above[0] == 0 && above[1] == 0 && above[2] == 0) return StartUpPicture::Intro;
        }
        return StartUpPicture::Other;
    }

    // Waits until the window shows that kind of start-up picture.
    bool WaitForStartUpPicture(StartUpPicture wanted, int timeoutMs) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            Serve(50);
            XSync(m_Display, False);
            if (ReadStartUpPicture() == wanted) return true;
        }
        return false;
    }

    // A first start plays the two logos, which take no key or click, and the intro: the logos
    // are waited for and the intro is skipped with a click, as a player in a hurry does (the
    // pointer then goes back where it was). True once the window has shown something else
    // for a few readings; with no videos to play that is at once.
    bool PassStartUpVideos(int timeoutMs) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        int others = 0;
        while (Clock::now() < end) {
            Serve(50);
            XSync(m_Display, False);
            switch (ReadStartUpPicture()) {
            case StartUpPicture::Intro: {
                others = 0;
                Window root = 0, child = 0;
                int rootX = 0, rootY = 0, x = 0, y = 0;
                unsigned int mask = 0;
                XQueryPointer(m_Display, m_Root, &root, &child, &rootX, &rootY, &x, &y, &mask);
                Click(590, 250);
                XWarpPointer(m_Display, None, m_Root, 0, 0, 0, 0, rootX, rootY);
                XSync(m_Display, False);
                Serve(200);
                break;
            }
            case StartUpPicture::Other:
                if (++others >= 3) return true;
                break;
            default:
                others = 0;
                break;
            }
        }
        return false;
    }

    // A key pressed while a modifier is held, given to the client's window.
    void KeyWith(KeySym modifier, KeySym symbol) {
        XSetInputFocus(m_Display, ClientWindow(), RevertToPointerRoot, CurrentTime);
        const KeyCode held = XKeysymToKeycode(m_Display, modifier);
        const KeyCode code = XKeysymToKeycode(m_Display, symbol);
        XTestFakeKeyEvent(m_Display, held, True, 0);
        XTestFakeKeyEvent(m_Display, code, True, 0);
        XTestFakeKeyEvent(m_Display, code, False, 0);
        XTestFakeKeyEvent(m_Display, held, False, 0);
        XSync(m_Display, False);
    }
    void PressAltEnter() { KeyWith(XK_Alt_L, XK_Return); }

    Display* m_Display = nullptr;
    Window m_Root = 0;
    int m_ScreenWidth = 0, m_ScreenHeight = 0;
    std::string m_Dir;
    CChildProcess m_Client;
    CChildProcess m_Openbox;

private:
    // Windows come and go while the tree is read (SDL makes and drops helper windows): a
    // request about one that is gone fails, and is only that.
    static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

    Window FindClientBelow(Window parent, int depth, std::string* title) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (!XQueryTree(m_Display, parent, &root, &up, &children, &count)) return 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(m_Display, children[i], &name) && name &&
                std::strncmp(name, "Quellmoor", 9) == 0 &&
                XGetWindowAttributes(m_Display, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                found = children[i];
                if (title) *title = name;
            }
            if (name) XFree(name);
            if (!found && depth < 2) found = FindClientBelow(children[i], depth + 1, title);
        }
        if (children) XFree(children);
        return found;
    }

    std::string m_FolderPrefix;
};

#endif
