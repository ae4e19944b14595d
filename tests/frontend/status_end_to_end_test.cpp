// Status windows end to end on the headless backend: Nell logs in through the front end against
// the test server of the default world; her paperdoll's status button asks for her status
// (0x34), whose full answer (level 4, resistances below zero) and stat locks (0xBF 0x19) fill
// the window; the vendor is dragged off the game area into a bar, which the server's answer
// names; and a target cursor is answered by clicking that bar (0x6C with the vendor).
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "graphics/pixel/hues.h"
#include "gump/mouse.h"
#include "net/message_builders.h"
#include "support/scripted_input.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/game_area.h"
#include "windows/paperdoll.h"
#include "windows/status_gump.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/serial_index.h"
#include "world_entry_support.h"

namespace status_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kPaperdollBit = 0x80000000;
constexpr uint32_t kHedda = 0x100;

class StatusEndToEnd : public WorldEntryTest {
protected:
    void TearDown() override {
        ClearHues(); // later tests of the program draw with the hues they load themselves
        WorldEntryTest::TearDown();
    }
};

TEST_F(StatusEndToEnd, TheStatusWindowABarDraggedOffAndATargetAnsweredOnIt) {
    // The bars are hued with the mobiles' notoriety, as the start-up loads the hues.
    LoadHues();
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    ASSERT_NE(g_Player, nullptr);

    // The paperdoll, then its status button.
    SendSerialMessage(SendDoubleClick, kPaperdollBit | scenario.playerSerial);
    CPaperdollGump* paperdoll = nullptr;
    ASSERT_TRUE(RunUntil(server, [&] {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsPaperdollGump()) paperdoll = static_cast<CPaperdollGump*>(gump);
        return paperdoll != nullptr;
    }));
    paperdoll->OpenStatusCallback();
    CStatusGump* window = nullptr;
    ASSERT_TRUE(RunUntil(server, [&] {
        window = FindStatusGump(scenario.playerSerial);
        return window && window->m_Record.statCap != 0 && window->m_LockButtons[0]->m_Visible;
    }));
    EXPECT_EQ(window->m_Minimized, 0) << "the paperdoll opens the full window";
    EXPECT_STREQ(window->m_Record.name, "Nell");
    EXPECT_EQ(window->m_Record.strength, 60);
    EXPECT_EQ(window->m_Record.fireResist, -5);
    EXPECT_EQ(window->m_Record.poisonResist, -30);
    EXPECT_EQ(window->m_Record.luck, -12);
    EXPECT_EQ(window->m_Locks[0], 0);
    EXPECT_EQ(window->m_Locks[1], 1);
    EXPECT_EQ(window->m_Locks[2], 2);
    window->MoveTo(0, 0, 1, nullptr, 0);

    // The vendor pulled off the game area: the bar hangs on the mouse until the button is up.
    CItem* hedda = FindObjectBySerial(kHedda);
    ASSERT_NE(hedda, nullptr);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 300, 300)});
    g_GameAreaGump->DragOffWorldObject(hedda);
    CStatusGump* bar = FindStatusGump(kHedda);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_Minimized, 1);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 420, 380), MouseEvent(EventKind::MouseUp, 420, 380)});
    EXPECT_EQ(bar->m_X, 420 - bar->m_MinimizedWidth / 2);
    EXPECT_EQ(bar->m_Y, 380 - bar->m_MinimizedHeight / 2);
    ASSERT_TRUE(RunUntil(server, [&] { return std::string(bar->m_Record.name) == "Hedda the baker"; }));

    // A target cursor is answered by a click on the bar.
    const size_t mark = server.ReceivedMessages().size();
    BeginTargetCursor();
    g_TargetRequestId = 0x51;
    g_TargetType = 0;
    g_TargetCallback = SendTargetObject;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 420, 380), MouseEvent(EventKind::MouseDown, 420, 380),
                     MouseEvent(EventKind::MouseUp, 420, 380)});
    std::vector<Bytes> answers;
    ASSERT_TRUE(RunUntil(server, [&] { return !(answers = SentSince(server, mark, 0x6C)).empty(); }));
    const Bytes golden{0x6C, 0x00, 0x00, 0x00, 0x00, 0x51, 0x00, 0x00, 0x00, 0x01, 0x00};
    ASSERT_EQ(answers[0].size(), 19u);
    EXPECT_EQ(Bytes(answers[0].begin(), answers[0].begin() + 11), golden);
    EXPECT_EQ(g_TargetMode, 0);
}

} // namespace
} // namespace status_end_to_end_test
