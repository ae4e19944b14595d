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
#include "windows/desktop_layout.h"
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

class MenubarEndToEnd : public WorldEntryTest {};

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
