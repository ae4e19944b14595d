// The default world in a real window on a private X server, gone down as a new user goes down
// the README's first minute: scripts/run starts the client and the loopback test server, alice
// logs in and Nell enters the hamlet's road; each step is then taken as the README names it
// and its picture compared with a committed one.
//
// The road is one client run, its steps in the README's order, each a method of the suite
// that starts from where the last one ended (Nell on the road, no window open but the menu
// bar): a step that needs another start says so, and new steps go at the end of the test.
//
// The people of the hamlet stand still and say nothing (their walks and talk would change
// every picture); what they sell, trade and answer is as on the default world.
//
// Runs only under run_under_xvfb.sh (QM_XVFB_TEST=1), never on a desktop.
#ifdef QM_TEST_X11

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "child_process.h"
#include "real_window_road.h"

namespace real_window_new_user_road_test {
namespace {

// The menu bar's buttons along the top of the window.
constexpr int kMenuY = 11;
constexpr int kMenuPaperdoll = 133, kMenuInventory = 232;
// Where the people of the hamlet stand, Nell in the middle: standing idle they fidget now and
// then, so these places are left out of every picture (painted over in both), and so is the
// pointer where it rests. What Nell says shows above her head a while: left out as well.
constexpr std::initializer_list<CRect> kPeople{
    {298, 158, 54, 84},  // Nell and her shadow, here and in the house
    {250, 120, 150, 38}, // what Nell says, over her head
    {212, 78, 45, 75},   // Tam
    {365, 98, 40, 60},   // Hedda
    {340, 205, 65, 80},  // Orrin
    {596, 436, 44, 44},  // the resting pointer, whose shape follows the game's state
    {0, 398, 340, 42},   // the system messages of a login (the GM service's greeting), which fade
};
// In the house, the sign's text as well: it comes over the sign's corner of the picture as
// Nell arrives and fades a while later, at a place that follows the texts already shown.
constexpr std::initializer_list<CRect> kPeopleAndSignText{
    {298, 158, 54, 84}, {250, 120, 150, 38}, {212, 78, 45, 75}, {365, 98, 40, 60},
    {340, 205, 65, 80}, {596, 436, 44, 44},  {0, 398, 340, 42}, {150, 150, 300, 30},
};
// Longer than the names of the people who come into sight stay over their heads.
constexpr int kIncomingNamesMs = 6000;
// The character list's first row (Nell), and the server list's row of Lakeshore.
constexpr int kNellX = 240, kNellY = 163, kLakeshoreX = 254, kLakeshoreY = 125;
// The chest in the hamlet's house, one step west and two north of Nell, and the place its
// window opens over.
constexpr int kChestX = 347, kChestY = 170;
constexpr CRect kChestWindowPlace{100, 100, 200, 150};
// The paperdoll's log-out button, and the OK of the question it asks.
constexpr int kLogOutX = 597, kLogOutY = 135, kYesX = 349, kYesY = 270;
// A window in the middle of the screen covers Nell but for her head, and Orrin: only the
// people it leaves in sight are left out of its picture.
constexpr CRect kRestingPointer{596, 436, 44, 44};
// The speech line's corner at the bottom left. A window that opens comes in front of the line
// until the line is set again; the conference opens on the server's answer, which may come
// before the line's redraw after the prompt went (the line then stays in front) or after it
// (the conference covers the caret), as the machine's load has it.
constexpr CRect kSpeechLineCorner{0, 460, 12, 20};
constexpr std::initializer_list<CRect> kAroundThePrompt{
    {298, 158, 54, 37}, {250, 120, 150, 38}, {212, 78, 45, 75},
    {365, 98, 40, 60},  kRestingPointer,     {0, 398, 340, 42},
};
// The tip of the day covers them all but Tam's and Hedda's heads and Tam's left edge.
constexpr std::initializer_list<CRect> kAroundTheTip{
    {212, 78, 45, 40}, {212, 78, 8, 75}, {365, 98, 40, 20}, kRestingPointer, {0, 398, 340, 42},
};
// The tip of the day, where a right click closes it.
constexpr int kTipX = 320, kTipY = 240;
// Hedda the baker, where a single click on her opens her menu, and that menu's "Buy".
constexpr int kHeddaX = 385, kHeddaY = 125, kBuyX = 420, kBuyY = 147;
// The shop's goods and its bill, where a right click closes each.
constexpr int kGoodsX = 200, kGoodsY = 40, kBillX = 450, kBillY = 240;
// The menu bar's Chat, the name prompt's OK and a place on the chat window.
constexpr int kMenuChat = 463, kChatOkX = 378, kChatOkY = 272, kChatWindowX = 300, kChatWindowY = 200;
// Inside the conference window's entry, below its messages.
constexpr int kChatEntryX = 200, kChatEntryY = 420;
// The menu bar's toggle at its left end.
constexpr int kToggleX = 14, kToggleY = 12;

class RealWindowNewUserRoad : public RealWindowRoad {
protected:
    RealWindowNewUserRoad() : RealWindowRoad("qm-new-user-road-") {}

    // The pointer rests where it covers nothing the pictures show.
    void RestPointer() { MovePointer(630, 470); }
    // Waits until the window's picture differs from before inside place.
    bool ChangesInside(const CRgbPicture& before, const CRect& place, int timeoutMs) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            Serve(100);
            const CRgbPicture now = ReadPicture();
            if (now.rgb.size() == before.rgb.size() && !now.SameInside(before, place)) return true;
        }
        return false;
    }
    // A double click that opens a window over the place: on a loaded machine a double click
    // now and then reaches the client as two clicks, and the player, seeing nothing open,
    // double-clicks again. The pointer then rests.
    ::testing::AssertionResult OpenByDoubleClick(int x, int y, const CRect& place) {
        RestPointer();
        Serve(300);
        const CRgbPicture before = ReadPicture();
        for (int attempt = 0; attempt < 3; ++attempt) {
            DoubleClick(x, y);
            RestPointer();
            if (ChangesInside(before, place, 3000)) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "a double click at " << x << "," << y << " opened nothing";
    }
    // Speech: what is typed in the world goes to the speech line, and Enter says it.
    void Say(const std::string& text) {
        Type(text);
        Key(XK_Return);
        RestPointer();
    }
    // Waits until the title no longer holds the text.
    bool WaitForTitleWithout(const std::string& text, int timeoutMs, std::string& last) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (ClientWindow(&last) && last.find(text) == std::string::npos) return true;
            Serve(50);
        }
        return false;
    }

    // scripts/run on the still hamlet, up to the start screen, past the logos and the intro.
    void Start(bool tips = false) {
        const std::string scenario = WriteStillHamlet(People::Still);
        if (tips) KeepTheTips(scenario);
        StartRunScript(scenario);
        if (HasFatalFailure()) return;
        MovePointer(590, 250);
        ASSERT_TRUE(PassStartUpVideos(60000)) << "the start-up videos never ended";
    }
    // The default world's tips of the day added to the still hamlet: one opens at every login.
    static void KeepTheTips(const std::string& scenario) {
        std::ifstream in(std::string(QM_SOURCE_DIR) + "/tools/testserver/scenarios/example.txt");
        std::ofstream out(scenario, std::ios::app);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("tip ", 0) == 0) out << line << '\n';
    }
    // The README's three steps from the start screen: alice's account, a server, Nell. A
    // login after the first finds the account name kept and the caret in the password.
    void LogInAsNell(bool first) {
        MovePointer(590, 250);
        XSetInputFocus(m_Display, ClientWindow(), RevertToPointerRoot, CurrentTime);
        if (first) {
            Type("alice");
            Key(XK_Tab);
        }
        Type("secret");
        Key(XK_Return);
        std::string title;
        ASSERT_TRUE(WaitForTitle("alice", 20000, title)) << title << ReadFileText(m_Client.stdoutPath);
        Click(kLakeshoreX, kLakeshoreY);
        ASSERT_TRUE(WaitForTitle("(Lakeshore)", 20000, title)) << "no server chosen: " << title;
        // Another double click only once the first has had time to enter the world on a loaded
        // machine: one that comes after the entry lands on Tam, just above, and opens his
        // paperdoll.
        const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end && !WaitForTitle("Nell (Lakeshore)", 5000, title))
            DoubleClick(kNellX, kNellY);
        ASSERT_TRUE(WaitForTitle("Nell (Lakeshore)", 1000, title)) << title;
        WaitForWindowToSettle(5000);
        // The client asks for the names of the people who come into sight, and the server's
        // answers stand over their heads a few seconds: a picture is written once they are gone
        // (a comparison waits for its picture anyway).
        if (std::getenv("QM_WRITE_PICTURES")) Serve(kIncomingNamesMs);
        XSetInputFocus(m_Display, ClientWindow(), RevertToPointerRoot, CurrentTime);
        RestPointer();
    }
    // The paperdoll's log-out button and OK to its question: back at the start screen.
    void LogOut() {
        Click(kMenuPaperdoll, kMenuY);
        RestPointer();
        const CRgbPicture before = ReadPicture();
        Click(kLogOutX, kLogOutY);
        ASSERT_TRUE(ChangesInside(before, CRect{kYesX - 40, kYesY - 40, 80, 80}, 5000)) << "no question";
        Click(kYesX, kYesY);
        std::string title;
        ASSERT_TRUE(WaitForTitleWithout("Nell", 20000, title)) << "still in the world: " << title;
        ASSERT_TRUE(WaitForPainted(20000).Painted());
    }

    // Nell stands on the road of the hamlet. The picture is written where she first stands
    // there (with QM_WRITE_PICTURES); every later step that brings her back is compared with it.
    void StandsOnTheRoad() {
        if (m_RoadWritten) {
            EXPECT_TRUE(ShowsWithoutWriting("new_user_road_hamlet"));
            return;
        }
        EXPECT_TRUE(Shows("new_user_road_hamlet", 640, 480, nullptr, kPeople));
        m_RoadWritten = true;
    }
    ::testing::AssertionResult ShowsWithoutWriting(const std::string& name,
                                                   std::initializer_list<CRect> mask = kPeople) {
        const char* writing = std::getenv("QM_WRITE_PICTURES");
        const std::string kept = writing ? writing : "";
        if (writing) unsetenv("QM_WRITE_PICTURES");
        ::testing::AssertionResult result = Shows(name, 640, 480, nullptr, mask);
        if (writing) setenv("QM_WRITE_PICTURES", kept.c_str(), 1);
        return result;
    }

    // "house": Nell stands in the custom house on the snowfield, whose sign by the door says
    // how to get back: its words stand over the sign from the moment she arrives (compared while
    // they are shown), then the house as it stays.
    void SayHouse() {
        Say("house");
        EXPECT_TRUE(Shows("new_user_road_house_sign", 640, 480, nullptr, kPeople));
        EXPECT_TRUE(Shows("new_user_road_house", 640, 480, nullptr, kPeopleAndSignText));
    }
    // The way back the sign tells: the road as it was.
    void SayHamlet() {
        Say("hamlet");
        StandsOnTheRoad();
    }
    // A double click on the chest of the hamlet's house opens it; a right click closes it.
    void OpenTheChest() {
        ASSERT_TRUE(OpenByDoubleClick(kChestX, kChestY, kChestWindowPlace));
        EXPECT_TRUE(Shows("new_user_road_chest", 640, 480, nullptr, kPeople));
        RightClick(kChestWindowPlace.x + 60, kChestWindowPlace.y + 60);
        RestPointer();
        StandsOnTheRoad();
    }
    // Left in the house, Nell logs out; the next login starts on the road.
    void ANewLoginAfterHouseStartsOnTheRoad() {
        Say("house");
        EXPECT_TRUE(ShowsWithoutWriting("new_user_road_house", kPeopleAndSignText));
        LogOut();
        if (HasFatalFailure()) return;
        LogInAsNell(false);
        if (HasFatalFailure()) return;
        // The paperdoll, open at the log-out, comes back with the saved desktop: closed again.
        RightClick(500, 150);
        RestPointer();
        StandsOnTheRoad();
    }

    // A single click on Hedda opens her menu; a quick click on its "Buy", the press and the
    // release reaching the client in one frame right after the pointer came there, opens her
    // shop. Once as the fixture's Click does it (the move, the press and the release sent at
    // once), once as a command-line clicker does it (the pointer warped there, then a press
    // and a release a few milliseconds apart). The login before was a fresh one and the Status
    // window was never opened: the bill's gold is Nell's 1234 all the same, from the status the
    // server sent at the login and with the shop.
    void BuyByQuickClick(bool warped) {
        SCOPED_TRACE(warped ? "Buy clicked as a command-line clicker does" : "Buy clicked at once");
        Click(kHeddaX, kHeddaY);
        RestPointer();
        ASSERT_TRUE(Shows("new_user_road_hedda_menu", 640, 480, nullptr, kPeople));
        if (warped) {
            int rootX = 0, rootY = 0;
            Window child = 0;
            XTranslateCoordinates(m_Display, ClientWindow(), m_Root, kBuyX, kBuyY, &rootX, &rootY, &child);
            XWarpPointer(m_Display, None, m_Root, 0, 0, 0, 0, rootX, rootY);
            XFlush(m_Display);
            XTestFakeButtonEvent(m_Display, 1, True, 0);
            XFlush(m_Display);
            XTestFakeButtonEvent(m_Display, 1, False, 12);
            XFlush(m_Display);
            Serve(30);
        } else {
            Click(kBuyX, kBuyY);
        }
        RestPointer();
        ASSERT_TRUE(Shows("new_user_road_shop", 640, 480, nullptr, kPeople));
        // The bill first: a right click on the world where it stood would walk Nell away.
        RightClick(kBillX, kBillY);
        RightClick(kGoodsX, kGoodsY);
        RestPointer();
        StandsOnTheRoad();
    }
    // The menu bar's Chat asks for the name to chat under, Nell's already filled in; its OK
    // opens the conference, and a right click on the conference closes it.
    void ChatUnderHerName() {
        SCOPED_TRACE("the chat");
        Click(kMenuChat, kMenuY);
        RestPointer();
        ASSERT_TRUE(Shows("new_user_road_chat_prompt", 640, 480, nullptr, kAroundThePrompt));
        Click(kChatOkX, kChatOkY);
        RestPointer();
        ASSERT_TRUE(Shows("new_user_road_chat", 640, 480, nullptr, {kRestingPointer, kSpeechLineCorner}));
        RightClick(kChatWindowX, kChatWindowY);
        RestPointer();
        // The road as before, the speech line's caret back in the bottom-left corner.
        EXPECT_TRUE(Shows("new_user_road_after_chat", 640, 480, nullptr, kPeople));
    }

    // ---- The windows clear of the menu bar, and the keys kept through a click on its toggle ----
    // The unfolded bar stays in front: every window opens with its top just below it, where the
    // user reaches the window's top controls without folding the bar.

    // "sell": Hedda's offer, the sell list and its bill, the list's top below the bar.
    void TheSellListOpensBelowTheBar() {
        SCOPED_TRACE("the sell list below the bar");
        Say("sell");
        ASSERT_TRUE(Shows("new_user_road_sell_below_bar", 640, 480, nullptr, kPeople));
        RightClick(kBillX, kBillY);
        RightClick(kGoodsX, kGoodsY);
        RestPointer();
        StandsOnTheRoad();
    }
    // The menu bar's Paperdoll: Nell's paperdoll at the top right, below the bar.
    void ThePaperdollOpensBelowTheBar() {
        SCOPED_TRACE("the paperdoll below the bar");
        Click(kMenuPaperdoll, kMenuY);
        RestPointer();
        ASSERT_TRUE(Shows("new_user_road_paperdoll_below_bar", 640, 480, nullptr, kPeople));
        RightClick(500, 150);
        RestPointer();
        StandsOnTheRoad();
    }
    // The chat window opens below the bar, its own menus in reach; a click on the bar's toggle
    // folds the bar and leaves the keys with the chat's entry: the line typed next goes to the
    // chat, not to the world. A second click unfolds the bar again.
    void TheChatKeepsTheKeysThroughTheToggle() {
        SCOPED_TRACE("the chat keeps the keys");
        // Nell has chatted before: the bar's Chat opens the conference without asking her name.
        Click(kMenuChat, kMenuY);
        RestPointer();
        ASSERT_TRUE(
            Shows("new_user_road_chat_below_bar", 640, 480, nullptr, {kRestingPointer, kSpeechLineCorner}));
        // The keys go to the chat's entry with a click into it; the toggle's click leaves them there.
        Click(kChatEntryX, kChatEntryY);
        Click(kToggleX, kToggleY);
        RestPointer();
        Type("hello moor");
        ASSERT_TRUE(Shows("new_user_road_chat_typed_after_toggle", 640, 480, nullptr,
                          {kRestingPointer, kSpeechLineCorner}));
        Key(XK_Return);
        RestPointer();
        ASSERT_TRUE(Shows("new_user_road_chat_line_after_toggle", 640, 480, nullptr,
                          {kRestingPointer, kSpeechLineCorner}));
        Click(kToggleX, kToggleY);
        RightClick(kChatWindowX, kChatWindowY);
        RestPointer();
        EXPECT_TRUE(ShowsWithoutWriting("new_user_road_after_chat"));
    }

    bool m_RoadWritten = false;
};

TEST_F(RealWindowNewUserRoad, TheFirstMinuteAsTheReadmeGoes) {
    Start();
    if (HasFatalFailure()) return;
    LogInAsNell(true);
    if (HasFatalFailure()) return;
    StandsOnTheRoad();

    SayHouse();
    SayHamlet();
    OpenTheChest();
    if (HasFatalFailure()) return;
    ANewLoginAfterHouseStartsOnTheRoad();
    if (HasFatalFailure()) return;
    BuyByQuickClick(false);
    if (HasFatalFailure()) return;
    BuyByQuickClick(true);
    if (HasFatalFailure()) return;
    ChatUnderHerName();
    if (HasFatalFailure()) return;
    // Windows clear of the menu bar, and the keys kept through a click on its toggle.
    TheSellListOpensBelowTheBar();
    if (HasFatalFailure()) return;
    ThePaperdollOpensBelowTheBar();
    if (HasFatalFailure()) return;
    TheChatKeepsTheKeysThroughTheToggle();
    if (HasFatalFailure()) return;
    // Steps further down the README go here, each starting and ending with Nell on the road.

    SignalChild(m_Client, SIGTERM);
    EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
    // A start on a machine like this one tells nothing of its drawing.
    EXPECT_EQ(ReadFileText(m_Client.stderrPath).find("software renderer"), std::string::npos)
        << ReadFileText(m_Client.stderrPath);
    m_Client = {};
}

// A login after the first brings back the windows the player left open, the paperdoll and
// the backpack, and the tip of the day opens in front of them.
TEST_F(RealWindowNewUserRoad, TheTipOfTheDayComesInFrontOfTheRestoredWindows) {
    Start(true);
    if (HasFatalFailure()) return;
    LogInAsNell(true);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows("new_user_road_first_tip", 640, 480, nullptr, kAroundTheTip));
    RightClick(kTipX, kTipY);
    Click(kMenuPaperdoll, kMenuY);
    Click(kMenuInventory, kMenuY);
    RestPointer();
    ASSERT_TRUE(Shows("new_user_road_paperdoll_and_backpack", 640, 480, nullptr, kPeople));
    LogOut();
    if (HasFatalFailure()) return;
    LogInAsNell(false);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Shows("new_user_road_tip_over_paperdoll", 640, 480, nullptr, kAroundTheTip));

    SignalChild(m_Client, SIGTERM);
    EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
    m_Client = {};
}

} // namespace
} // namespace real_window_new_user_road_test

#endif
