// scripts/run in a real window on a private X server: the loopback test server starts with
// the client, and a player's keys and clicks log in, choose the server and a character and
// enter the world. The steps are read from the window's title, which the login road sets.
//
// Runs only under run_under_xvfb.sh (QM_XVFB_TEST=1), never on a desktop.
#ifdef QM_TEST_X11

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "child_process.h"
#include "real_window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

class RealWindowLogin : public RealWindowFixture {
protected:
    RealWindowLogin() : RealWindowFixture("qm-login-") {}

    // The client's top-level window (its title begins with "Quellmoor"), or 0.
    Window FindClientWindow(std::string* title = nullptr) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_Display, DefaultRootWindow(m_Display), &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(m_Display, children[i], &name) && name) {
                if (std::string(name).rfind("Quellmoor", 0) == 0) {
                    found = children[i];
                    if (title) *title = name;
                }
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }

    // Waits until the client's title holds the text; the last title seen goes to the message.
    bool WaitForTitle(const std::string& text, int timeoutMs, std::string& last) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline) {
            if (FindClientWindow(&last) && last.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // True once the window shows something other than black: the start screen is drawn, so
    // the account box exists to take the keys (a loaded machine may take a while to get there).
    bool WaitForPicture(Window window, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_Display, window, &attributes)) {
                if (XImage* image = XGetImage(m_Display, window, 0, 0, attributes.width, attributes.height,
                                              AllPlanes, ZPixmap)) {
                    bool drawn = false;
                    for (int y = 0; y < image->height && !drawn; y += 4)
                        for (int x = 0; x < image->width && !drawn; x += 4)
                            drawn = (XGetPixel(image, x, y) & 0xFFFFFFu) != 0;
                    XDestroyImage(image);
                    if (drawn) return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void Key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(m_Display, symbol);
        XTestFakeKeyEvent(m_Display, code, True, 0);
        XTestFakeKeyEvent(m_Display, code, False, 0);
        XFlush(m_Display);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    void Type(const std::string& text) {
        for (char c : text)
            Key(static_cast<KeySym>(c));
    }
    // A left click at a point of the window's 640 x 480 picture.
    void Click(Window window, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, window, DefaultRootWindow(m_Display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(m_Display, -1, rootX, rootY, 0);
        XTestFakeButtonEvent(m_Display, 1, True, 0);
        XTestFakeButtonEvent(m_Display, 1, False, 0);
        XFlush(m_Display);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
};

TEST_F(RealWindowLogin, ScriptsRunLogsInToTheTestServerAndEntersTheWorld) {
    std::vector<std::string> env = ClientEnvironment();
    env.push_back("QM_RUN_BUILD=" + std::string(QM_BUILD_DIR));
    m_Client = StartChild("/bin/bash", {std::string(QM_SOURCE_DIR) + "/scripts/run"}, env, m_Dir);
    ASSERT_GT(m_Client.pid, 0);
    std::string title;
    ASSERT_TRUE(WaitForTitle("Quellmoor", 60000, title)) << ReadFileText(m_Client.stderrPath);
    const Window window = FindClientWindow();
    ASSERT_TRUE(WaitForPicture(window, 60000)) << "the start screen was never drawn";
    // The keys go to the window under the pointer.
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_Display, window, DefaultRootWindow(m_Display), 320, 240, &x, &y, &child);
    XTestFakeMotionEvent(m_Display, -1, x, y, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));

    // The password entry has the focus: Tab to the account, then the password and Enter.
    Key(XK_Tab);
    Type("alice");
    Key(XK_Tab);
    Type("secret");
    Key(XK_Return);
    ASSERT_TRUE(WaitForTitle("alice", 20000, title)) << title << ReadFileText(m_Client.stdoutPath);
    // The server list: Enter chooses the preselected server.
    Key(XK_Return);
    ASSERT_TRUE(WaitForTitle("(Lakeshore)", 20000, title)) << title;
    // The character list: a double click on the second row plays Bran.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    Click(window, 240, 200);
    Click(window, 240, 200);
    EXPECT_TRUE(WaitForTitle("Bran (Lakeshore)", 20000, title)) << title;

    SignalChild(m_Client, SIGTERM);
    EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
    m_Client = {};
}

} // namespace

#endif
