// The default world in a real window on a private X server, walked window by window as a new
// user walks it: scripts/run starts the client and the loopback test server, the first start
// plays the logos and the intro, a tap chooses a server and a skill of a new character, Bran
// enters the hamlet, and the menu bar, the mouse, the keys and the speech line open the game's
// windows one after another: paperdoll, status, backpack, spellbook, the amount picker and the
// secure trade with the pedlar, skills, the baker's shop and bill, the board, the book and its
// pages, the baker's order form (a gump the server describes), help, the house and its
// designer, the journal (minimized, opened again and closed) and the mail. Each window's
// picture is compared with a committed one, and each is closed again before the next, so a
// window that does not close shows in the next picture.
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
#include <initializer_list>
#include <string>
#include <vector>

#include "child_process.h"
#include "real_window_road.h"

namespace real_window_world_road_test {
namespace {

// The menu bar's buttons along the top of the window.
constexpr int kMenuY = 11;
constexpr int kMenuPaperdoll = 133, kMenuInventory = 232, kMenuJournal = 333, kMenuSkills = 410,
              kMenuHelpIndex = 585;
// Windows whose place is the screen's top stand this far down, clear of the unfolded bar.
constexpr int kBelowMenubar = 27;
// Where the people of the hamlet stand, Bran in the middle: standing idle they fidget now and
// then, so these places are left out of every picture (painted over in both), and so is the
// pointer where it rests.
constexpr std::initializer_list<CRect> kPeople{
    {298, 158, 54, 84}, // Bran and his shadow, here and in the house
    {212, 78, 45, 75},  // Tam
    {365, 98, 40, 60},  // Hedda
    {340, 205, 65, 80}, // Orrin
    {596, 436, 44, 44}, // the resting pointer, whose shape follows the game's state
};
// The journal's first lines come in the order the hamlet's people and the GM service's
// greeting happened to arrive at login, which the road does not hold still.
constexpr std::initializer_list<CRect> kPeopleAndFirstJournalLines{
    {298, 158, 54, 84}, {212, 78, 45, 75}, {365, 98, 40, 60}, {340, 205, 65, 80},
    {596, 436, 44, 44}, {30, 60, 182, 93}, // the journal's lines above the first the player said
};
// The system line of an unread message, which fades.
constexpr std::initializer_list<CRect> kPeopleAndSystemLine{
    {298, 158, 54, 84}, {212, 78, 45, 75},  {365, 98, 40, 60},
    {340, 205, 65, 80}, {596, 436, 44, 44}, {0, 420, 122, 16}, // the system line
};
// Where the spellbook opens, away from the people.
constexpr CRect kSpellbookPlace{420, 130, 80, 100};
// The skills window's groups, and the rows its first group opens into; the baker's goods.
constexpr CRect kSkillsGroups{140, 170, 150, 50}, kSkillsFirstGroup{140, 190, 150, 30},
    kShopGoods{160, 180, 130, 60},
    // The bill's first row.
    kBillFirstRow{350, 286, 110, 22};
// The book's left page, which shows the title until the pages turn (a press on the right page
// puts the caret there).
constexpr CRect kBookLeftPage{30, 30 + kBelowMenubar, 160, 60};
// The journal's minimize button, the plate it leaves, and the mail window's close button.
constexpr int kJournalMinimizeX = 146, kJournalMinimizeY = 33, kJournalPlateX = 40, kJournalPlateY = 31,
              kMailCloseX = 492, kMailCloseY = 110;
// How long a line the player says stays over his head, or a system message on the screen, and
// a little more.
constexpr int kSpeechFadeMs = 9000;
// The intro plays in a band across the middle; its subtitles come below it.
constexpr CRect kIntroVideo{0, 54, 640, 320}, kIntroSubtitles{0, 374, 640, 106};
// The character screens: the character list's New, the professions' Advanced, the first
// skill's "Click here" and Smithing in the list it opens, and the arrow back.
constexpr int kNewX = 239, kNewY = 407, kAdvancedX = 427, kAdvancedY = 392, kFirstSkillX = 427,
              kFirstSkillY = 183, kSmithingX = 367, kSmithingY = 227, kBackX = 598, kBackY = 457;
// Places each character screen changes when the next comes: the list's heading, the first
// stat or profession, the second skill's box (which the opened list covers), the first
// skill's box.
constexpr CRect kScreenHeading{240, 75, 200, 25}, kFirstStat{150, 175, 100, 20},
    kSecondSkill{330, 250, 180, 40}, kFirstSkillBox{340, 172, 170, 20};

class RealWindowWorldRoad : public RealWindowRoad {
protected:
    RealWindowWorldRoad() : RealWindowRoad("qm-world-road-") {}

    // Each click given time to be drawn before the next step looks.
    void DoubleClick(int x, int y) {
        RealWindowRoad::DoubleClick(x, y);
        Serve(300);
    }
    void RightClick(int x, int y) {
        RealWindowRoad::RightClick(x, y);
        Serve(300);
    }
    // A double click that opens a window over the place: on a loaded machine a double click
    // now and then reaches the client as two clicks, and the player, seeing nothing open,
    // double-clicks again. The pointer then rests.
    void OpenByDoubleClick(int x, int y, const CRect& place) {
        RestPointer();
        const CRgbPicture before = ReadSteadyInside(place);
        for (int attempt = 0; attempt < 3; ++attempt) {
            DoubleClick(x, y);
            RestPointer();
            if (ChangesInside(before, place, 3000)) return;
        }
    }
    // Waits until the window's picture differs from before inside place.
    bool ChangesInside(const CRgbPicture& before, const CRect& place, int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            Serve(100);
            const CRgbPicture now = ReadPicture();
            if (now.rgb.size() == before.rgb.size() && !now.SameInside(before, place)) return true;
        }
        return false;
    }
    // A click (press and release at once, as a tap gives them) that changes the picture inside
    // place, waited for; the pointer stays where it clicked, so that only what the click did
    // changes the place.
    ::testing::AssertionResult ClickChanges(int x, int y, const CRect& place) {
        MovePointer(x, y);
        const CRgbPicture before = ReadSteadyInside(place);
        Click(x, y);
        if (ChangesInside(before, place, 5000)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "a click at " << x << "," << y << " changed nothing";
    }
    // A drag with the left button, in steps, as a hand moves.
    void Drag(int fromX, int fromY, int toX, int toY) {
        MovePointer(fromX, fromY);
        Serve(60);
        Press(1, true);
        Serve(1000); // held past the double-click time: a drag, not a click
        for (int step = 1; step <= 10; ++step) {
            MovePointer(fromX + (toX - fromX) * step / 10, fromY + (toY - fromY) * step / 10);
            Serve(40);
        }
        Serve(200);
        Press(1, false);
        Serve(400);
    }
    // Speech: what is typed in the world goes to the speech line, and Enter says it.
    void Say(const std::string& text) {
        Type(text);
        Key(XK_Return);
        Serve(500);
        RestPointer();
    }
    // The pointer rests where it covers nothing the pictures show.
    void RestPointer() { MovePointer(630, 470); }

    // A first start: the logos, then the intro, whose first subtitle is compared under the
    // playing video (left out of the picture); a click ends the intro well before its last
    // frame. The pointer waits inside the video's band.
    void WatchFirstStart() {
        MovePointer(590, 250);
        ASSERT_TRUE(WaitForStartUpPicture(StartUpPicture::Logo, 30000)) << "no logo on a first start";
        ASSERT_TRUE(WaitForStartUpPicture(StartUpPicture::Intro, 30000)) << "no intro on a first start";
        EXPECT_TRUE(ShowsIntroSubtitle("world_road_intro"));
        Click(590, 250);
        EXPECT_TRUE(WaitForStartUpPicture(StartUpPicture::Other, 5000)) << "a click did not end the intro";
        ASSERT_TRUE(PassStartUpVideos(60000)) << "the start-up videos never ended";
    }
    // A subtitle stays for under two seconds: the readings are taken as they come, and the
    // first one with a subtitle is the one written with QM_WRITE_PICTURES. Whether the intro
    // still plays is the costly look (the clips' frames are made to compare with): it is taken
    // once a second, so that a loaded machine still reads the window often enough not to miss
    // the subtitle.
    ::testing::AssertionResult ShowsIntroSubtitle(const std::string& name) {
        const bool writing = std::getenv("QM_WRITE_PICTURES") != nullptr;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
        Clock::time_point nextLook = Clock::now();
        ::testing::AssertionResult result = ::testing::AssertionFailure() << name << ": no subtitle came";
        while (Clock::now() < end) {
            if (Clock::now() >= nextLook) {
                if (ReadStartUpPicture() != StartUpPicture::Intro) break;
                nextLook = Clock::now() + std::chrono::seconds(1);
            }
            CRgbPicture now = ReadPicture();
            if (now.width == 640 && now.height == 480 && !now.Marks(kIntroSubtitles).empty()) {
                now.Fill(kIntroVideo, kMaskColour);
                result = MatchesCommittedPicture(name, now.width, now.height, now.rgb);
                if (result || writing) break;
            }
            Serve(20);
        }
        return result;
    }

    // A new character's first skill chosen from the server's list by a tap, and back to the
    // character list: the tap's press and release come within one frame.
    void ChooseASkillOfANewCharacter() {
        ASSERT_TRUE(ClickChanges(kNewX, kNewY, kScreenHeading));
        ASSERT_TRUE(ClickChanges(kAdvancedX, kAdvancedY, kFirstStat));
        ASSERT_TRUE(ClickChanges(kFirstSkillX, kFirstSkillY, kSecondSkill));
        EXPECT_TRUE(ClickChanges(kSmithingX, kSmithingY, kFirstSkillBox)) << "the tap chose no skill";
        MovePointer(590, 250);
        EXPECT_TRUE(Shows("world_road_new_character_skill", 640, 480));
        ASSERT_TRUE(ClickChanges(kBackX, kBackY, kFirstStat));
        ASSERT_TRUE(ClickChanges(kBackX, kBackY, kScreenHeading));
    }

    // From the start screen to Bran standing on the hamlet's road.
    void EnterWorld() {
        StartRunScript(WriteStillHamlet(People::Still));
        if (HasFatalFailure()) return;
        std::string title;
        WatchFirstStart();
        if (HasFatalFailure()) return;
        MovePointer(590, 250);
        // A first start: the caret waits in the account entry.
        Type("alice");
        Key(XK_Tab);
        Type("secret");
        Key(XK_Return);
        ASSERT_TRUE(WaitForTitle("alice", 20000, title)) << title << ReadFileText(m_Client.stdoutPath);
        // A tap on the server list's third row chooses it.
        Click(254, 144);
        ASSERT_TRUE(WaitForTitle("(Saltmarsh)", 20000, title)) << "the tap chose no server: " << title;
        ChooseASkillOfANewCharacter();
        if (HasFatalFailure()) return;
        Click(240, 200);
        Click(240, 200);
        ASSERT_TRUE(WaitForTitle("Bran (Saltmarsh)", 20000, title)) << title;
        WaitForWindowToSettle(5000);
        XSetInputFocus(m_Display, ClientWindow(), RevertToPointerRoot, CurrentTime);
        RestPointer();
    }
};

TEST_F(RealWindowWorldRoad, EveryWindowOfTheDefaultWorldOpensAndCloses) {
    EnterWorld();
    if (HasFatalFailure()) return;
    // The system messages of the arrival fade first.
    Serve(kSpeechFadeMs);
    EXPECT_TRUE(Shows("world_road_hamlet", 640, 480, nullptr, kPeople));

    // The paperdoll from the menu bar, and the status window from its button.
    Click(kMenuPaperdoll, kMenuY);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_paperdoll", 640, 480, nullptr, kPeople));
    Click(600, 243 + kBelowMenubar); // the paperdoll's Status button
    RestPointer();
    EXPECT_TRUE(Shows("world_road_status", 640, 480, nullptr, kPeople));
    RightClick(300, 300);
    RightClick(520, 40);

    // The backpack, the spellbook in it.
    Click(kMenuInventory, kMenuY);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_backpack", 640, 480, nullptr, kPeople));
    OpenByDoubleClick(100, 172, kSpellbookPlace);
    EXPECT_TRUE(Shows("world_road_spellbook", 640, 480, nullptr, kPeople));
    RightClick(420, 250);

    // The coins dragged out of the backpack ask how many; dropped on the pedlar they open
    // the secure trade, which a right click cancels, the coins going back into the backpack.
    Drag(150, 148, 360, 238);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_amount", 640, 480, nullptr, kPeople));
    Click(402, 252);
    MovePointer(364, 240);
    Serve(300);
    Click(365, 238);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_trade", 640, 480, nullptr, kPeople));
    RightClick(240, 150);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_trade_cancelled", 640, 480, nullptr, kPeople));
    RightClick(60, 100);

    // The skills window with its first group opened.
    ASSERT_TRUE(ClickChanges(kMenuSkills, kMenuY, kSkillsGroups));
    EXPECT_TRUE(ClickChanges(133, 180, kSkillsFirstGroup));
    RestPointer();
    EXPECT_TRUE(Shows("world_road_skills", 640, 480, nullptr, kPeople));
    RightClick(250, 280);

    // The baker's goods and the bill, a cloak put on it, the bill cleared, both closed.
    OpenByDoubleClick(386, 125, kShopGoods);
    OpenByDoubleClick(270, 90, kBillFirstRow);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_shop", 640, 480, nullptr, kPeople));
    Click(535, 425);
    RightClick(450, 240);
    RightClick(200, 30);

    // The board at the pedlar's feet, the book by the road.
    DoubleClick(372, 290);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_board", 640, 480, nullptr, kPeople));
    RightClick(170, 150);
    DoubleClick(318, 342);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_book", 640, 480, nullptr, kPeople));
    // Its top right corner turns to the next two pages. The book's place is the screen's corner,
    // which the unfolded menu bar keeps it clear of, so the corner is reached with the bar as it
    // is. A lone click waits out the double-click time on the book, so the pointer stays until
    // the pages have turned.
    EXPECT_TRUE(ClickChanges(400, kBelowMenubar + 17, kBookLeftPage));
    RestPointer();
    EXPECT_TRUE(Shows("world_road_book_turned", 640, 480, nullptr, kPeople));
    RightClick(100, 100 + kBelowMenubar);

    // The baker's order form, a gump the server describes, answered with OK. What the player
    // says hangs over his head for a while: the picture is taken once it has gone.
    Say("order");
    Serve(kSpeechFadeMs);
    EXPECT_TRUE(Shows("world_road_order_form", 640, 480, nullptr, kPeople));
    Click(264, 278);
    Serve(kSpeechFadeMs); // the server's acknowledgement in the system messages

    // The help window from the menu bar's question mark.
    Click(kMenuHelpIndex, kMenuY);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_help", 640, 480, nullptr, kPeople));
    RightClick(200, 110);

    // The house: the player stands in it, and the designer's tool bar opens on it.
    RestPointer(); // where it shows no tooltip
    Say("house");
    Serve(kSpeechFadeMs);
    EXPECT_TRUE(Shows("world_road_house", 640, 480, nullptr, kPeople));
    Say("design");
    Serve(kSpeechFadeMs);
    EXPECT_TRUE(Shows("world_road_designer", 640, 480, nullptr, kPeople));
    Say("done");
    Serve(kSpeechFadeMs);

    // The journal holds what was seen and said.
    Click(kMenuJournal, kMenuY);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_journal", 640, 480, nullptr, kPeopleAndFirstJournalLines));
    // Minimized to its plate by its button, opened again as it was by a double click on the
    // plate, and closed by a right click.
    Click(kJournalMinimizeX, kJournalMinimizeY);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_journal_minimized", 640, 480, nullptr, kPeople));
    DoubleClick(kJournalPlateX, kJournalPlateY);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_journal", 640, 480, nullptr, kPeopleAndFirstJournalLines));
    RightClick(120, 180);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_journal_closed", 640, 480, nullptr, kPeople));

    // The mail by the key the README names; its close button closes it. Opening it asks for
    // the list again, and its unread message is told again in a system line.
    KeyWith(XK_Alt_L, XK_m);
    RestPointer();
    EXPECT_TRUE(Shows("world_road_mail", 640, 480, nullptr, kPeopleAndSystemLine));
    Click(kMailCloseX, kMailCloseY);

    SignalChild(m_Client, SIGTERM);
    EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
    m_Client = {};
}

} // namespace
} // namespace real_window_world_road_test

#endif
