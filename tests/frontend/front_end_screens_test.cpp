// The front-end screens without a server: the account box's typing, focus and remembered
// password; the server list's rows, sorts, ping columns and refresh; the choice list's
// presses and scrolling; the character list's rows and its default character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "front_end_support.h"
#include "frontend/character_list.h"
#include "frontend/frontend_func.h"
#include "frontend/server_config_files.h"
#include "frontend/server_list.h"
#include "graphics/pixel/hues.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/cursors.h"
#include "gump/full_screen.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/toggle_control.h"
#include "platform/window.h"
#include "settings/options.h"
#include "support/fake_clock.h"
#include "support/scripted_input.h"

namespace {

// ---- the start screen -------------------------------------------------------------------

TEST_F(FrontEndTest, TheStartScreenOffersTheAccountAndFocusesThePassword) {
    // Account and password must be set before the screen opens, because the account box takes them
    // over while it is being built.
    CopyTextSetting(g_AccountName, "alice");
    CopyTextSetting(g_AccountPassword, "secret");
    CAcctLoginGump* box = OpenStartScreen();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(g_MainMenuGump->GetTypeName(), "MainMenu gump");
    EXPECT_STREQ(box->GetTypeName(), "AcctLogin gump");
    EXPECT_EQ(box->m_Parent, g_MainMenuGump);
    EXPECT_EQ(box->m_AccountEntry->GetText(), "alice");
    // Not remembered: the entry stays empty and the old password is gone from memory.
    EXPECT_EQ(box->m_PasswordEntry->GetText(), "");
    EXPECT_EQ(g_AccountPassword[0], 0);
    EXPECT_EQ(g_FocusGump, box->m_PasswordEntry);
    EXPECT_EQ(g_DoNotStorePassword, 1);
    EXPECT_EQ(box->m_VersionText, std::string("QM Version ") + GetClientVersionText() + " (Patch 12)");
}

TEST_F(FrontEndTest, NoticesThatWaitForTheServerHideTheirButtonAndShowTheBusyCursor) {
    // The form is the text ProgressForm() gives for the notice's button and cursor; a form ending
    // in "busy" also decides which cursor is expected below.
    struct Case {
        const char* what;
        void (*open)();
        const char* text;
        const char* form;
    } cases[] = {
        {"account login", [] { RequestAccountLogin("alice", "secret", 0); }, "Verifying Account... ", "OK"},
        {"play", [] { RequestPlayCharacter("Nell", "", 0); }, "Entering Dazezezid...", "OK"},
        {"create", [] { RequestCreateCharacter(); }, "Creating character... ", "none, busy"},
        // A failure shown without a button: Enter takes it down (below).
        {"relay without address", [] { ConnectGameServer(0, 0); }, "", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each opener leaves its notice in g_LoginProgressGump, which the loop deletes again so
        // that the next case starts without one.
        c.open();
        ASSERT_NE(g_LoginProgressGump, nullptr);
        if (*c.text) {
            EXPECT_EQ(ProgressText(), c.text);
        }
        EXPECT_EQ(ProgressForm(), c.form);
        g_GameViewActive = 1; // the cursor types take effect
        // The normal cursor is asked for on purpose: while a busy notice is open the request must
        // still end in the busy cursor, and with the other notices it takes effect.
        SetCursorType(kNormalCursor);
        EXPECT_EQ(GetCursorType(), std::string(c.form).ends_with("busy") ? kBusyCursor : kNormalCursor);
        DeleteLoginProgressGump();
        SetCursorType(kNormalCursor);
        EXPECT_EQ(GetCursorType(), kNormalCursor) << "the busy cursor goes with the notice";
        // Switched off again so that the next case opens its notice under the same conditions as
        // the first.
        g_GameViewActive = 0;
    }
    g_ConfigAllowWindowResize = 0; // the play request allowed it
}

TEST_F(FrontEndTest, TheRelayWithoutAnAddressNoticeClosesWithEnter) {
    CAcctLoginGump* box = OpenStartScreen();
    ASSERT_NE(box, nullptr);
    ConnectGameServer(0, 0);
    ASSERT_NE(g_LoginProgressGump, nullptr);
    EXPECT_EQ(ProgressForm(), "none");
    // The notice has no button to press, so Enter (13) is sent to it directly.
    g_LoginProgressGump->OnKey(13);
    EXPECT_EQ(g_LoginProgressGump, nullptr);
    // Taking down the notice must bring the account box back, or the player would be left with
    // nothing to type into.
    EXPECT_EQ(box->m_Visible, 1);
}

TEST_F(FrontEndTest, TheStartScreenTakes640By480AgainInAWindowAndInFullScreen) {
    platform::WindowDesc desc;
    desc.title = "start screen";
    ASSERT_TRUE(platform::CreateMainWindowSurface(desc));
    // What a game in a large window leaves behind.
    platform::SetWindowClientSize(1024, 768);
    // The window's client size and the back buffer's size are separate state. Both are made large
    // here so that the test sees whether opening the screen resets each of them.
    g_BackBufferWidth = 1024;
    g_BackBufferHeight = 768;
    ResetGumpDC();
    OpenStartScreen();
    EXPECT_EQ(g_BackBufferWidth, 640);
    EXPECT_EQ(g_BackBufferHeight, 480);
    int width = 0, height = 0;
    platform::GetWindowClientSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // The first start screen has to go before the second one is opened for the full-screen half of
    // the test.
    DeleteScreen(g_MainMenuGump);

    // Full screen at the game's own resolution: the display is taken again at 640 x 480.
    SetStringOption(u"FullScreenRes", u"1024x768");
    g_GameViewActive = 1;
    // The display is created after the resolution option is set, as it takes its size from there.
    // The ASSERT below confirms the 1024-wide starting point, without which the later 640 would
    // prove nothing.
    CreateDirectDrawDisplay();
    g_OptionFullScreen = 1;
    ASSERT_EQ(g_BackBufferWidth, 1024);
    OpenStartScreen();
    EXPECT_EQ(g_BackBufferWidth, 640);
    EXPECT_EQ(g_BackBufferHeight, 480);
    EXPECT_TRUE(g_FullScreenActive);
    EXPECT_TRUE(platform::IsFullScreen());

    // Display, options and window are put back to their windowed state, since they are global and
    // would reach the tests that follow.
    ReleaseDirectDrawDisplay();
    g_OptionFullScreen = 0;
    SetStringOption(u"FullScreenRes", u"640x480");
    DeleteScreen(g_MainMenuGump);
    platform::DestroyMainWindowSurface();
}

TEST_F(FrontEndTest, ARememberedPasswordIsFilledInOnceAndForgottenAtTheSubmit) {
    // The settings file starts with the remember entry in it, so its absence after the submit
    // shows that it was removed and not merely never written.
    m_Folder.WriteUser("qm.cfg", "RememberAcctPW=yes\r\nNumPassTries=3\r\n");
    CopyTextSetting(g_AccountName, "alice");
    CopyTextSetting(g_AccountPassword, "secret");
    g_RememberPassword = 1;
    CAcctLoginGump* box = OpenStartScreen();
    EXPECT_EQ(box->m_PasswordEntry->GetText(), "secret");
    EXPECT_EQ(g_DoNotStorePassword, 0);
    // The arrow's blinking is decided in Tick, so one tick is needed before m_BlinkArt says that
    // both entries are filled.
    box->Tick();
    EXPECT_EQ(box->m_NextArrow->m_BlinkArt, 5541);

    // No scripted server is started here: the password must be forgotten by the submit itself,
    // whatever becomes of the connection.
    UseLoginServers({ClosedPort()});
    box->SubmitAccountLogin();
    EXPECT_EQ(g_RememberPassword, 0);
    const std::string settings = SettingsText();
    EXPECT_EQ(settings.find("RememberAcctPW"), std::string::npos);
    EXPECT_EQ(settings.find("AcctPassword"), std::string::npos);
    // Searching for the password's own text catches it under any key, not just the two named
    // above.
    EXPECT_EQ(settings.find("secret"), std::string::npos);
    // This entry proves that the settings were written at all; without it the three searches above
    // would also succeed on an empty text.
    EXPECT_NE(settings.find("GlobalQueue=off"), std::string::npos);
}

// The start screen is built behind the logo videos; when they end the caret goes where the
// first thing is to be typed: the account name on a first start, else the password.
TEST_F(FrontEndTest, AfterTheVideosTheCaretWaitsInTheFirstEntryToFill) {
    for (const char* account : {"", "alice"}) {
        SCOPED_TRACE(account);
        CopyTextSetting(g_AccountName, account);
        CAcctLoginGump* box = OpenStartScreen();
        // account[0] is zero for an empty name, so the first round expects the caret in the
        // account entry and the second in the password entry.
        CInputControlHighlightGump* wanted = account[0] ? box->m_PasswordEntry : box->m_AccountEntry;
        CInputControlHighlightGump* other = account[0] ? box->m_AccountEntry : box->m_PasswordEntry;
        EXPECT_EQ(g_FocusGump, wanted);
        // The videos held the keys meanwhile.
        ReleaseGumpFocus();
        OpenMainMenuAfterVideos();
        EXPECT_EQ(g_FocusGump, wanted);
        // Focus and highlight are kept separately: g_FocusGump receives the keys, m_Selected marks
        // the entry. Both must name the same one.
        EXPECT_TRUE(wanted->m_Selected);
        EXPECT_FALSE(other->m_Selected);
        DeleteScreen(g_MainMenuGump);
    }
    CopyTextSetting(g_AccountName, "");
}

TEST_F(FrontEndTest, TabAlternatesTheEntriesAndTheArrowFlashesOnlyWithBothFilled) {
    CopyTextSetting(g_AccountName, "");
    CAcctLoginGump* box = OpenStartScreen();
    // Tick recomputes the arrow, so it is called before each look at m_BlinkArt.
    box->Tick();
    EXPECT_EQ(box->m_NextArrow->m_BlinkArt, 0);
    // No account name yet (a first start): the caret waits in the account entry.
    EXPECT_EQ(g_FocusGump, box->m_AccountEntry);
    EXPECT_TRUE(box->m_AccountEntry->m_Selected);
    EXPECT_FALSE(box->m_PasswordEntry->m_Selected);
    // 24 characters are typed and the first 16 stay; the rest are dropped instead of pushing out
    // earlier ones.
    Type("a very long account name");
    EXPECT_EQ(box->m_AccountEntry->GetText(), "a very long acco"); // 16 characters
    // Key 8 is Backspace. It takes off the last character that was kept, so the dropped ones leave
    // no trace in the entry.
    Key(8);
    EXPECT_EQ(box->m_AccountEntry->GetText(), "a very long acc");
    // Key 9 is Tab. The account is filled now but the password is still empty, so the arrow must
    // stay dark after the next tick.
    Key(9);
    EXPECT_EQ(g_FocusGump, box->m_PasswordEntry);
    box->Tick();
    EXPECT_EQ(box->m_NextArrow->m_BlinkArt, 0);
    // A single character is enough for the password to count as filled.
    Type("x");
    box->Tick();
    EXPECT_EQ(box->m_NextArrow->m_BlinkArt, 5541);
    // A click on the account entry moves the highlight back.
    box->m_AccountEntry->OnLeftDown(1, 1);
    EXPECT_TRUE(box->m_AccountEntry->m_Selected);
    EXPECT_FALSE(box->m_PasswordEntry->m_Selected);
}

TEST_F(FrontEndTest, EscapeInTheBoxRebuildsTheStartScreenAndClearsTheTitle) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    // A real connection is opened first, so that the checks after Escape show it being closed and
    // not merely absent.
    ASSERT_EQ(ConnectLoginServer(), 1);
    SetWindowTitleText("alice");
    OpenStartScreen();
    // A rebuilt screen may lie where the freed one lay: only its identity tells it apart.
    const uint64_t oldScreen = ObjectIdOf(g_MainMenuGump);
    // Escape goes through the focused entry and frees the screen that handles it. Pointers into
    // the old screen, such as the account box, must not be used after this.
    Key(27);
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_NE(ObjectIdOf(g_MainMenuGump), oldScreen);
    // The new screen is head of the gump list and has no successor, so the old one was taken out
    // and nothing else is left open.
    EXPECT_EQ(g_GumpListHead, g_MainMenuGump);
    EXPECT_EQ(g_GumpListHead->m_Next, nullptr);
    EXPECT_FALSE(HasOpenGameConnection());
    EXPECT_FALSE(g_LoginActive);
    EXPECT_EQ(GetWindowTitleText(), "");
}

TEST_F(FrontEndTest, TheRatingsBoardFollowsTheProfileLanguage) {
    // Case does not matter in the comparison, and a language code must match as a whole: "deu" and
    // "def" both hide the board.
    for (const auto& [language, shown] : std::initializer_list<std::pair<const char*, bool>>{
             {"", true}, {"ENU", true}, {"enu", true}, {"Enu", true}, {"deu", false}, {"def", false}})
        EXPECT_EQ(IsRatingsBoardLanguage(language), shown) << language;
    EXPECT_EQ(BuildVersionLabelText("4.0.11c", 7), "QM Version 4.0.11c (Patch 7)");
}

// ---- the server list --------------------------------------------------------------------

class ServerListTest : public FrontEndTest {
protected:
    // Zone and distance are separate: the distance orders the rows, while the zone is signed and
    // matters to the sort for the special value 50.
    struct Server {
        uint16_t id;
        const char* name;
        uint8_t load;
        int8_t zone;
        uint8_t distance;
    };
    static void SetServers(std::initializer_list<Server> servers) {
        // Resetting first makes each call replace the table, so a test may call this several
        // times. It also clears other login state, so anything set by hand must come afterwards.
        ResetLoginState();
        for (const Server& s : servers) {
            const int32_t i = g_ServerCount++;
            g_ServerIds[i] = s.id;
            g_ServerNames[i] = s.name;
            g_ServerLoad[i] = s.load;
            g_ServerTimeZone[i] = s.zone;
            g_ServerTimeZoneDistance[i] = s.distance;
            // The loopback address, so that pinging a listed server stays on this machine.
            g_ServerAddresses[i] = 0x7F000001;
            // No ping target yet. A test that wants one starts the pinger and stores an index here
            // before it opens the list.
            g_ServerPingTargets[i] = -1;
        }
    }
    static CServerListGump* OpenServerList() {
        g_ServerListGump = new CServerListGump;
        CGump::Attach(g_ServerListGump, nullptr, 0);
        return g_ServerListGump;
    }
    // Gives the server ids in the order the rows stand on the screen, which after a sort differs
    // from the order in the server tables.
    static std::vector<int32_t> RowIds() {
        std::vector<int32_t> ids;
        const CChoiceRows& rows = g_ServerListGump->m_List->Rows();
        for (int32_t i = 0; i < rows.Count(); ++i)
            ids.push_back(rows.Row(i).id);
        return ids;
    }
};

TEST_F(ServerListTest, TheDefaultSortIsByTimeZoneDistanceWithZone50Last) {
    SetServers({{1, "A", 50, 50, 0}, {2, "B", 10, 3, 7}, {3, "C", 30, -2, 2}, {4, "D", 20, 4, 7}});
    OpenServerList();
    // Distances are C 2, B 7, D 7 and A 0. A would lead, but zone 50 sends it to the end; B and D
    // tie and B stays ahead.
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{3, 2, 4, 1}));
    // A marker holds the id of the server that led when its sort last ran: index 0 for time zone,
    // 1 for load, 2 for ping.
    EXPECT_EQ(g_ServerListGump->m_List->m_Markers[0], 3);
    g_ServerListGump->m_List->SortByLoad();
    // Loads in ascending order: B 10, D 20, C 30, A 50. Zone 50 has no part in this sort.
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{2, 4, 3, 1}));
    EXPECT_EQ(g_ServerListGump->m_List->m_Markers[1], 2);
    EXPECT_EQ(g_ServerListGump->m_List->m_Markers[0], 3); // each marker stays until its sort runs again
}

TEST_F(ServerListTest, TheSortButtonsSortOnThePressAndRepeatWhileHeld) {
    SetServers({{1, "A", 10, 1, 5}, {2, "B", 50, 1, 3}, {3, "C", 30, 1, 4}});
    OpenServerList();
    CButtonGump* byLoad = nullptr;
    int32_t sortButtons = 0;
    for (CGump* child = g_ServerListGump->m_List->m_FirstChild; child; child = child->m_Next) {
        // The sort buttons share the line at y 276. The position test leaves out the list's other
        // buttons, which would spoil the count of three.
        if (!child->IsButtonGump() || child->m_Y != 316 - 40) continue;
        auto* button = static_cast<CButtonGump*>(child);
        EXPECT_EQ(button->m_Kind, kRepeatButton) << button->m_ArtId;
        ++sortButtons;
        if (button->m_ArtId == 2366) byLoad = button;
    }
    EXPECT_EQ(sortButtons, 3);
    ASSERT_NE(byLoad, nullptr);
    // Opened by distance: B 3, C 4, A 5. The load order 10, 30, 50 differs from it, so the press
    // below has a visible effect.
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{2, 3, 1}));
    byLoad->OnLeftDown(1, 1); // an auto-repeat button acts on the press itself
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(g_ServerListGump->m_List->m_Markers[1], 1);
    byLoad->OnLeftUp(1, 1);
}

// The screen keeps the keys while the player presses it, its list and their controls: Enter
// afterwards still chooses the preselected server.
TEST_F(ServerListTest, EnterStillChoosesAfterAClickOnTheScreen) {
    struct Case {
        const char* what;
        // A function and not a pointer, because the control exists only once the loop has opened
        // the list for its case.
        std::function<CGump*()> pressed; // a control whose top-left corner is clicked, or null
        int32_t x, y;                    // else this screen point
    } cases[] = {
        {"a sort button",
         [] {
             for (CGump* child = g_ServerListGump->m_List->m_FirstChild; child; child = child->m_Next)
                 if (child->IsButtonGump() && child->m_ArtId == 2366) return child;
             return static_cast<CGump*>(nullptr);
         },
         0, 0},
        {"the last server's plaque", [] { return static_cast<CGump*>(nullptr); }, 200, 430},
        {"the list's scroll arrow", [] { return static_cast<CGump*>(nullptr); }, 150 + 400 - 19 + 2,
         90 + 1 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetServers({{1, "A", 10, 1, 5}, {2, "B", 50, 1, 3}, {3, "C", 30, 1, 4}});
        OpenServerList();
        ASSERT_EQ(g_FocusGump, g_ServerListGump);
        // Read before the click, as the screen and its members are gone once Enter has chosen.
        const int32_t preselected = g_ServerListGump->m_PreselectedIdCopy;
        int32_t x = c.x, y = c.y;
        if (CGump* control = c.pressed()) {
            // The position is the control's corner on the screen; two pixels further in lies
            // safely within it, where a point on the border might not.
            control->GetScreenPosition(x, y);
            x += 2;
            y += 2;
        }
        // The move comes before the press, as with a real mouse, so that the gump under the point
        // is known when the button goes down.
        PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, x, y),
                         MouseEvent(platform::EventKind::MouseDown, x, y),
                         MouseEvent(platform::EventKind::MouseUp, x, y)});
        EXPECT_EQ(g_FocusGump, g_ServerListGump);
        // Enter reaches the list only because the screen still has the focus. Had the click moved
        // it to a button, g_ServerListGump would remain set.
        Key(13);
        EXPECT_EQ(g_ServerListGump, nullptr);
        EXPECT_EQ(g_SelectedServerId, preselected);
        // Choosing a server opens a progress notice, which must be gone before the next case opens
        // its list.
        DeleteLoginProgressGump();
    }
}

TEST_F(ServerListTest, TheHeadingsAndTheSortLabelAreUnicodeLabelsOfTheLocalizedStrings) {
    SetServers({{1, "A", 50, 1, 5}});
    OpenServerList();
    auto labelsOf = [](CGump* parent) {
        std::vector<std::pair<int32_t, int32_t>> places;
        // Walking from the last child backwards gives the labels from left to right, the order in
        // which the expected places are written.
        for (CGump* child = parent->m_LastChild; child; child = child->m_Prev)
            if (child->IsUnicodeInputControlGump()) {
                auto* label = static_cast<CUnicodeInputControlGump*>(child);
                // The control is an input control by type; only m_Editable at 0 makes it a plain
                // label the player cannot type into.
                EXPECT_EQ(label->m_Editable, 0);
                EXPECT_EQ(label->m_Height, 30);
                places.push_back({child->m_X, child->m_Y});
            }
        return places;
    };
    EXPECT_EQ(labelsOf(g_ServerListGump),
              (std::vector<std::pair<int32_t, int32_t>>{{155, 70}, {400, 70}, {470, 70}}));
    EXPECT_EQ(labelsOf(g_ServerListGump->m_List), (std::vector<std::pair<int32_t, int32_t>>{{0, 316 - 40}}));
}

TEST_F(ServerListTest, ThePingSortBeforeAnyReplyKeepsTheMessageOrder) {
    SetServers({{1, "A", 50, 1, 5}, {2, "B", 10, 1, 3}, {3, "C", 30, 1, 4}});
    // The pinger has to run before the targets are added, and the targets must be stored before
    // the list opens.
    StartUdpPinger();
    for (int32_t i = 0; i < 3; ++i)
        g_ServerPingTargets[i] = GetUdpPinger()->AddTarget(g_ServerAddresses[i]) - 1;
    OpenServerList();
    // The list opens in distance order 2, 3, 1. It differs from the message order, so the result
    // of the ping sort shows where that sort begins.
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{2, 3, 1}));
    // Every sort starts from the message order; with every key at 999999 nothing moves.
    g_ServerListGump->m_List->SortByPing();
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(g_ServerListGump->m_List->m_Markers[2], 1);
}

TEST_F(ServerListTest, TheLastServerIsPreselectedWhenListedWithAName) {
    SetServers({{4, "Fourth", 0, 1, 0}, {7, "", 0, 1, 0}, {9, "Ninth", 0, 1, 0}});
    // The second value is the expected choice: 9 is listed and named, 7 is listed without a name
    // and 12 is not listed, so the last two fall back to the first server.
    for (const auto& [last, preselected, name] :
         std::initializer_list<std::tuple<int32_t, int32_t, const char*>>{
             {9, 9, "Ninth"}, {7, 4, "Fourth"}, {12, 4, "Fourth"}}) {
        // Set before the list is built, since the preselection is made while the screen opens.
        g_LastServerId = last;
        CServerListGump* screen = OpenServerList();
        EXPECT_EQ(screen->m_PreselectedId, preselected) << last;
        EXPECT_EQ(screen->m_PreselectedIdCopy, preselected) << last;
        EXPECT_EQ(screen->m_PreselectedName, name) << last;
        screen->m_List->m_BackToStart = false; // no start screen for this table test
        DeleteScreen(g_ServerListGump);
        DeleteLoginProgressGump();
    }
}

TEST_F(ServerListTest, ANamelessServerHasNoRow) {
    // As the server list message leaves it: a nameless entry keeps its place in the table
    // with nothing of it stored, not even its id.
    Bytes message{0xA8, 0, 0, 0xFF, 0, 3};
    for (const auto& [id, name] : {std::pair<uint8_t, std::string>{5, "Named"}, {6, ""}, {7, "Other"}}) {
        // An entry takes 40 bytes: the id in the first two, high byte first, then the name from
        // byte 2. The address ends the entry, with its leading 127 in the last byte.
        Bytes entry(40, 0);
        entry[1] = id;
        std::memcpy(&entry[2], name.data(), name.size());
        entry[39] = 127;
        message.insert(message.end(), entry.begin(), entry.end());
    }
    // Six bytes of header and three entries of 40 make 126, which fits the low length byte, so the
    // high one stays 0.
    message[2] = static_cast<uint8_t>(message.size());
    HandleServerList(message.data());
    ASSERT_NE(g_ServerListGump, nullptr);
    // The count includes the nameless server although it has no row. Table index and row number
    // therefore cannot be used for one another.
    EXPECT_EQ(g_ServerCount, 3);
    const CChoiceRows& rows = g_ServerListGump->m_List->Rows();
    ASSERT_EQ(rows.Count(), 2) << "only the named servers can be chosen";
    std::vector<int32_t> ids{rows.Row(0).id, rows.Row(1).id};
    // Sorted because the check is about which servers have a row, not about the order the list
    // gives them.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 7}));
    // An id that names no listed server names no shard rather than copying a missing name.
    SelectServer(g_ServerListGump, 6, nullptr);
    EXPECT_STREQ(g_ShardName, "");
    // The id is stored even though no listed server has it; only the name depends on the lookup.
    EXPECT_EQ(g_SelectedServerId, 6);
}

TEST_F(ServerListTest, AHundredAndTwentyServersInTheMessageGiveAHundredRows) {
    // The whole road: the handler cuts the table, the list keeps what fits.
    Bytes message{0xA8, 0, 0, 0xFF, 0, 120};
    for (int i = 0; i < 120; ++i) {
        Bytes entry(40, 0);
        entry[0] = 0, entry[1] = static_cast<uint8_t>(i + 1);
        const std::string name = "S" + std::to_string(i);
        std::memcpy(&entry[2], name.data(), name.size());
        entry[35] = 1;
        entry[36] = 1, entry[39] = 127;
        message.insert(message.end(), entry.begin(), entry.end());
    }
    // 6 + 120 * 40 = 4806 bytes, or 0x12C6, so here both length bytes are needed: 0x12 and 0xC6.
    message[1] = static_cast<uint8_t>(message.size() >> 8);
    message[2] = static_cast<uint8_t>(message.size());
    HandleServerList(message.data());
    ASSERT_NE(g_ServerListGump, nullptr);
    // Entries past the hundredth are dropped from the table itself, so the list is never asked to
    // hold more rows than that.
    EXPECT_EQ(g_ServerCount, 100);
    EXPECT_EQ(g_ServerListGump->m_List->Rows().Count(), 100);
}

TEST(ServerPingTexts, FollowThePingersCounters) {
    // Loss is counted over the probes sent less the one awaited. With 4 sent, 2 received and 1
    // awaited, one of three is lost: 33%. With 3, 2 and 1 nothing is lost. Until a first reply
    // arrives both texts are a dash, however many probes were sent. Numbers are padded to three
    // places, and a longer one such as 1234 widens the text.
    struct Case {
        uint32_t sent, received, mean;
        uint8_t awaiting;
        const char* ping;
        const char* loss;
    };
    // A probe on its way (awaiting) is no loss yet: only probes answered or overtaken count.
    for (const Case& c :
         {Case{3, 2, 45, 0, " 45ms", " 33%"}, Case{3, 0, 0, 0, "-", "-"}, Case{0, 0, 0, 0, "-", "-"},
          Case{4, 4, 7, 0, "  7ms", "  0%"}, Case{2, 1, 1234, 0, "1234ms", " 50%"},
          Case{3, 2, 45, 1, " 45ms", "  0%"}, Case{1, 0, 0, 1, "-", "-"}, Case{4, 2, 9, 1, "  9ms", " 33%"},
          Case{2, 2, 9, 1, "  9ms", "  0%"}}) {
        PingTarget target;
        target.sent = c.sent;
        target.received = c.received;
        target.mean = c.mean;
        target.awaiting = c.awaiting;
        std::string ping, loss;
        FormatPingTexts(target, ping, loss);
        EXPECT_EQ(ping, c.ping) << c.sent << "/" << c.received << "/" << int{c.awaiting};
        EXPECT_EQ(loss, c.loss) << c.sent << "/" << c.received << "/" << int{c.awaiting};
    }
    std::string ping, loss;
    // Without a running pinger the texts fall back to the same dashes as a server that has not
    // answered.
    GetServerPingTexts(0, ping, loss); // no pinger
    EXPECT_EQ(ping, "-");
    EXPECT_EQ(loss, "-");
}

TEST_F(ServerListTest, ThePingersReportRefillsTheRowsOnceAtTheNextRepaint) {
    SetServers({{1, "A", 0, 1, 0}, {2, "B", 0, 1, 1}});
    CServerListGump* screen = OpenServerList();
    // The report only sets a flag. The rows change in Draw, so several reports between two
    // repaints cost one refill.
    OnPingResults(0);
    EXPECT_TRUE(screen->m_Refresh);
    // A server that changed its name meanwhile shows it after the refill.
    g_ServerNames[0] = "Renamed";
    // An empty rectangle is enough: the refill does not depend on any part of the screen being
    // painted.
    screen->Draw(Rect{0, 0, 0, 0});
    EXPECT_FALSE(screen->m_Refresh);
    EXPECT_EQ(screen->m_List->Rows().Row(0).text, "Renamed");
    // The rows hold copies of the names. With the flag cleared the second Draw leaves them alone,
    // so the new name must not appear.
    g_ServerNames[0] = "Again";
    screen->Draw(Rect{0, 0, 0, 0});
    EXPECT_EQ(screen->m_List->Rows().Row(0).text, "Renamed");
}

TEST_F(ServerListTest, PressingARowChoosesItAndTheHoverDoesNotCountForEnter) {
    SetServers({{1, "First", 0, 1, 0}, {2, "Second", 0, 1, 1}, {3, "Third", 0, 1, 2}});
    CServerListGump* screen = OpenServerList();
    CScrollchoiceGump* list = screen->m_List;
    const int32_t line = list->LineHeight();
    // Below the last row: nothing; the fourth line of three rows chooses nothing either.
    EXPECT_EQ(list->RowAt(80, list->m_TextTop + 3 * line + 1), -1);
    list->OnMouseOver(80, list->m_TextTop + line + 1);
    EXPECT_EQ(list->m_Hovered, 1);
    // Enter chooses the preselected server, the first one, not the hovered row.
    screen->OnEnterKey();
    EXPECT_EQ(g_ServerListGump, nullptr);
    EXPECT_EQ(g_SelectedServerId, 1);
    EXPECT_EQ(ProgressText(), "Connecting... ");

    DeleteLoginProgressGump();
    // Resetting the table also clears the choice made above, so the id 2 checked below can only
    // come from the press.
    SetServers({{1, "First", 0, 1, 0}, {2, "Second  ", 0, 1, 1}});
    screen = OpenServerList();
    list = screen->m_List;
    // One line height and a pixel below the text's top is row 1, the second server by distance.
    list->OnLeftDown(80, list->m_TextTop + line + 1);
    list->OnMouseTick(); // held for one frame
    EXPECT_EQ(g_ServerListGump, nullptr);
    EXPECT_EQ(g_SelectedServerId, 2);
    EXPECT_STREQ(g_ShardName, "Second"); // trailing blanks go
}

TEST_F(ServerListTest, TheArrowsStopAtTheEnds) {
    SetServers({{1, "A", 0, 1, 0}, {2, "B", 0, 1, 1}});
    CScrollchoiceGump* list = OpenServerList()->m_List;
    list->ScrollUp();
    EXPECT_EQ(list->m_FirstRow, 0);
    // Scrolling goes on until the last row stands at the top: with two rows m_FirstRow runs from 0
    // to 1, and further steps in either direction change nothing.
    list->ScrollDown();
    EXPECT_EQ(list->m_FirstRow, 1);
    list->ScrollDown();
    EXPECT_EQ(list->m_FirstRow, 1);
    // The thumb at 100 of 100 is the far end and means the last row, index 1, not one past it.
    list->OnThumbMoved(100, 100, nullptr);
    EXPECT_EQ(list->m_FirstRow, 1);
}

// ---- the character list -------------------------------------------------------------------

TEST_F(FrontEndTest, DefaultCharNamesASlotAndOutOfRangeValuesCountAsTheFirst) {
    // The stored value is a slot, not a row: 3 is Bran's slot, and Bran stands in row 1. No
    // character has slot 4, so it falls back to row 0 just as the values outside 0 to 5 do.
    for (const auto& [stored, row] :
         std::initializer_list<std::pair<int32_t, int32_t>>{{3, 1}, {0, 0}, {4, 0}, {-7, 0}, {99, 0}}) {
        // Set before the list is constructed, since adding characters already settles which row is
        // selected.
        g_ConfigDefaultChar = stored;
        CLoginGump list;
        list.AddCharacter("Nell", 0);
        list.AddCharacter("Bran", 3);
        EXPECT_EQ(list.GetSelectedRow(), row) << stored;
        EXPECT_EQ(list.m_Rows[row]->m_Selected, 1) << stored;
        // A bad value is also corrected in the setting itself, so later readers can use it as a
        // slot from 0 to 5.
        EXPECT_GE(g_ConfigDefaultChar, 0);
        EXPECT_LT(g_ConfigDefaultChar, 6);
    }
}

TEST_F(FrontEndTest, TheRowsAreSelectionEntriesInTheHoverHueWhileTheMouseIsOverThem) {
    // The hues are compared by their colours.
    LoadHues();
    CLoginGump list;
    CInputControlHighlightGump* row = list.m_Rows[1];
    EXPECT_EQ(row->m_Mode, kInputSelectionMode);
    EXPECT_EQ(row->m_Editable, 0);
    EXPECT_EQ(row->m_Maximum, 30);
    EXPECT_EQ(row->m_Font, 5);
    EXPECT_EQ(row->m_Hue, 902);
    EXPECT_EQ(row->m_LeftMargin, 22);
    EXPECT_EQ(row->m_TopMargin, 0);
    EXPECT_EQ(row->m_TooltipId, 100023);
    EXPECT_EQ(row->m_Visible, 0) << "hidden until a character is added";
    list.AddCharacter("Nell", 0);
    list.AddCharacter("Bran", 1);
    EXPECT_EQ(row->m_Visible, 1);
    EXPECT_EQ(row->m_TooltipId, 100022);
    EXPECT_EQ(row->GetText(), "Bran");

    // Returns a copy of the pixels, because the next redraw changes the row's frame buffer and a
    // pointer into it would not keep the earlier picture.
    const auto pixels = [row] {
        const CPixelBuffer* frame = row->GetFrameBuffer(0);
        return std::vector<uint16_t>(frame->Pixels(), frame->Pixels() + frame->PixelCount());
    };
    // The row's text drawn in its own hue, for comparison.
    const auto drawnIn = [&](uint16_t hue) {
        const uint16_t own = row->m_Hue;
        const int32_t hover = row->m_Hover, selected = row->m_Selected;
        row->m_Hue = hue, row->m_Hover = 0, row->m_Selected = 0;
        row->Redraw();
        const std::vector<uint16_t> drawn = pixels();
        row->m_Hue = own, row->m_Hover = hover, row->m_Selected = selected;
        row->Redraw();
        return drawn;
    };
    const std::vector<uint16_t> plain = pixels();
    EXPECT_EQ(plain, drawnIn(902));
    row->OnMouseOver(30, 10);
    EXPECT_EQ(pixels(), drawnIn(696));
    // If hues 696 and 902 produced the same colours, the check above would pass without any change
    // on hover.
    EXPECT_NE(pixels(), plain);
    // Over the list itself the mouse is over no row.
    list.OnMouseOver(5, 5);
    EXPECT_EQ(row->m_Hover, 0);
    EXPECT_EQ(pixels(), plain);
    // The mouse has left the row by now, so hue 35 comes from the selection alone.
    list.SelectRow(1);
    EXPECT_EQ(pixels(), drawnIn(35));
    EXPECT_EQ(list.m_Rows[0]->m_Selected, 0);
    // Undoes the LoadHues above, since the hue table is global and would outlast this test.
    ClearHues();
}

TEST_F(FrontEndTest, RemovingTheMiddleCharacterMovesTheRestUpAndShowsNewAgain) {
    CLoginGump list;
    for (const char* name : {"A", "B", "C", "D", "E"})
        list.AddCharacter(name, list.GetCharacterCount());
    // The sixth character is ignored without any notice; the count stays at 5 and New stays
    // hidden, as no slot is free.
    list.AddCharacter("F", 5); // beyond the limit of 5
    EXPECT_EQ(list.GetCharacterCount(), 5);
    EXPECT_EQ(list.m_NewButton->m_Visible, 0);
    // Row 2 is C. D and E move up one row each, and row 4 is emptied.
    EXPECT_EQ(list.RemoveCharacter(2), 5);
    EXPECT_EQ(list.GetCharacterCount(), 4);
    EXPECT_EQ(list.GetRowName(2), "D");
    // D keeps its slot 3 although it now stands in row 2. From here on row and slot differ, so a
    // slot has to be looked up in m_SlotKeys; -1 marks a row without a character.
    EXPECT_EQ(list.m_SlotKeys[2], 3);
    EXPECT_EQ(list.m_SlotKeys[4], -1);
    EXPECT_EQ(list.m_Rows[4]->m_Visible, 0);
    // A moved row still names a character; the emptied one is an empty row again.
    EXPECT_EQ(list.m_Rows[2]->m_TooltipId, 100022);
    EXPECT_EQ(list.m_Rows[4]->m_TooltipId, 100023);
    EXPECT_EQ(list.m_Rows[4]->GetText(), "");
    EXPECT_EQ(list.m_NewButton->m_Visible, 1);
    list.AddCharacter("", 4); // an empty name is ignored
    EXPECT_EQ(list.GetCharacterCount(), 4);
}

TEST_F(FrontEndTest, WithASingleSlotNewIsHiddenAndPlayingAnEmptyRowIsRefused) {
    // Set before the list is built and filled, so that one character already counts as a full list
    // and New stays hidden.
    g_SingleCharacterSlot = 1;
    g_LoginGump = new CLoginGump;
    CGump::Attach(g_LoginGump, nullptr, 0);
    g_LoginGump->AddCharacter("Solo", 0);
    EXPECT_EQ(g_LoginGump->m_NewButton->m_Visible, 0);
    StartNewCharacter();
    EXPECT_EQ(OpenNoticeTexts(),
              (std::vector<std::string>{"You already have the maximum number of characters."}));
    g_SingleCharacterSlot = 0;
    // Row 3 holds nobody, as Solo is in row 0. An empty row may be selected; the refusal comes
    // when it is played.
    g_LoginGump->SelectRow(3);
    g_LoginGump->PlayCharacter();
    EXPECT_EQ(ProgressText(), "No character to login with.");
    // The list hides behind the notice and must return when the notice closes, or the player would
    // be left without a screen.
    EXPECT_EQ(g_LoginGump->m_Visible, 0);
    static_cast<CWaitingGump*>(g_LoginProgressGump.Get())->CloseNoticeBox();
    EXPECT_EQ(g_LoginGump->m_Visible, 1);
    g_LoginGump->AskDeleteCharacter();
    EXPECT_EQ(OpenNoticeTexts().front(), "No character to delete.");
}

// A double click on an empty row does exactly what the New button does: the creation screens,
// or the notice of a full list.
TEST_F(FrontEndTest, DoubleClickingAnEmptyRowDoesWhatTheNewButtonDoes) {
    CFakeClock clock;
    // Gathers what the player would notice after the action. The defaulted comparison covers every
    // member, so a new one takes part in the test without further code.
    struct Effect {
        int32_t selected;
        int32_t listVisible;
        bool creationOpen;
        bool progress;
        std::vector<std::string> notices;
        bool operator==(const Effect&) const = default;
    };
    // Builds a fresh list, performs one of the two actions on the same empty row and records the
    // effect, so that the two ways differ in nothing but the action.
    const auto run = [](int32_t characters, bool byDoubleClick) {
        g_LoginGump = new CLoginGump;
        CGump::Attach(g_LoginGump, nullptr, 0);
        for (int32_t i = 0; i < characters; ++i)
            g_LoginGump->AddCharacter(("Nell" + std::to_string(i)).c_str(), i);
        const int32_t empty = 4; // the last row, empty in every case below
        g_LoginGump->SelectRow(empty);
        if (byDoubleClick)
            DoubleClick(g_LoginGump->m_Rows[empty]);
        else
            StartNewCharacter();
        // Recorded before the clean-up below, which destroys everything it reads.
        Effect effect{g_LoginGump->GetSelectedRow(), g_LoginGump->m_Visible, g_CreationStatsGump != nullptr,
                      g_LoginProgressGump != nullptr, OpenNoticeTexts()};
        // Deleting a gump takes it out of the list, so the head moves on until none is left. This
        // also removes the creation screen or notice the action opened.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_LoginGump = nullptr;
        g_CreationStatsGump = nullptr;
        g_LoginProgressGump = nullptr;
        return effect;
    };
    // Four characters fill rows 0 to 3 and are the most that still leave row 4 empty.
    for (const int32_t characters : {0, 1, 4}) {
        const Effect byNew = run(characters, false);
        const Effect byRow = run(characters, true);
        // Equality alone would also hold if neither action did anything; the check at the end of
        // the loop rules that out.
        EXPECT_EQ(byRow, byNew) << characters;
        EXPECT_FALSE(byRow.progress) << characters; // nothing is played
        // Something answered: a creation screen over a hidden list, or a notice.
        EXPECT_TRUE(byRow.creationOpen ? byRow.listVisible == 0 : byRow.notices.size() == 1u) << characters;
    }
    // Below the slot limit the first creation screen opens over the hidden list.
    const Effect opened = run(1, true);
    EXPECT_TRUE(opened.creationOpen);
    EXPECT_EQ(opened.listVisible, 0);
    EXPECT_TRUE(opened.notices.empty());
}

TEST_F(FrontEndTest, TheUploadBackCheckBoxShowsOnlyWithServerFilesAndOnlyADoubleClickTakesIt) {
    {
        // Scoped so that this list is destroyed before the second is built. Without server files
        // it must create no check box, and the global stays null.
        CLoginGump plain;
        EXPECT_EQ(g_UploadBackToggle, nullptr);
    }
    CFakeClock clock;
    // Both flags are set before the list is built, since the constructor decides from them whether
    // the box exists and whether it starts checked.
    g_ServerConfigFiles.SetUseServerFiles(true);
    g_ServerConfigFiles.SetUploadBack(true);
    g_LoginGump = new CLoginGump;
    CGump::Attach(g_LoginGump, nullptr, 0);
    ASSERT_NE(g_UploadBackToggle, nullptr);
    EXPECT_EQ(g_UploadBackToggle->m_Parent, g_LoginGump);
    EXPECT_EQ(g_UploadBackToggle->m_X, 200);
    EXPECT_EQ(g_UploadBackToggle->m_Y, 420);
    EXPECT_EQ(g_UploadBackToggle->m_Checked, 1) << "checked as the flag stands";
    g_LoginGump->AddCharacter("Nell", 0);
    // Only the box changes here. Box and flag now disagree, which shows which action copies one to
    // the other.
    g_UploadBackToggle->m_Checked = 0;
    // The Play arrow leaves the flag as it is.
    g_LoginGump->PlayCharacter();
    EXPECT_TRUE(g_ServerConfigFiles.GetUploadBack());
    // Playing hid the list, so it is shown again before the double click.
    g_LoginGump->m_Visible = 1;
    // A double click on the row takes the box's state.
    DoubleClick(g_LoginGump->m_Rows[0]);
    EXPECT_FALSE(g_ServerConfigFiles.GetUploadBack());
    // Deleting the list takes the box with it, and the global pointer must be cleared as well, or
    // it would point at freed memory.
    DeleteScreen(g_LoginGump);
    EXPECT_EQ(g_UploadBackToggle, nullptr);
    // The server file settings are global, so they are reset for the tests that follow.
    g_ServerConfigFiles.Reset();
}

} // namespace
