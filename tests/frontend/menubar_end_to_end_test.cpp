// The menu bar end to end on the headless backend: Nell logs in through the front end against
// the test server; the bar comes with the first repaint of the game view; its paperdoll button,
// clicked with the scripted mouse, asks the server (0x06 with bit 31), whose 0x88 opens the
// paperdoll; the paperdoll's quit action saves the desktop once and asks; no keeps the game,
// yes goes back to the start screen.
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "support/scripted_input.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/button_actions.h"
#include "windows/desktop_layout.h"
#include "windows/generic_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll.h"
#include "world/serial_index.h"
#include "world_entry_support.h"

namespace {

using platform::EventKind;

constexpr uint32_t kPaperdollBit = 0x80000000;

void Click(int32_t x, int32_t y) {
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y)});
}

// A click in the middle of a child button of the modal box, found by its place.
void ClickBoxButton(int32_t left) {
    ASSERT_NE(g_ModalGump, nullptr);
    for (CGump* child = g_ModalGump->m_FirstChild; child; child = child->m_Next) {
        if (!child->IsButtonGump() || child->m_X != left) continue;
        int32_t x = 0, y = 0;
        child->GetScreenPosition(x, y);
        ASSERT_GT(child->m_Width, 0) << "the box's buttons have their art";
        Click(x + child->m_Width / 2, y + child->m_Height / 2);
        return;
    }
    FAIL() << "no button at " << left;
}

CPaperdollGump* OwnPaperdoll() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsPaperdollGump() && gump->m_Object == g_Player) return static_cast<CPaperdollGump*>(gump);
    return nullptr;
}

// The first button of a window whose callback is the given one, or null.
CButtonGump* ButtonOf(const CGump* window, GumpCallback callback) {
    for (CGump* child = window ? window->m_FirstChild : nullptr; child; child = child->m_Next)
        if (child->IsButtonGump() && static_cast<CButtonGump*>(child)->m_Callback == callback)
            return static_cast<CButtonGump*>(child);
    return nullptr;
}

void ClickMiddleOf(const CGump* control) {
    int32_t x = 0, y = 0;
    control->GetScreenPosition(x, y);
    Click(x + control->m_Width / 2, y + control->m_Height / 2);
}

CGump* OpenJournal() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsTextGump()) return gump;
    return nullptr;
}

class MenubarEndToEnd : public WorldEntryTest {
protected:
    // Nell in the hamlet of the default world, the bar up.
    ::testing::AssertionResult EnterHamlet(CScriptedServer& server) {
        if (!server.Start()) return ::testing::AssertionFailure() << "no server";
        UseLoginServers({server.LoginPort()});
        StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
        if (::testing::AssertionResult entered = LogInThroughFrontEnd(server, 0); !entered) return entered;
        RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
        if (!g_MenubarGump) return ::testing::AssertionFailure() << "no menu bar";
        return ::testing::AssertionSuccess();
    }
};

// The journal opens below the bar; its minimize button answers a click where it is drawn (also
// once the journal was dragged down), and a right click closes it.
TEST_F(MenubarEndToEnd, TheJournalMinimizesByItsButtonAndClosesOnARightClick) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(EnterHamlet(server));
    CButtonGump* journalButton =
        ButtonOf(g_MenubarGump, static_cast<GumpCallback>(&CButtonActionsGump::OpenJournalCallback));
    ASSERT_NE(journalButton, nullptr);
    ClickMiddleOf(journalButton);
    CGump* journal = OpenJournal();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->m_X, 0);
    EXPECT_EQ(journal->m_Y, g_MenubarGump->m_Y + g_MenubarGump->m_Height) << "below the bar";

    CButtonGump* minimize = ButtonOf(journal, static_cast<GumpCallback>(&CGump::Minimize));
    ASSERT_NE(minimize, nullptr);
    ASSERT_GT(minimize->m_Width, 0);
    for (const int32_t down : {0, 120}) {
        SCOPED_TRACE(down);
        journal->m_Y += down;
        const size_t mark = server.ReceivedMessages().size();
        ClickMiddleOf(minimize);
        EXPECT_EQ(journal->m_Minimized, 1);
        EXPECT_TRUE(SentSince(server, mark, 0x09).empty()) << "the click reached the world";
        // A double click on its small form opens it again where it was.
        int32_t x = 0, y = 0;
        journal->GetScreenPosition(x, y);
        Click(x + 4, y + 4);
        Click(x + 4, y + 4);
        EXPECT_EQ(journal->m_Minimized, 0);
    }

    // A right click on the journal, or on one of its controls, closes it.
    for (const bool onControl : {false, true}) {
        SCOPED_TRACE(onControl);
        if (!OpenJournal()) ClickMiddleOf(journalButton);
        journal = OpenJournal();
        ASSERT_NE(journal, nullptr);
        int32_t x = 0, y = 0;
        if (onControl) {
            minimize = ButtonOf(journal, static_cast<GumpCallback>(&CGump::Minimize));
            minimize->GetScreenPosition(x, y);
        } else {
            journal->GetScreenPosition(x, y);
            x += 60;
            y += 120;
        }
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x + 2, y + 2),
                         MouseEvent(EventKind::MouseDown, x + 2, y + 2, 3),
                         MouseEvent(EventKind::MouseUp, x + 2, y + 2, 3)});
        EXPECT_EQ(OpenJournal(), nullptr);
        EXPECT_EQ(g_CaptureGump, nullptr);
    }
}

// The help buttons ask the server for help and its help menu opens; the guild button asks for
// the guild window and the server's answer shows in the journal.
TEST_F(MenubarEndToEnd, TheHelpAndGuildButtonsShowTheServersAnswers) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(EnterHamlet(server));
    auto helpMenu = [] {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsGenericGump() && static_cast<CGenericGump*>(gump)->m_GumpId == 0x00B0FE20)
                return gump;
        return static_cast<CGump*>(nullptr);
    };
    const auto help = static_cast<GumpCallback>(&CButtonActionsGump::RequestHelpCallback);
    ASSERT_NE(ButtonOf(g_MenubarGump, help), nullptr);
    size_t mark = server.ReceivedMessages().size();
    ClickMiddleOf(ButtonOf(g_MenubarGump, help));
    ASSERT_TRUE(RunUntil(server, [&] { return helpMenu() != nullptr; })) << "the menu bar's help";
    EXPECT_EQ(SentSince(server, mark, 0x9B).size(), 1u);
    delete helpMenu();

    CButtonGump* paperdollButton =
        ButtonOf(g_MenubarGump, static_cast<GumpCallback>(&CButtonActionsGump::OpenOwnPaperdollCallback));
    ASSERT_NE(paperdollButton, nullptr);
    ClickMiddleOf(paperdollButton);
    ASSERT_TRUE(RunUntil(server, [] { return OwnPaperdoll() != nullptr; }));
    ClickMiddleOf(ButtonOf(OwnPaperdoll(), help));
    ASSERT_TRUE(RunUntil(server, [&] { return helpMenu() != nullptr; })) << "the paperdoll's help";

    mark = server.ReceivedMessages().size();
    CButtonGump* guild =
        ButtonOf(OwnPaperdoll(), static_cast<GumpCallback>(&CButtonActionsGump::OpenGuildCallback));
    ASSERT_NE(guild, nullptr);
    ClickMiddleOf(guild);
    ASSERT_TRUE(RunUntil(server, [] { return JournalHas("You are not in a guild."); }));
    const std::vector<Bytes> asked = SentSince(server, mark, 0xD7);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(LoadU32BE(&asked[0][3]), scenario.playerSerial);
    EXPECT_EQ(LoadU16BE(&asked[0][7]), 0x28);
}

TEST_F(MenubarEndToEnd, PaperdollButtonAndTheQuitQuestion) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    ASSERT_NE(g_Player, nullptr);

    // The first repaint of the game view puts the bar up, in front.
    RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
    ASSERT_NE(g_MenubarGump, nullptr);
    EXPECT_EQ(g_MenubarGump->m_Visible, 1);
    CGump* paperdollButton = nullptr;
    for (CGump* child = g_MenubarGump->m_LastChild; child; child = child->m_Prev)
        if (child->IsButtonGump() && !paperdollButton && child->m_X > 30) paperdollButton = child;
    ASSERT_NE(paperdollButton, nullptr);
    int32_t x = 0, y = 0;
    paperdollButton->GetScreenPosition(x, y);
    Click(x + paperdollButton->m_Width / 2, y + paperdollButton->m_Height / 2);
    ASSERT_TRUE(RunUntil(server, [] { return OwnPaperdoll() != nullptr; }));
    bool asked = false;
    for (const auto& received : server.ReceivedMessages())
        asked = asked || (received.message[0] == 0x06 && received.message.size() == 5 &&
                          LoadU32BE(&received.message[1]) == (kPaperdollBit | scenario.playerSerial));
    EXPECT_TRUE(asked);
    CPaperdollGump* paperdoll = OwnPaperdoll();
    EXPECT_EQ(paperdoll->m_Title, "Nell");

    // The quit action saves the desktop, once, and asks.
    const int32_t saves = g_DesktopSaveCount;
    paperdoll->ConfirmQuitCallback();
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);
    EXPECT_TRUE(m_Folder.UserExists(GetDesktopWritePath()));
    ASSERT_NE(g_ModalGump, nullptr);
    // No: the game goes on, nothing saved again.
    ClickBoxButton(37);
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(g_GameViewActive, 1);
    EXPECT_TRUE(IsValidObject(paperdoll));
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);

    // Yes: back to the start screen, with the layout saved once, when the question came.
    paperdoll->ConfirmQuitCallback();
    EXPECT_EQ(g_DesktopSaveCount, saves + 2);
    ClickBoxButton(100);
    EXPECT_EQ(g_DesktopSaveCount, saves + 2);
    EXPECT_EQ(g_GameViewActive, 0);
    EXPECT_NE(g_MainMenuGump, nullptr);
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(OwnPaperdoll(), nullptr);
    // The bar is hidden on the start screen.
    RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
    if (g_MenubarGump) {
        EXPECT_EQ(g_MenubarGump->m_Visible, 0);
    }
}

} // namespace
