// The login road's screens end from inside their own entry points (a button's release, a key)
// while the same call goes on: to the next screen, back to the start screen, to a notice. Driven
// by the real mouse and keys against the loopback test server: the screen that ended is gone for
// every walk over the windows within that very call, what it did for the others (the character
// list shown again, the keys given back) is done before the next screen acts, and each return
// leaves one start screen that takes the keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "front_end_support.h"
#include "frontend/character_list.h"
#include "frontend/creation_stats.h"
#include "frontend/server_list.h"
#include "gump/gump_list.h"
#include "support/gump_counts.h"
#include "support/scripted_input.h"

namespace screen_ends_test {
namespace {

// The windows of the login road a walk over the top-level list finds, by kind.
struct ScreensSeen {
    int32_t startScreens = 0;
    int32_t serverLists = 0;
    int32_t characterLists = 0;
    int32_t creationScreens = 0;
    int32_t notices = 0;
    bool operator==(const ScreensSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ScreensSeen& seen) {
    return out << "{start " << seen.startScreens << ", servers " << seen.serverLists << ", characters "
               << seen.characterLists << ", creation " << seen.creationScreens << ", notices " << seen.notices
               << "}";
}

ScreensSeen WalkTheWindows() {
    ScreensSeen seen;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        seen.startScreens += dynamic_cast<CMainMenuGump*>(gump) ? 1 : 0;
        seen.serverLists += dynamic_cast<CServerListGump*>(gump) ? 1 : 0;
        seen.characterLists += dynamic_cast<CLoginGump*>(gump) ? 1 : 0;
        seen.creationScreens += dynamic_cast<CCreationStatsGump*>(gump) ? 1 : 0;
        seen.notices += dynamic_cast<CWaitingGump*>(gump) ? 1 : 0;
    }
    return seen;
}

// A button of a screen with that screen's own action, which walks the window list once the
// action returned, still inside its release.
class CWalkingButton : public CButtonGump {
public:
    CWalkingButton(int32_t x, int32_t y, GumpCallback action, ScreensSeen& seen)
        : CButtonGump(x, y, 0, kPushButton, 0, action, 5540, 5542, 1), m_Seen(seen) {}
    void OnLeftUp(int32_t x, int32_t y) override {
        CButtonGump::OnLeftUp(x, y);
        m_Seen = WalkTheWindows();
    }

private:
    ScreensSeen& m_Seen;
};

class ScreenEnds : public FrontEndTest {
protected:
    void TearDown() override {
        Reset();
        m_Server.reset();
        FrontEndTest::TearDown();
    }

    // Each case of a table against a server of its own, from a client without windows.
    void StartOver() {
        Reset();
        ResetFrontEnd();
        m_Server = std::make_unique<CScriptedServer>(MakeScenario());
        ASSERT_TRUE(m_Server->Start());
        UseLoginServers({m_Server->LoginPort()});
    }

    void ReachServerList() {
        LogInOnStartScreen();
        ASSERT_TRUE(RunUntil(*m_Server, [] { return g_ServerListGump != nullptr; }));
    }
    void ReachCharacterList() {
        ASSERT_NO_FATAL_FAILURE(ReachServerList());
        Key(13);
        ASSERT_TRUE(RunUntil(*m_Server, [] { return g_LoginGump != nullptr; }));
    }

    // A left click in the middle of a control, through the main window's mouse events.
    static void ClickOn(const CGump* control) {
        int32_t x = 0, y = 0;
        control->GetScreenPosition(x, y);
        x += control->m_Width / 2;
        y += control->m_Height / 2;
        PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, x, y),
                         MouseEvent(platform::EventKind::MouseDown, x, y),
                         MouseEvent(platform::EventKind::MouseUp, x, y)});
    }
    // The button of the window that runs the callback.
    static CButtonGump* ButtonOf(const CGump* window, GumpCallback callback) {
        for (CGump* child = window->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && static_cast<CButtonGump*>(child)->m_Callback == callback)
                return static_cast<CButtonGump*>(child);
        return nullptr;
    }
    static CGump* TopLevelOf(const std::function<bool(CGump*)>& wanted) {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (wanted(gump)) return gump;
        return nullptr;
    }
    static CLoginGump* CharacterList() { return g_LoginGump; }
    static CAcctLoginGump* AccountBox() {
        CGump* box = g_AcctLoginGump;
        return static_cast<CAcctLoginGump*>(box);
    }

    std::unique_ptr<CScriptedServer> m_Server;
};

// The password prompt's play and the deletion's confirmation end their window, which shows the
// character list again, and go on within the same call to a notice over the hidden list: the
// list stays hidden behind it. The end used to show the list again once the press was over.
TEST_F(ScreenEnds, APlayOrADeletionConfirmedKeepsTheCharacterListHiddenBehindItsNotice) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* notice;
    };
    const GumpCallback play = static_cast<GumpCallback>(&CPlayCharGump::PlayCharacterWithPassword);
    const GumpCallback confirm = static_cast<GumpCallback>(&CDeleteCharGump::ConfirmDeleteCharacter);
    const auto prompt = [] {
        return TopLevelOf([](CGump* gump) { return dynamic_cast<CPlayCharGump*>(gump) != nullptr; });
    };
    const auto question = [] {
        return TopLevelOf([](CGump* gump) { return dynamic_cast<CDeleteCharGump*>(gump) != nullptr; });
    };
    // Nell (the row selected first) has the password "np"; Bran has none.
    const std::vector<Case> cases = {
        {"the password's OK button",
         [&] {
             Key(13);
             ASSERT_NE(prompt(), nullptr);
             Type("np");
             ClickOn(ButtonOf(prompt(), play));
         },
         "Entering Dazezezid..."},
        {"Enter in the password",
         [&] {
             Key(13);
             ASSERT_NE(prompt(), nullptr);
             Type("np");
             Key(13);
         },
         "Entering Dazezezid..."},
        {"the deletion's OK button",
         [&] {
             ClickOn(CharacterList()->m_Rows[1]);
             ClickOn(CharacterList()->m_DeleteButton);
             ASSERT_NE(question(), nullptr);
             ClickOn(ButtonOf(question(), confirm));
         },
         "Deleting character... "},
        {"Enter on the deletion's question",
         [&] {
             ClickOn(CharacterList()->m_Rows[1]);
             ClickOn(CharacterList()->m_DeleteButton);
             ASSERT_NE(question(), nullptr);
             Key(13);
         },
         "Deleting character... "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartOver());
        ASSERT_NO_FATAL_FAILURE(ReachCharacterList());
        ASSERT_NO_FATAL_FAILURE(c.act());
        EXPECT_EQ(prompt(), nullptr);
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(ProgressText(), c.notice);
        ASSERT_NE(CharacterList(), nullptr);
        EXPECT_EQ(CharacterList()->m_Visible, 0);
    }
}

// Each way back to the start screen ends the screen it is pressed on and builds a new start
// screen within the same call: one start screen stands, the screen left is gone, the login is
// over, and typing goes into the new account box.
TEST_F(ScreenEnds, EveryWayBackToTheStartScreenLeavesOneStartScreenThatTakesTheKeys) {
    struct Case {
        const char* name;
        std::function<void()> reach;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"Escape in the account box", [] { OpenStartScreen(); }, [] { Key(27); }},
        {"the server list's back arrow", [this] { ReachServerList(); },
         [] { ClickOn(static_cast<CServerListGump*>(g_ServerListGump)->m_BackArrow); }},
        {"Escape on the character list", [this] { ReachCharacterList(); }, [] { Key(27); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartOver());
        ASSERT_NO_FATAL_FAILURE(c.reach());
        // By identity, not address: a start screen freed at once may leave its memory to the next.
        const uint64_t before = ObjectIdOf(static_cast<CMainMenuGump*>(g_MainMenuGump));
        c.leave();
        EXPECT_EQ(CountGumpsOf<CMainMenuGump>(), 1);
        CMainMenuGump* const start = g_MainMenuGump;
        ASSERT_NE(start, nullptr);
        EXPECT_NE(ObjectIdOf(start), before);
        EXPECT_EQ(start->m_Visible, 1);
        EXPECT_EQ(CountGumpsOf<CServerListGump>(), 0);
        EXPECT_EQ(CountGumpsOf<CLoginGump>(), 0);
        EXPECT_FALSE(g_LoginActive);
        EXPECT_FALSE(HasOpenGameConnection());
        CAcctLoginGump* const box = AccountBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_Parent, start);
        // The caret waits in one of the new box's entries, which takes what is typed.
        CInputControlHighlightGump* const entry = g_FocusGump == box->m_AccountEntry    ? box->m_AccountEntry
                                                  : g_FocusGump == box->m_PasswordEntry ? box->m_PasswordEntry
                                                                                        : nullptr;
        ASSERT_NE(entry, nullptr);
        const std::string typed = entry->GetText() + "pw";
        Type("pw");
        EXPECT_EQ(entry->GetText(), typed);
    }
}

// The character list's back arrow leads to the account login again: the server's new list
// replaces the old screens, and the road goes on from there as the first time, one screen of
// each kind at a time.
TEST_F(ScreenEnds, TheCharacterListsBackArrowLeadsToOneServerListAndOnToOneCharacterList) {
    ASSERT_NO_FATAL_FAILURE(StartOver());
    ASSERT_NO_FATAL_FAILURE(ReachCharacterList());
    ClickOn(CharacterList()->m_BackArrow);
    ASSERT_TRUE(RunUntil(*m_Server, [] { return g_ServerListGump != nullptr && g_LoginGump == nullptr; }));
    EXPECT_EQ(WalkTheWindows(), (ScreensSeen{1, 1, 0, 0, 0}));
    Key(13);
    ASSERT_TRUE(RunUntil(*m_Server, [] { return g_LoginGump != nullptr; }));
    ASSERT_TRUE(RunUntil(*m_Server, [] { return g_LoginProgressGump == nullptr; }));
    EXPECT_EQ(WalkTheWindows(), (ScreensSeen{1, 0, 1, 0, 0}));
    EXPECT_EQ(CharacterList()->m_Visible, 1);
    EXPECT_EQ(CharacterList()->GetCharacterCount(), 2);
}

// A screen's button that ends the screen and opens the next one walks the window list before
// its release returns: the ended screen is not in it, the next one is.
TEST_F(ScreenEnds, AWalkInsideThePressThatEndedAScreenFindsOnlyTheNextOne) {
    struct Case {
        const char* name;
        std::function<void()> reach;
        std::function<CGump*()> screen;
        GumpCallback action;
        ScreensSeen expected;
    };
    const std::vector<Case> cases = {
        {"the account box's return", [] { OpenStartScreen(); }, [] { return AccountBox(); },
         static_cast<GumpCallback>(&CAcctLoginGump::ReturnToMainMenu), ScreensSeen{1, 0, 0, 0, 0}},
        {"the server list's back arrow", [this] { ReachServerList(); },
         [] { return static_cast<CServerListGump*>(g_ServerListGump); },
         static_cast<GumpCallback>(&CServerListGump::LeaveServerList), ScreensSeen{1, 0, 0, 0, 0}},
        {"the server list's next arrow", [this] { ReachServerList(); },
         [] { return static_cast<CServerListGump*>(g_ServerListGump); },
         static_cast<GumpCallback>(&CServerListGump::OnNext), ScreensSeen{1, 0, 0, 0, 1}},
        {"the character list's return", [this] { ReachCharacterList(); }, [] { return CharacterList(); },
         static_cast<GumpCallback>(&CLoginGump::LeaveCharacterList), ScreensSeen{1, 0, 0, 0, 0}},
        {"the character list's New", [this] { ReachCharacterList(); }, [] { return CharacterList(); },
         static_cast<GumpCallback>(&CLoginGump::StartNewCharacter), ScreensSeen{1, 0, 1, 1, 0}},
        {"the creation screen's back arrow",
         [this] {
             ReachCharacterList();
             ClickOn(CharacterList()->m_NewButton);
         },
         [] { return static_cast<CGump*>(g_CreationStatsGump); },
         static_cast<GumpCallback>(&CCreationStatsGump::LeaveCreationStats), ScreensSeen{1, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartOver());
        ASSERT_NO_FATAL_FAILURE(c.reach());
        // The start screen's progress notice has gone by now.
        ASSERT_TRUE(RunUntil(*m_Server, [] { return g_LoginProgressGump == nullptr; }));
        CGump* const screen = c.screen();
        ASSERT_NE(screen, nullptr);
        ScreensSeen seen;
        seen.startScreens = -1;
        // Inside each screen's frame.
        auto* button = new CWalkingButton(170, 80, c.action, seen);
        CGump::Attach(button, screen, 0);
        ClickOn(button);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(WalkTheWindows(), c.expected);
    }
}

} // namespace
} // namespace screen_ends_test
