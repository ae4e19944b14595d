// scripts/run in a real window on a private X server, walked as a new user walks it: the
// loopback test server starts with the client, the pointer follows the mouse over the start
// screen, a wrong password is refused in words, the right one leads to the server list with
// the test server's ping answers, a server and a character are chosen and the world is
// entered, and the window is then resized and switched to full screen and back. Each step is
// read from the window's title where the login road sets one, and its picture is compared
// with a committed one. And a window put aside by the user stays there as the world is
// entered, with openbox and without.
//
// Runs only under run_under_xvfb.sh (QM_XVFB_TEST=1), never on a desktop.
#ifdef QM_TEST_X11

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "picture_check.h"
#include "png_writer.h"
#include "real_window_road.h"

namespace {

// The cell of a server list row's text column, and the text in it: a number ("40ms", "50%"),
// not the "-" of a server that has not answered (a bar two pixels high).
struct CCell {
    std::vector<std::pair<int, int>> marks;
    bool HoldsANumber() const {
        if (marks.empty()) return false;
        const auto [low, high] = std::minmax_element(marks.begin(), marks.end(),
                                                     [](auto& a, auto& b) { return a.second < b.second; });
        return high->second - low->second >= 5;
    }
};

// Where the server list shows each of its three rows' ping and loss texts (rows in the list's
// order: Highmoor, Lakeshore, Saltmarsh), masked in its committed picture by this colour.
constexpr int kServerRows = 3;
constexpr int kRowTop = 98, kRowHeight = 18;
constexpr int kRowsHeight = kServerRows * kRowHeight;
constexpr CRect kPingColumn{404, kRowTop, 60, kRowsHeight};
constexpr CRect kLossColumn{466, kRowTop, 56, kRowsHeight};
constexpr CRect RowCell(const CRect& column, int row) {
    return {column.x, column.y + row * kRowHeight, column.w, kRowHeight};
}
enum { kHighmoor, kLakeshore, kSaltmarsh };

class RealWindowLogin : public RealWindowRoad {
protected:
    RealWindowLogin() : RealWindowRoad("qm-login-") {}

    // Waits until the server list shows a number in every ping and loss cell, three different
    // ping times and a loss at Saltmarsh other than Lakeshore's (the servers answer at once,
    // late, and later with half the probes lost); the last reading goes to shown.
    bool WaitForPingAnswers(CRgbPicture& shown) {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end) {
            Serve(250);
            shown = ReadPicture();
            if (shown.width != 640 || shown.height != 480) continue;
            std::array<CCell, kServerRows> ping, loss;
            bool numbers = true;
            for (int row = 0; row < kServerRows; ++row) {
                ping[row].marks = shown.Marks(RowCell(kPingColumn, row));
                loss[row].marks = shown.Marks(RowCell(kLossColumn, row));
                numbers = numbers && ping[row].HoldsANumber() && loss[row].HoldsANumber();
            }
            if (numbers && ping[kHighmoor].marks != ping[kLakeshore].marks &&
                ping[kSaltmarsh].marks != ping[kLakeshore].marks &&
                ping[kSaltmarsh].marks != ping[kHighmoor].marks &&
                loss[kSaltmarsh].marks != loss[kLakeshore].marks)
                return true;
        }
        return false;
    }
};

// Buttons of the start screen and the server list, inside their bevels: a caption is drawn
// in a colour other than the bar's.
constexpr std::array<std::pair<const char*, CRect>, 6> kStartScreenButtons{{
    {"My Account", {17, 150, 89, 14}},
    {"Register", {17, 209, 89, 14}},
    {"Intro", {17, 310, 89, 14}},
    {"Credits", {17, 334, 89, 14}},
    {"Support", {17, 358, 89, 14}},
    {"Quit", {559, 8, 72, 22}},
}};
constexpr std::array<std::pair<const char*, CRect>, 3> kSortButtons{{
    {"Time zone", {233, 369, 93, 20}},
    {"Load", {341, 369, 93, 20}},
    {"Ping", {449, 369, 93, 20}},
}};
// The server list's headings over the field, and a stretch of the field beside them that
// shows nothing.
constexpr std::array<std::pair<const char*, CRect>, 3> kHeadings{{
    {"Choose a server", {155, 68, 152, 22}},
    {"Ping", {398, 68, 44, 22}},
    {"Loss", {468, 72, 28, 16}},
}};
constexpr CRect kEmptyField{560, 60, 64, 64};

TEST_F(RealWindowLogin, ANewUserWalksFromTheStartScreenIntoTheWorldAndToFullScreen) {
    StartRunScript(WriteStillHamlet());
    if (HasFatalFailure()) return;
    std::string title;
    ASSERT_TRUE(PassStartUpVideos(60000)) << "the start-up videos never ended";

    // The pointer is drawn where the mouse is, and goes where it goes: the two pictures differ
    // around the two places and nowhere else. The keys then go to the window under it.
    constexpr CRect kHere{200 - 8, 250 - 8, 48, 48}, kThere{590 - 8, 250 - 8, 48, 48};
    CRgbPicture here, there;
    MovePointer(200, 250);
    EXPECT_TRUE(Shows("real_window_road_pointer_here", 640, 480, &here));
    MovePointer(590, 250);
    EXPECT_TRUE(Shows("real_window_road_start_screen", 640, 480, &there));
    ASSERT_EQ(here.rgb.size(), there.rgb.size());
    EXPECT_FALSE(here.SameInside(there, kHere)) << "no pointer at the first place";
    EXPECT_FALSE(here.SameInside(there, kThere)) << "no pointer at the second place";
    EXPECT_TRUE(here.SameOutside(there, {kHere, kThere}))
        << "the pointer's move changed more than the pointer";
    for (const auto& [caption, bar] : kStartScreenButtons)
        EXPECT_GE(there.Marks(bar).size(), 20u)
            << "the start screen's " << caption << " button has no caption";

    // A wrong password: the refusal in words. Its OK leads back to the account box.
    // A first start: the account entry has the focus; the account, Tab, the password and Enter.
    Type("alice");
    Key(XK_Tab);
    Type("wrong");
    Key(XK_Return);
    Serve(1000);
    EXPECT_TRUE(Shows("real_window_road_refusal", 640, 480));
    Click(319, 320);
    MovePointer(590, 250);
    EXPECT_TRUE(Shows("real_window_road_refused_start_screen", 640, 480));

    // The right password: the server list, its headings and sort buttons with their captions,
    // and the test server's ping answers. The ping and loss cells change from one probe to
    // the next: the picture is compared without them, and what they hold is checked alone.
    Type("secret");
    Key(XK_Return);
    ASSERT_TRUE(WaitForTitle("alice", 20000, title)) << title << ReadFileText(m_Client.stdoutPath);
    CRgbPicture list;
    if (!WaitForPingAnswers(list)) {
        ADD_FAILURE() << "the ping columns do not show the test server's answers (real_window_road_pings.png "
                         "of the build)";
        WritePng(std::string(QM_BUILD_DIR) + "/real_window_road_pings.png", list.width, list.height,
                 list.rgb);
    }
    EXPECT_TRUE(Shows("real_window_road_server_list", 640, 480, &list, {kPingColumn, kLossColumn}));
    for (const auto& [caption, bar] : kSortButtons)
        EXPECT_GE(list.Marks(bar).size(), 20u) << "the server list's " << caption << " button has no caption";
    for (const auto& [heading, place] : kHeadings)
        EXPECT_GE(list.PixelsNotIn(place, kEmptyField), 20) << "the server list has no heading " << heading;

    // Enter chooses the preselected server; a double click on the character list's second
    // row plays Bran, and the world is entered.
    Key(XK_Return);
    ASSERT_TRUE(WaitForTitle("(Lakeshore)", 20000, title)) << title;
    EXPECT_TRUE(Shows("real_window_road_character_list", 640, 480));
    Click(240, 200);
    Click(240, 200);
    ASSERT_TRUE(WaitForTitle("Bran (Lakeshore)", 20000, title)) << title;
    WaitForWindowToSettle(5000);
    MovePointer(470, 150);
    // The GM service's greeting and the line of unread mail stand in the message area for a
    // few seconds only, and a loaded machine may reach this step before they come or after
    // they went: the world is compared as it stays once they have faded.
    EXPECT_TRUE(Shows("real_window_road_world", 640, 480));

    // Resized to another shape, the picture is scaled into it between black bars; full
    // screen shows it scaled to the screen, and the window comes back at its size.
    // Wholly on the screen, where it can be read back.
    XMoveResizeWindow(m_Display, ClientWindow(), 0, 0, 900, 520);
    XSync(m_Display, False);
    MovePointerInPicture(470, 150);
    EXPECT_TRUE(Shows("real_window_road_world_900x520", 900, 520));
    PressAltEnter();
    ASSERT_TRUE(WaitForPicture(10000, [&](const CWindowPicture& p) {
                    return p.width == m_ScreenWidth;
                }).width == m_ScreenWidth);
    MovePointerInPicture(470, 150);
    EXPECT_TRUE(Shows("real_window_road_world_full_screen", m_ScreenWidth, m_ScreenHeight));
    PressAltEnter();
    ASSERT_TRUE(WaitForPicture(10000, [&](const CWindowPicture& p) { return p.width == 900; }).width == 900);
    XMoveWindow(m_Display, ClientWindow(), 0, 0);
    MovePointerInPicture(470, 150);
    EXPECT_TRUE(Shows("real_window_road_world_900x520", 900, 520));

    SignalChild(m_Client, SIGTERM);
    EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
    m_Client = {};
}

// Entering the world leaves the window where the user put it: a character without a saved
// desktop has no place of its own for it. Moved by the user's request (carried out by the X
// server itself, or by the window manager), the window is read where it then stands, and is
// still there once the world is drawn.
class RealWindowPlace : public RealWindowLogin {
protected:
    void EnterTheWorldFromAWindowPutAside() {
        StartRunScript(WriteStillHamlet());
        if (HasFatalFailure()) return;
        std::string title;
        ASSERT_TRUE(PassStartUpVideos(60000)) << "the start-up videos never ended";

        // Away from the corner, wholly on the screen.
        const std::pair<int, int> before = OnScreen();
        XMoveWindow(m_Display, ClientWindow(), 150, 100);
        XSync(m_Display, False);
        ASSERT_TRUE(WaitUntil(10000, [&] { return OnScreen() != before; })) << "the window was not moved";
        WaitForWindowToSettle(5000);
        const std::pair<int, int> placed = OnScreen();
        MovePointer(590, 250);
        EXPECT_TRUE(Shows("real_window_road_start_screen", 640, 480));

        XSetInputFocus(m_Display, ClientWindow(), RevertToPointerRoot, CurrentTime);
        Type("alice");
        Key(XK_Tab);
        Type("secret");
        Key(XK_Return);
        ASSERT_TRUE(WaitForTitle("alice", 20000, title)) << title << ReadFileText(m_Client.stdoutPath);
        Key(XK_Return);
        ASSERT_TRUE(WaitForTitle("(Lakeshore)", 20000, title)) << title;
        Click(240, 200);
        Click(240, 200);
        ASSERT_TRUE(WaitForTitle("Bran (Lakeshore)", 20000, title)) << title;
        // The world's menu bar drawn is the entry done, whatever it did to the window (the
        // rest of the world's picture changes as its messages come and fade).
        CRgbPicture world;
        ASSERT_TRUE(ReadPng(std::string(QM_FIXTURE_DIR) + "/real_window_road_world.png", world.width,
                            world.height, world.rgb));
        constexpr CRect kMenuBar{0, 0, 640, 28};
        EXPECT_TRUE(WaitUntil(20000, [&] {
            const CRgbPicture now = ReadPicture();
            return now.width == 640 && now.height == 480 && now.SameInside(world, kMenuBar);
        })) << "the world's menu bar was never drawn";
        WaitForWindowToSettle(5000);
        EXPECT_EQ(OnScreen(), placed) << "the window moved at the entry into the world";

        SignalChild(m_Client, SIGTERM);
        EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
        m_Client = {};
    }

    // The client's window's corner on the screen.
    std::pair<int, int> OnScreen() {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, ClientWindow(), m_Root, 0, 0, &x, &y, &child);
        return {x, y};
    }
};

TEST_F(RealWindowPlace, WithoutAWindowManagerTheWindowStaysWhereItWasPutWhenTheWorldIsEntered) {
    EnterTheWorldFromAWindowPutAside();
}

TEST_F(RealWindowPlace, UnderOpenboxTheWindowStaysWhereItWasPutWhenTheWorldIsEntered) {
    if (!StartOpenbox()) {
        if (std::getenv("QM_REQUIRE_XVFB"))
            FAIL() << "openbox did not start: " << ReadFileText(m_Openbox.stderrPath);
        GTEST_SKIP() << "openbox is not installed (scripts/packages.txt)";
    }
    EnterTheWorldFromAWindowPutAside();
}

} // namespace

#endif
