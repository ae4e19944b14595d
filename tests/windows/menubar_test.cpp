// The menu bar and the button actions it shares with the paperdoll: every button clicked
// with the scripted mouse and what it sends through a recording send sink; the bar made,
// removed and made again by "DisableMenubar", hidden outside the game view, folded to a stub
// that only its toggle answers; the quit question; the answers of the criminal warnings.
#include <gtest/gtest.h>

#include <vector>

#include "art_fixtures.h"
#include "base/cliloc.h"
#include "base/data_files.h"
#include "community/chat.h"
#include "community/chat_gump.h"
#include "community/community_state.h"
#include "community/escalate_gump.h"
#include "community/gm_call_menu.h"
#include "community/gm_calls.h"
#include "community/gm_chat_gump.h"
#include "community/gm_service.h"
#include "community/help.h"
#include "community/link_func.h"
#include "community/mahjong_rules.h"
#include "community/mail_list.h"
#include "community/mail_store.h"
#include "community/messenger.h"
#include "community/messenger_windows.h"
#include "community/party.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/rect.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/html_gump.h"
#include "gump/plain_gumps.h"
#include "gump/text_list.h"
#include "gump/text_popup.h"
#include "gump/toggle_control.h"
#include "gump/yes_no_box.h"
#include "gump_fixture.h"
#include "sent_messages.h"
#include "settings/options.h"
#include "support/scope_restore.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "synthetic_game_data.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/course_gump.h"
#include "windows/desktop_layout.h"
#include "windows/fightingstyle_gump.h"
#include "windows/game_area.h"
#include "windows/generic_gump.h"
#include "windows/gump_factory.h"
#include "windows/icon_gump.h"
#include "windows/item_props.h"
#include "windows/journal_gump.h"
#include "windows/mahjong_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll.h"
#include "windows/picker_gumps.h"
#include "windows/player_requests.h"
#include "windows/profile_gump.h"
#include "windows/radar.h"
#include "windows/server_windows.h"
#include "windows/shop_gump.h"
#include "windows/skills.h"
#include "windows/spellbook_gump.h"
#include "windows/status_gump.h"
#include "windows/stringquery_gump.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace menubar_test {
namespace {

using Bytes = std::vector<uint8_t>;
using platform::EventKind;

constexpr uint32_t kPlayer = 0x00000042;
constexpr uint32_t kBackpack = 0x40000010;
constexpr uint32_t kOwnTradeBox = 0x40000060;
constexpr uint32_t kPartnerTradeBox = 0x40000061;
// A GM call on this shard (message 0xC3 after its length word): the call number, nothing more.
constexpr uint8_t kGMCall[] = {0, 0, 0, 0, 0, 0, 0, 7};

// Where each button of the bar lies (left edge), with the art widths of the test: narrow 60,
// wide 88.
constexpr int32_t kButtonLeft[8] = {30, 90, 178, 266, 354, 414, 474, 534};

class MenubarTest : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        InstallPlainGumpArt(kMenubarNarrowButtonArt, 60, 25, 0x4210);
        InstallPlainGumpArt(kMenubarWideButtonArt, 88, 25, 0x4631);
        for (int32_t piece = 0; piece < 9; ++piece)
            InstallPlainGumpArt(kMenubarFrameArt + piece, 8, 9, 0x2108);
        InstallPlainGumpArt(kMenubarFoldedArt, 20, 20, 0x7C00);
        InstallPlainGumpArt(kMenubarUnfoldedArt, 20, 20, 0x03E0);
        InstallPlainGumpArt(kJournalTopArt, 280, 40, 0x5294);
        InstallPlainGumpArt(5010, 200, 200, 0x0010);
        InstallPlainGumpArt(5011, 400, 400, 0x0011);
        g_OptionDisableMenubar = 0;
        // No tooltip tables here for a hovered button.
        g_OptionUseToolTips = 0;
        g_GameViewActive = 1;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        ResetWorldState();
        SetSkillGumpRequested(0);
        g_OptionDisableMenubar = 0;
        GumpTest::TearDown();
    }

    static void Repaint() { RepaintGumps(Rect{0, 0, 640, 480}, 0); }
    static void Click(int32_t x, int32_t y, uint32_t button = 1) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y),
                         MouseEvent(EventKind::MouseDown, x, y, button),
                         MouseEvent(EventKind::MouseUp, x, y, button)});
    }
    static void ClickButton(int32_t index) { Click(kButtonLeft[index] + 10, 12); }

    // The radar button's window reads its colours through the file manager.
    CEmptyTestInstallation m_Installation;
    CSentMessages m_Sent;
    // SetUp turns the tooltips off; the option goes back after TearDown.
    const CKeepValue<uint8_t> m_KeepToolTips{g_OptionUseToolTips};
};

Bytes DoubleClickMessage(uint32_t serial) {
    return {0x06, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial)};
}

TEST_F(MenubarTest, ItComesWithTheRepaintAndGoesWithTheOption) {
    // Not before the game view.
    g_GameViewActive = 0;
    Repaint();
    EXPECT_EQ(g_MenubarGump, nullptr);
    g_GameViewActive = 1;
    Repaint();
    ASSERT_NE(g_MenubarGump, nullptr);
    EXPECT_EQ(g_GumpListHead, g_MenubarGump);
    EXPECT_STREQ(g_MenubarGump->GetTypeName(), "menubar");
    EXPECT_EQ(g_MenubarGump->m_Width, 610);
    EXPECT_EQ(g_MenubarGump->m_Height, 27);
    // Eight buttons by their art widths, the last one the help toggle.
    std::vector<int32_t> lefts;
    for (CGump* child = g_MenubarGump->m_LastChild; child; child = child->m_Prev)
        if (child->IsButtonGump()) lefts.push_back(child->m_X);
    EXPECT_EQ(lefts, (std::vector<int32_t>(std::begin(kButtonLeft), std::end(kButtonLeft))));
    ASSERT_NE(g_MenubarHelpButton, nullptr);
    EXPECT_EQ(g_MenubarHelpButton->m_X, 534);
    EXPECT_EQ(g_MenubarHelpButton->m_Caption.GetText(), std::u16string(u"< ? >"));

    // The option removes it at the next repaint, before the walk, and brings it back when off.
    g_OptionDisableMenubar = 1;
    Repaint();
    EXPECT_EQ(g_MenubarGump, nullptr);
    EXPECT_EQ(g_MenubarHelpButton, nullptr);
    EXPECT_EQ(g_GumpListHead, nullptr);
    g_OptionDisableMenubar = 0;
    Repaint();
    ASSERT_NE(g_MenubarGump, nullptr);

    // Outside the game view it is hidden and takes no click.
    g_GameViewActive = 0;
    Repaint();
    EXPECT_EQ(g_MenubarGump->m_Visible, 0);
    Click(kButtonLeft[1] + 10, 12);
    EXPECT_TRUE(m_Sent.Take().empty());
    g_GameViewActive = 1;
    Repaint();
    EXPECT_EQ(g_MenubarGump->m_Visible, 1);

    // A right click closes it; the next repaint makes it again.
    Click(5, 20, 3);
    EXPECT_EQ(g_MenubarGump, nullptr);
    Repaint();
    EXPECT_NE(g_MenubarGump, nullptr);
}

TEST_F(MenubarTest, WindowsOpenedOverItGoBehindItAtTheNextRepaint) {
    Repaint();
    // With the bar folded the radar opens at the top left, and steps below the bar when it
    // unfolds; it holds the keyboard focus.
    Click(10, 10);
    ASSERT_FALSE(g_MenubarGump->IsUnfolded());
    ClickButton(0);
    EXPECT_EQ(g_RadarGump, nullptr); // the stub takes no click there
    OpenGumpByArt(nullptr, 5010, nullptr, 0, 0);
    ASSERT_NE(g_RadarGump, nullptr);
    ASSERT_EQ(g_RadarGump->m_Y, 0);
    EXPECT_EQ(g_GumpListHead, g_RadarGump);
    Repaint();
    Click(10, 10);
    ASSERT_TRUE(g_MenubarGump->IsUnfolded());
    EXPECT_EQ(g_RadarGump->m_Y, kMenubarHeight);
    g_RadarGump->BringToFront(0);
    SetGumpFocus(g_RadarGump);
    Repaint();
    EXPECT_EQ(g_GumpListHead, g_MenubarGump);
    EXPECT_EQ(g_FocusGump, g_RadarGump);
    // Every button of the bar still takes the pointer, the radar just below it.
    for (int32_t left : kButtonLeft) {
        CGump* hit = GumpAtPoint(left + 10, 12, nullptr, 0);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->m_Parent, g_MenubarGump) << left;
    }
    // A window raised by a click goes behind it again too.
    g_RadarGump->BringToFront(0);
    Repaint();
    EXPECT_EQ(g_GumpListHead, g_MenubarGump);
}

// The unfolded bar is a strip that windows keep clear of: a window opened with its top under it
// stands just below it; one beside it, below it, or opened while the bar is folded stays.
TEST_F(MenubarTest, WindowsOpenClearOfTheUnfoldedBar) {
    struct Case {
        int32_t x, y;
        bool folded;
        int32_t placedY;
    } const cases[] = {
        {0, 0, false, kMenubarHeight},
        {300, 26, false, kMenubarHeight},
        {100, -40, false, kMenubarHeight},
        {509, 0, false, kMenubarHeight},
        {510, 10, false, kMenubarHeight},
        {610, 0, false, 0},
        {300, kMenubarHeight, false, kMenubarHeight},
        {300, 100, false, 100},
        {0, 0, true, 0},
        {-100, 0, false, 0},
    };
    Repaint();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.folded ? " folded" : ""));
        if (g_MenubarGump->IsUnfolded() == c.folded) Click(10, 10);
        ASSERT_EQ(g_MenubarGump->IsUnfolded(), !c.folded);
        auto* window = new CGump(c.x, c.y, 0, nullptr, 1, 100, 80);
        CGump::Attach(window, nullptr, 0);
        EXPECT_EQ(window->m_X, c.x);
        EXPECT_EQ(window->m_Y, c.placedY);
        delete window;
    }
    if (!g_MenubarGump->IsUnfolded()) Click(10, 10);

    // A window opened by the bar's own button: the radar at the top left, its top below the bar.
    ClickButton(0);
    ASSERT_NE(g_RadarGump, nullptr);
    EXPECT_EQ(g_RadarGump->m_X, 0);
    EXPECT_EQ(g_RadarGump->m_Y, kMenubarHeight);
    // The bar itself stays at the top, and so does what the world places (the game area).
    EXPECT_EQ(g_MenubarGump->m_Y, 0);
    auto* area = new CMapGump;
    area->m_Width = 640;
    area->m_Height = 480;
    area->MoveTo(0, 0, 1, nullptr, 0);
    EXPECT_EQ(area->m_Y, 0);
    delete area;
    // Windows opened at login, before the first frame makes the bar, keep clear of it too.
    delete g_MenubarGump;
    auto* early = new CGump(40, 0, 0, nullptr, 1, 100, 80);
    CGump::Attach(early, nullptr, 0);
    EXPECT_EQ(early->m_Y, kMenubarHeight);
    // With the bar turned off nothing moves.
    g_OptionDisableMenubar = 1;
    early->MoveTo(40, 0, 1, nullptr, 1);
    EXPECT_EQ(early->m_Y, 0);
}

// A window dragged up stops below the unfolded bar, with the labels tied to it; a window the
// folded bar left under it steps below it when the bar unfolds, and stays there when raised.
TEST_F(MenubarTest, ADragStopsBelowTheBar) {
    Repaint();
    auto* window = new CGump(200, 150, 0, nullptr, 1, 100, 80);
    CGump::Attach(window, nullptr, 0);
    window->StartGumpDrag(10, 10);
    window->DragGumpByGrabPoint(10, -140); // the top would go to y 0
    EXPECT_EQ(window->m_Y, kMenubarHeight);
    window->DragGumpByGrabPoint(10, -100); // further up: still below the bar
    EXPECT_EQ(window->m_Y, kMenubarHeight);
    window->DragGumpByGrabPoint(-20, 40); // down and left: it follows the pointer again
    EXPECT_EQ(window->m_X, 170);
    EXPECT_EQ(window->m_Y, kMenubarHeight + 30);
    window->EndGumpDrag();

    Click(10, 10); // folded: the window may go to the top
    window->MoveTo(200, 0, 1, nullptr, 1);
    EXPECT_EQ(window->m_Y, 0);
    Click(10, 10);
    EXPECT_EQ(window->m_Y, kMenubarHeight);
    window->BringToFront(0);
    EXPECT_EQ(window->m_Y, kMenubarHeight);
    // A minimized window put back where it was goes below the bar.
    window->m_MinimizedWidth = window->m_MinimizedHeight = 30;
    window->m_MinimizedX = 300;
    window->m_MinimizedY = 300;
    window->Minimize();
    window->Restore();
    EXPECT_EQ(window->m_Y, kMenubarHeight);
}

// The desktop file puts the windows back where they were, each clear of the bar.
TEST_F(MenubarTest, TheDesktopPutsWindowsBackBelowTheBar) {
    Repaint();
    ResetDesktopState();
    // The player's serial, then the journal (tag 2: x, y, minimized, width, height) at the top
    // left, under the bar.
    const Bytes bytes = {0x42, 0, 0, 0, 2, 5, 0, 0, 0, 3, 0, 0, 0, 0, 0x18, 1, 0xC8, 0};
    ReadDesktop(bytes);
    CGump* journal = nullptr;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsTextGump()) journal = gump;
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->m_X, 5);
    EXPECT_EQ(journal->m_Y, kMenubarHeight);
    ResetDesktopState();
}

// A click on the bar's toggle or a button leaves the keys where they were: the chat window's
// entry keeps them.
TEST_F(MenubarTest, TheChatEntryKeepsTheKeysThroughAToggleClick) {
    Repaint();
    auto* chat = new CChatGump(0, 0, 400, 300, u"Nell");
    CGump::Attach(chat, nullptr, 0);
    EXPECT_EQ(chat->m_Y, kMenubarHeight);
    ASSERT_NE(chat->m_Input, nullptr);
    SetGumpFocus(chat->m_Input);
    Click(10, 10);
    EXPECT_FALSE(g_MenubarGump->IsUnfolded());
    EXPECT_EQ(g_FocusGump, chat->m_Input);
    Click(10, 10);
    EXPECT_TRUE(g_MenubarGump->IsUnfolded());
    EXPECT_EQ(g_FocusGump, chat->m_Input);
    Repaint();
    EXPECT_EQ(g_GumpListHead, g_MenubarGump);
    EXPECT_EQ(g_FocusGump, chat->m_Input);
}

// The chat window opens as high as the screen at the screen's top: below the bar it gives up the
// bar's height, so its entry line stays on the screen.
TEST_F(MenubarTest, TheDefaultChatWindowFitsBelowTheBar) {
    Repaint();
    OnChatEvent(1005, "ENU", u"Nell", u"");
    CChatGump* chat = GetChatWindow();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->m_Y, kMenubarHeight);
    EXPECT_EQ(chat->m_Y + chat->m_Height, g_BackBufferHeight);
    int32_t x = 0, y = 0;
    chat->m_Input->GetScreenPosition(x, y);
    EXPECT_LE(y + chat->m_Input->m_Height, g_BackBufferHeight) << "the entry line stays on the screen";
    delete chat;
}

TEST_F(MenubarTest, EveryButtonThroughTheSendSink) {
    auto* backpack = new CContainerItem(kBackpack, 0x0E75, 0, 0);
    ASSERT_TRUE(backpack->EquipOn(g_Player, 21));
    Repaint();
    m_Sent.Take();

    // Map: the radar opens, then switches to its other size.
    ClickButton(0);
    ASSERT_NE(g_RadarGump, nullptr);
    EXPECT_EQ(g_RadarGump->m_ArtId, 5010);
    // Windows open at the top left, over the bar; each is put aside for the next click.
    g_RadarGump->MoveTo(300, 200, 1, nullptr, 0);
    ClickButton(0);
    ASSERT_NE(g_RadarGump, nullptr);
    EXPECT_EQ(g_RadarGump->m_ArtId, 5011);
    EXPECT_EQ(g_RadarGump->m_X, 240); // kept on screen
    delete g_RadarGump;

    // Paperdoll, inventory: double clicks.
    ClickButton(1);
    ClickButton(2);
    // Journal: the window opens.
    ClickButton(3);
    ASSERT_NE(g_GumpListHead, nullptr);
    ASSERT_TRUE(g_GumpListHead->IsTextGump());
    g_GumpListHead->MoveTo(300, 100, 1, nullptr, 0);
    // Skills: the list is asked for and marked to open the window.
    ClickButton(4);
    EXPECT_TRUE(IsSkillGumpRequested());
    // Chat: asked of the server while no chat window is open.
    ClickButton(5);
    // Help: the help request.
    ClickButton(6);
    // The help toggle: the context help window.
    ClickButton(7);
    EXPECT_NE(g_ContextHelpGump, nullptr);

    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], DoubleClickMessage(0x80000000 | kPlayer));
    EXPECT_EQ(sent[1], DoubleClickMessage(kBackpack));
    EXPECT_EQ(sent[2], (Bytes{0x34, 0xED, 0xED, 0xED, 0xED, 5, 0, 0, 0, 0x42}));
    EXPECT_EQ(sent[3][0], 0xB5);
    EXPECT_EQ(sent[3].size(), 64u);
    EXPECT_EQ(sent[4][0], 0x9B);

    // Without a backpack the inventory button sends nothing; without a player neither the
    // paperdoll nor the skills button does.
    backpack->Destroy();
    ClickButton(2);
    EXPECT_TRUE(m_Sent.Take().empty());
    delete g_Player;
    g_Player = nullptr;
    ClickButton(1);
    ClickButton(4);
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(MenubarTest, TheStubAnswersOnlyItsToggle) {
    Repaint();
    ASSERT_NE(g_MenubarGump->m_Toggle, nullptr);
    EXPECT_TRUE(g_MenubarGump->IsUnfolded());
    Click(10, 10); // the toggle
    EXPECT_FALSE(g_MenubarGump->IsUnfolded());
    Repaint();
    // Where the buttons were nothing of the bar is hit now; inside the stub only the toggle.
    for (int32_t left : kButtonLeft) {
        Click(left + 10, 12);
        EXPECT_EQ(g_MenubarGump->ChildAt(left + 10, 12, nullptr), nullptr) << left;
    }
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(g_MenubarGump->ChildAt(29, 5, nullptr), g_MenubarGump);
    EXPECT_EQ(g_MenubarGump->ChildAt(30, 5, nullptr), nullptr);
    EXPECT_EQ(g_MenubarGump->ChildAt(10, 10, nullptr), g_MenubarGump->m_Toggle);
    Click(10, 10);
    EXPECT_TRUE(g_MenubarGump->IsUnfolded());
    ClickButton(1);
    EXPECT_EQ(m_Sent.Take().size(), 1u);
}

TEST_F(MenubarTest, ThePaperdollButtonsActForItsMobile) {
    auto* paperdoll = new CPaperdollGump(300, 50, g_Player, 10, "Nell", 0);
    CGump::Attach(paperdoll, nullptr, 0);
    m_Sent.Take();
    paperdoll->OpenStatusCallback();
    paperdoll->ToggleWarModeCallback();
    paperdoll->OpenGuildCallback();
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (Bytes{0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, 0x42}));
    EXPECT_EQ(sent[1][0], 0x72);
    EXPECT_EQ(sent[1][1], 1); // at peace before: war
    EXPECT_EQ(sent[2], (Bytes{0xD7, 0, 10, 0, 0, 0, 0x42, 0, 0x28, 0x0A}));
    bool status = false;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        status = status || (gump->IsStatusGump() && gump->m_Object == g_Player);
    EXPECT_TRUE(status);

    // Another mobile's paperdoll: no war mode for it; a paperdoll without its mobile does nothing.
    auto* other = new CMobile(0x00000077, 400, 0);
    auto* theirs = new CPaperdollGump(100, 50, other, 11, "Bran", 0);
    CGump::Attach(theirs, nullptr, 0);
    theirs->ToggleWarModeCallback();
    EXPECT_TRUE(m_Sent.Take().empty());
    theirs->m_Object = nullptr;
    theirs->OpenStatusCallback();
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(MenubarTest, TheQuitQuestionSavesOnceAndNoKeepsTheGame) {
    auto* paperdoll = new CPaperdollGump(300, 50, g_Player, 10, "Nell", 0);
    CGump::Attach(paperdoll, nullptr, 0);
    const int32_t saves = g_DesktopSaveCount;
    paperdoll->ConfirmQuitCallback();
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);
    ASSERT_NE(g_ModalGump, nullptr);
    CGump* box = g_ModalGump;
    EXPECT_STREQ(box->GetTypeName(), "YesNo gump");
    // One question at a time.
    paperdoll->ConfirmQuitCallback();
    EXPECT_EQ(g_ModalGump, box);
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);
    // No: the box goes, the game stays.
    CButtonGump* no = nullptr;
    for (CGump* child = box->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && child->m_X < 60) no = static_cast<CButtonGump*>(child);
    ASSERT_NE(no, nullptr);
    no->OnLeftDown(1, 1);
    no->OnLeftUp(1, 1);
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(g_GameViewActive, 1);
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);
    EXPECT_TRUE(IsValidObject(paperdoll));
}

TEST_F(MenubarTest, TheCriminalWarningsCloseAfterEveryAnswer) {
    auto answer = [](int32_t left) {
        ASSERT_NE(g_ModalGump, nullptr);
        for (CGump* child = g_ModalGump->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && child->m_X == left) {
                child->OnLeftDown(1, 1);
                child->OnLeftUp(1, 1);
                return;
            }
        FAIL() << "no button at " << left;
    };
    InstallPlainGumpArt(2071, 40, 20, 0x1111);
    InstallPlainGumpArt(2074, 40, 20, 0x2222);
    // The attack: yes attacks, no only closes.
    ConfirmCriminalAttack(0x00000077);
    answer(100);
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{{0x05, 0, 0, 0, 0x77}}));
    ConfirmCriminalAttack(0x00000077);
    answer(37);
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_TRUE(m_Sent.Take().empty());
    // The target: no cancels the target cursor (0x6C with the cancel flag).
    ConfirmCriminalTarget(0x00000077);
    answer(37);
    EXPECT_EQ(g_ModalGump, nullptr);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x6C);
}

// Every kind of top-level window the game view opens, opened as its opener does with the
// synthetic installation's art and fonts, on a 640 x 480 and an 800 x 600 screen with the bar
// unfolded: each window lies whole on the screen, clear of the bar. The mahjong table alone is
// larger than both screens: its own side stands on the screen, its top under the bar.
// The call page's action menu covers the screen to take every click: its menu is what must lie
// on the screen, at the pointer. The windows that only live inside another (the dice of the
// mahjong table, the options window's macro rows, the messenger's lists and the boxes it opens
// over itself) are not in the table: the rule places top-level windows, and those stand where
// the window they live in puts them.
class MenubarWindowsTest : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        ResetWorldState();
        InitTiledata();
        SetUnicodeFont(1);
        g_OptionDisableMenubar = 0;
        g_OptionUseToolTips = 0;
        g_GameViewActive = 1;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        m_Width = g_BackBufferWidth;
        m_Height = g_BackBufferHeight;
    }
    // A screen of the size, with the menu bar unfolded along its top.
    static void UnfoldMenubarOn(int32_t width, int32_t height) {
        g_BackBufferWidth = width;
        g_BackBufferHeight = height;
        UpdateMenubar();
        ASSERT_NE(g_MenubarGump, nullptr);
        ASSERT_TRUE(g_MenubarGump->IsUnfolded());
    }
    // Folds the bar, or unfolds it again.
    static void ClickMenubarToggle() {
        g_MenubarGump->m_Toggle->OnLeftDown(1, 1);
        g_MenubarGump->m_Toggle->OnLeftUp(1, 1);
    }
    void TearDown() override {
        CloseWindows();
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_BackBufferWidth = m_Width;
        g_BackBufferHeight = m_Height;
        ResetCommunityState();
        ResetWorldState();
        FreeTiledata();
        g_ClilocTable.reset();
        FreeFonts();
        ClearHues();
        ResetTextStyle();
        g_OptionDisableMenubar = 0;
        GumpTest::TearDown();
    }
    // Every top-level window but the bar goes.
    static void CloseWindows() {
        RunDeferredGumpDeletes();
        for (CGump* gump = g_GumpListHead; gump;) {
            CGump* next = gump->m_Next;
            if (gump != g_MenubarGump) {
                delete gump;
                next = g_GumpListHead; // a window may take others with it
            }
            gump = next;
            while (gump && gump == g_MenubarGump)
                gump = gump->m_Next;
        }
        RunDeferredGumpDeletes();
    }

    CSettingsTestFolder m_Folder;
    CSentMessages m_Sent;
    int32_t m_Width = 0, m_Height = 0;
};

// What a window must keep on the screen with the bar unfolded: the whole of it, below the bar
// where the bar reaches; a window of fixed size taller than the room below the bar, its working
// rows.
::testing::AssertionResult LiesWholeOnTheScreen(const CGump& window) {
    int32_t x = 0, y = 0;
    window.GetScreenPosition(x, y);
    const int32_t width = window.m_Minimized ? window.m_MinimizedWidth : window.m_Width;
    const int32_t height = window.m_Minimized ? window.m_MinimizedHeight : window.m_Height;
    const bool underBar = x < kMenubarWidth && x + width > 0;
    const int32_t top = underBar ? kMenubarHeight : 0;
    int32_t first = 0, last = height;
    if (!window.m_Minimized) window.GetWorkingRows(first, last);
    ::testing::Message where;
    where << window.GetTypeName() << " at " << x << "," << y << " of " << width << "x" << height
          << " (working rows " << first << " to " << last << ") on " << g_BackBufferWidth << "x"
          << g_BackBufferHeight;
    if (x < 0 || x + width > g_BackBufferWidth)
        return ::testing::AssertionFailure() << where << ": not across";
    if (height <= g_BackBufferHeight - top && (y < top || y + height > g_BackBufferHeight))
        return ::testing::AssertionFailure() << where << ": not whole";
    if (y + first < top || y + last > g_BackBufferHeight)
        return ::testing::AssertionFailure() << where << ": its working rows are not on the screen";
    return ::testing::AssertionSuccess();
}

// Each frame button of a messenger window answers a press at its middle.
::testing::AssertionResult ButtonsAnswerPresses(const CMessengerGump& window) {
    for (const CButtonGump* part : window.m_Parts) {
        if (!part) continue;
        int32_t x = 0, y = 0;
        part->GetScreenPosition(x, y);
        x += part->m_Width / 2;
        y += part->m_Height / 2;
        const CGump* hit = GumpAtPoint(x, y, nullptr, 0);
        if (hit != part)
            return ::testing::AssertionFailure()
                   << window.GetTypeName() << ": a press at " << x << "," << y << " reaches "
                   << (hit ? hit->GetTypeName() : "nothing") << ", not its button " << part->m_ControlId;
    }
    return ::testing::AssertionSuccess();
}

// The player's drag of a window by (dx, dy), as the mouse gives it, from a point on its title row.
void DragWindow(CGump& window, int32_t dx, int32_t dy) {
    window.OnLeftDown(20, 20);
    window.OnMouseDrag(20 + dx, 20 + dy);
    window.OnLeftUp(20 + dx, 20 + dy);
}

TEST_F(MenubarWindowsTest, EveryWindowLiesWholeOnTheScreenBelowTheUnfoldedBar) {
    auto* backpack = new CContainerItem(kBackpack, 0x0E75, 0, 0);
    ASSERT_TRUE(backpack->EquipOn(g_Player, 21));
    auto* book = new CItem(0x40000030, 0x0FF0, 0);
    auto* spellbook = new CContainerItem(0x40000032, 0x0EFA, 0, 0);
    auto* board = new CItem(0x40000031, 0x1E5E, 0);
    auto* vendor = new CMobile(0x00000077, 400, 0);
    new CContainerItem(kOwnTradeBox, 0x1E5E, 0, 0);
    new CContainerItem(kPartnerTradeBox, 0x1E5E, 0, 0);
    auto* map = new CMapItem(0x40000062, 0x14EB, 0, 1);
    // Where the pointer was when the call page's menu opened (screen row).
    int32_t menuPointer = 0;
    struct Kind {
        const char* name;
        std::function<void()> open;
    };
    const Kind kinds[] = {
        {"small radar", [] { OpenGumpByArt(nullptr, 5010, nullptr, 0, 0); }},
        {"large radar", [] { OpenGumpByArt(nullptr, 5011, nullptr, 0, 0); }},
        {"journal", [] { OpenGumpByArt(nullptr, 7, nullptr, 0, 0); }},
        {"status", [] { OpenGumpByArt(g_Player, 8, nullptr, 0, 0); }},
        {"paperdoll", [] { OpenGumpByArt(g_Player, 10, nullptr, 0, 0); }},
        {"options", [] { OpenGumpByArt(nullptr, 5000, nullptr, 0, 0); }},
        {"minimized journal on the icon grid",
         [] {
             g_OptionAutoArrangeMinimized = 1;
             OpenGumpByArt(nullptr, 7, nullptr, 0, 0)->Minimize();
         }},
        {"container, cascaded",
         [backpack] {
             g_OptionOffsetGumps = 1;
             OpenGumpByArt(backpack, 60, nullptr, 1, 0);
         }},
        {"container, at the right",
         [backpack] {
             g_OptionOffsetGumps = 0;
             OpenGumpByArt(backpack, 60, nullptr, 1, 0);
             g_OptionOffsetGumps = 1;
         }},
        {"shop", [vendor] { OpenGumpByArt(vendor, 48, nullptr, 0, 0); }},
        {"spellbook", [spellbook] { CGump::Attach(new CSpellbookGump(-1, -1, spellbook), nullptr, 0); }},
        {"combat book", [] { OpenGumpByArt(nullptr, 11010, nullptr, 0, 0); }},
        {"book",
         [book] { CGump::Attach(new CBookGump(0, 0, 510, book, u"Tale", u"Ada", 4, 1, 1, 0), nullptr, 0); }},
        {"bulletin board",
         [board] { CGump::Attach(new CBulletinboardGump(board, u"Town board"), nullptr, 0); }},
        {"bulletin message",
         [board] { CGump::Attach(new CBbmsgGump(board, 0, u"Ada", u"Hello", u"", 0), nullptr, 0); }},
        {"skills", [] { CGump::Attach(new CSkillGump(100, 100), nullptr, 0); }},
        {"tips", [] { CGump::Attach(new CTipsGump(200, 100, {"A tip."}, 1, false), nullptr, 0); }},
        {"profile",
         [] { CGump::Attach(new CProfileGump(kPlayer, true, "Nell", u"About me", u"More"), nullptr, 0); }},
        {"object picker",
         [] {
             CGump::Attach(new CObjpickerGump(0, 0, "Pick", 1, 2, {{0x0E75, 0, "Pack"}}), nullptr, 0);
         }},
        {"string picker",
         [] {
             CGump::Attach(new CStringpickerGump("Pick", 1, 2, {{0, 0, "One"}, {0, 0, "Two"}}), nullptr, 0);
         }},
        {"hue picker", [] { CGump::Attach(new CHueGump(0x40000040, 0, 0x0FAB), nullptr, 0); }},
        {"text query",
         [] { CGump::Attach(new CStringqueryGump(1, 2, "Name?", 1, 1, 20, "Your name"), nullptr, 0); }},
        {"item properties",
         [] {
             g_ExtendedFeatures = 1;
             new CNewItemPropGump(-1, -1);
             g_ExtendedFeatures = 0;
         }},
        {"fighting style", [] { CGump::Attach(new CFightingstyleGump(0, 0), nullptr, 0); }},
        {"server gump at the top",
         [] {
             OpenServerGump(40, 0, "{resizepic 0 0 9200 300 200}{button 20 160 247 248 1 0 1}", {}, 1, 7);
         }},
        {"server gump as high as the screen",
         [] {
             OpenServerGump(
                 0, 0,
                 "{resizepic 0 0 9200 300 470}{textentry 30 40 200 20 0 1 0}{button 20 430 247 248 1 0 1}",
                 {u""}, 1, 8);
         }},
        {"help popup", [] { new CTextPopupGump(0, 0, 200, 100, u"Help"); }},
        {"conference chat", [] { OnChatEvent(1005, "ENU", u"Nell", u""); }},
        {"chat name prompt", [] { new CChatPromptGump(nullptr, -1, u"Your name?", u"", nullptr); }},
        {"GM chat",
         [] {
             g_GMChatGump = new CGMChatGump(0, 0, kGMChatDefaultWidth, kGMChatDefaultHeight, 1, u"Ada");
             g_GMChatGump->ClampToScreen();
         }},
        {"messenger web window", [] { ShowMessengerWebWindow(); }},
        {"messenger messages", [] { ShowMessengerMessagesWindow(); }},
        // Opened inside the messages window, at a quarter of it and at its corner.
        {"messenger address book",
         [] {
             ShowMessengerMessagesWindow();
             MessengerMessagesWindow()->OnCommand(13);
         }},
        {"messenger new message",
         [] {
             ShowMessengerMessagesWindow();
             MessengerMessagesWindow()->OnCommand(12);
         }},
        {"help mail", [] { OpenHelpMailWindow(false, u"", u"", false, false, u"", false, u"", u"Help"); }},
        {"escalation", [] { OpenEscalateGump(1, nullptr); }},
        {"context help", [] { OpenContextHelp(); }},
        {"party", [] { OpenPartyGump(); }},
        {"mahjong table", [] { CGump::Attach(CreateMahjongBoardWindow(0x40000050), nullptr, 0); }},
        {"house tool bar", [] { OpenHouseCustomizationGump(50, 0); }},
        {"trade",
         [vendor] {
             CGump::Attach(new CTradeGump(vendor, kOwnTradeBox, kPartnerTradeBox, "Bran"), nullptr, 0);
         }},
        {"course map",
         [map] {
             CGump::Attach(new CCourseGump(0, 0, kCourseLandArt, map, 0, 0, 512, 512, 200, 150), nullptr, 0);
         }},
        // The installation's parchment panel stands for the art the server names.
        {"sign", [board] { CGump::Attach(new CSignGump(100, 100, 1, 0, "Closed", board), nullptr, 0); }},
        {"party chat",
         [] {
             g_PartyList.m_Entries[0].serial = kPlayer;
             OpenPartyChatGump();
         }},
        {"sell list with its bill",
         [vendor] {
             std::vector<ShopSellRecord> records(1);
             records[0].serial = 0x40000070;
             records[0].graphic = 0x0E75;
             records[0].amount = 1;
             records[0].price = 10;
             records[0].name = "Pack";
             auto* shop = new CShopGump(100, 0, vendor, std::move(records));
             CGump::Attach(shop, nullptr, 0);
             if (shop->m_Bill) shop->m_Bill->BringToFront(0);
         }},
        {"GM call page", [] { ShowGMCall(kGMCall); }},
        // A right press on the call page: at its top, and at its foot with the page at the
        // screen's foot.
        {"GM call menu",
         [&menuPointer] {
             ShowGMCall(kGMCall);
             ShowGMCallMenu(g_GMCallPageGump, 10, 10);
             menuPointer = g_GMCallPageGump->m_Y + 10;
         }},
        {"GM call menu at the screen's foot",
         [&menuPointer] {
             ShowGMCall(kGMCall);
             CHtmlGump* page = g_GMCallPageGump;
             page->MoveTo(10, g_BackBufferHeight - page->m_Height, 1, nullptr, 0);
             ShowGMCallMenu(page, 10, page->m_Height - 5);
             menuPointer = page->m_Y + page->m_Height - 5;
         }},
        {"saving notice", [] { new CIGRSaveGump(u"Saving...", nullptr); }},
        {"yes/no question", [] { ConfirmCriminalAttack(0x00000077); }},
        {"long notice",
         [] {
             new CYesNoUnicodeGump(u"A notice.", static_cast<GumpCallback>(&CGump::DestroyGumpCallback),
                                   nullptr);
         }},
        {"GM chat ended notice",
         [] {
             g_GMChatGump = new CGMChatGump(0, 0, kGMChatDefaultWidth, kGMChatDefaultHeight, 1, u"Ada");
             EndGMChatSession();
         }},
        {"GM chat question", [] { AskGMChatSession(); }},
        {"target bar", [vendor] { ShowTargetBar(vendor); }},
        {"combatant bar", [vendor] { ShowCombatantBar(vendor); }},
        // Dragged out of their books and the skills window by a pointer at the screen's top left.
        {"spell icon", [] { CGump::Attach(new CSpelliconGump(0, 0, 1), nullptr, 0); }},
        {"skill icon", [] { CGump::Attach(new CSkilliconGump(0, 0, 0), nullptr, 0); }},
        {"ability icon", [] { CGump::Attach(new CAbilityiconGump(0, 0, 1), nullptr, 0); }},
    };
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}}) {
        ASSERT_NO_FATAL_FAILURE(UnfoldMenubarOn(width, height));
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(testing::Message() << kind.name << " on " << width << "x" << height);
            kind.open();
            RunDeferredGumpDeletes();
            int32_t windows = 0;
            for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
                if (gump == g_GMCallMenuGump) {
                    // It covers the screen, see-through, to take every click: its menu opens
                    // at the pointer, moved up as far as it must to lie whole on the screen.
                    ++windows;
                    int32_t x = 0, y = 0;
                    gump->GetScreenPosition(x, y);
                    const Rect menu = g_GMCallMenuGump->PanelRect(0);
                    const int32_t menuHeight = menu.bottom - menu.top;
                    ASSERT_GT(menuHeight, 0);
                    EXPECT_EQ(y + menu.top, std::min(menuPointer, height - menuHeight));
                    EXPECT_GE(y + menu.top, kMenubarHeight);
                    EXPECT_LE(y + menu.bottom, height);
                    continue;
                }
                if (gump == g_MenubarGump || !gump->KeepsClearOfMenubar() || !gump->m_Visible) continue;
                ++windows;
                // The messenger windows and boxes opened inside a window lie whole on the screen
                // too, with their buttons where a press reaches them.
                for (CGump* child = gump->m_FirstChild; child; child = child->m_Next) {
                    if (!child->IsMessengerGump() || !child->m_Visible) continue;
                    EXPECT_TRUE(LiesWholeOnTheScreen(*child));
                    EXPECT_TRUE(ButtonsAnswerPresses(*static_cast<CMessengerGump*>(child)));
                }
                if (gump->IsMahjongBoardGump() && gump->m_Height > height - kMenubarHeight) {
                    // Taller than the room below the bar: its own side (its working rows) on the
                    // screen, its top under the bar.
                    int32_t first = 0, last = 0;
                    gump->GetWorkingRows(first, last);
                    EXPECT_LT(gump->m_Y, kMenubarHeight);
                    EXPECT_GE(gump->m_Y + first, kMenubarHeight);
                    EXPECT_LE(gump->m_Y + last, height);
                    continue;
                }
                EXPECT_TRUE(LiesWholeOnTheScreen(*gump));
            }
            EXPECT_GT(windows, 0) << "nothing opened";
            CloseWindows();
        }
    }
}

// Server gumps at the places a server gives (under the bar, low on the screen, past its right
// side and bottom as a layout made for a larger screen puts them, before its top left), from a
// small dialog to one taller than the room below the bar: one that fits lies whole on the
// screen, below the bar where the bar reaches; one too tall keeps its working rows there. The
// working rows decide only for one too tall: a 100-high gump placed at y 400 on a 640 x 480
// screen stood as high as its button needed, its frame past the screen's bottom.
TEST_F(MenubarWindowsTest, AServerGumpThatFitsBelowTheBarLiesWhole) {
    const std::pair<int32_t, int32_t> places[] = {{0, 0},      {40, 26},   {40, 200},   {40, 400},
                                                  {300, 1000}, {640, 100}, {1000, 400}, {1000, 1000},
                                                  {-200, -50}, {700, 550}};
    const int32_t heights[] = {100, 300, 453, 470, 573, 600};
    uint32_t gumpId = 100;
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}}) {
        ASSERT_NO_FATAL_FAILURE(UnfoldMenubarOn(width, height));
        for (const auto& [x, y] : places) {
            for (const int32_t tall : heights) {
                SCOPED_TRACE(testing::Message() << tall << "-high gump at " << x << "," << y << " on "
                                                << width << "x" << height);
                // An entry near its top and a reply button 40 rows above its foot (no lower than
                // row 400: what works stays within the room below the bar).
                const std::string layout = "{resizepic 0 0 9200 300 " + std::to_string(tall) +
                                           "}{textentry 30 40 200 20 0 1 0}{button 20 " +
                                           std::to_string(std::min(tall, 440) - 40) + " 247 248 1 0 1}";
                CGenericGump* gump = OpenServerGump(x, y, layout, {u""}, 1, gumpId++);
                ASSERT_EQ(gump->m_Height, tall);
                EXPECT_TRUE(LiesWholeOnTheScreen(*gump));
                CloseWindows();
            }
        }
    }
    // Some places exactly: as near the server's place as lying whole and below the bar allow.
    const struct {
        int32_t screenWidth, screenHeight, x, y, tall, placedX, placedY;
    } exact[] = {
        {640, 480, 40, 400, 100, 40, 380},
        {640, 480, 40, 200, 453, 40, kMenubarHeight},
        {640, 480, 40, 400, 453, 40, kMenubarHeight},
        {640, 480, 40, 0, 453, 40, kMenubarHeight},
        {640, 480, 640, 400, 100, 340, 380},
        {640, 480, 1000, 100, 100, 340, 100},
        {800, 600, 1000, 550, 100, 500, 500},
        {800, 600, 700, 550, 100, 500, 500},
        {800, 600, 40, 0, 100, 40, kMenubarHeight},
    };
    for (const auto& c : exact) {
        SCOPED_TRACE(testing::Message() << c.tall << "-high gump at " << c.x << "," << c.y << " on "
                                        << c.screenWidth << "x" << c.screenHeight);
        g_BackBufferWidth = c.screenWidth;
        g_BackBufferHeight = c.screenHeight;
        UpdateMenubar();
        const std::string layout = "{resizepic 0 0 9200 300 " + std::to_string(c.tall) + "}{button 20 " +
                                   std::to_string(c.tall - 40) + " 247 248 1 0 1}";
        CGenericGump* gump = OpenServerGump(c.x, c.y, layout, {}, 1, gumpId++);
        EXPECT_EQ(gump->m_X, c.placedX);
        EXPECT_EQ(gump->m_Y, c.placedY);
        CloseWindows();
    }
}

// The messenger's address book and compose window open inside the messages window, out of the
// framework's rule with the bar: they open whole on the screen below it, their buttons where a
// press reaches them, and stay so wherever they are dragged. A messages window the player left
// low moves up (no higher than the bar) to make room; a drag with room follows the pointer.
TEST_F(MenubarWindowsTest, NestedMailWindowsKeepTheirButtonsOnTheScreen) {
    ParseMailAddressList(u"<5@x> \"Ann\" (a friend)\r\n.\r\n");
    ASSERT_EQ(MailAddressCount(), 1);
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}}) {
        ASSERT_NO_FATAL_FAILURE(UnfoldMenubarOn(width, height));
        for (const bool low : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << (low ? ", left low" : ""));
            ShowMessengerMessagesWindow();
            CMessengerMessagesGump* messages = MessengerMessagesWindow();
            ASSERT_NE(messages, nullptr);
            if (low) DragWindow(*messages, 0, height - 150 - messages->m_Y);
            messages->OnCommand(13);
            CMessengerGump* book = g_MessengerAddressBookGump;
            ASSERT_NE(book, nullptr);
            EXPECT_GE(messages->m_Y, kMenubarHeight);
            EXPECT_TRUE(LiesWholeOnTheScreen(*book));
            EXPECT_TRUE(ButtonsAnswerPresses(*book));
            // Its compose window, opened at its corner, in turn.
            book->m_AddressList->m_Selected = 0;
            book->OnCommand(6);
            CMessengerGump* compose = g_MessengerComposeGump;
            ASSERT_NE(compose, nullptr);
            ASSERT_EQ(compose->m_Parent, book);
            EXPECT_TRUE(LiesWholeOnTheScreen(*compose));
            EXPECT_TRUE(ButtonsAnswerPresses(*compose));
            delete compose;
            // Dragged far each way, and back a little where it has room.
            const std::pair<int32_t, int32_t> drags[] = {{0, 500}, {500, 0}, {0, -500}, {-500, 0}, {30, 0}};
            for (const auto& [dx, dy] : drags) {
                SCOPED_TRACE(testing::Message() << "the address book dragged by " << dx << "," << dy);
                int32_t x = 0, y = 0;
                book->GetScreenPosition(x, y);
                DragWindow(*book, dx, dy);
                EXPECT_TRUE(LiesWholeOnTheScreen(*book));
                EXPECT_TRUE(ButtonsAnswerPresses(*book));
                if (dx == 30) {
                    int32_t nowX = 0, nowY = 0;
                    book->GetScreenPosition(nowX, nowY);
                    EXPECT_EQ(nowX, x + 30);
                    EXPECT_EQ(nowY, y);
                }
            }
            delete book;
            // The compose window of a new message, at the messages window's corner.
            messages->OnCommand(12);
            compose = g_MessengerComposeGump;
            ASSERT_NE(compose, nullptr);
            ASSERT_EQ(compose->m_Parent, messages);
            EXPECT_TRUE(LiesWholeOnTheScreen(*compose));
            EXPECT_TRUE(ButtonsAnswerPresses(*compose));
            DragWindow(*compose, 40, 300);
            EXPECT_TRUE(LiesWholeOnTheScreen(*compose));
            EXPECT_TRUE(ButtonsAnswerPresses(*compose));
            CloseWindows();
        }
    }
    ClearMailAddresses();
}

// The mahjong table, larger than a 640 x 480 or an 800 x 600 screen, opens with the player's own
// side on the screen (the rack, the score toggle, the dice), its top above the screen, however the
// menu bar stands: unfolded, folded to its toggle, or turned off ("DisableMenubar"); it opens at
// the same place in all three, clear of what the bar shows. The player's drag follows the pointer,
// down to the table's far side. The leave question asked on a table dragged up past the screen's
// top stands whole on the screen (below the bar), inside the table where its buttons answer, and
// asked again after another drag it comes back into view.
TEST_F(MenubarWindowsTest, TheMahjongTableOpensAtTheOwnSideAndAsksWholeBelowTheBar) {
    const MahjongRegion& rack = GetMahjongRegions()[1];
    const MahjongRegion& farRack = GetMahjongRegions()[3];
    enum class Bar { kUnfolded, kFolded, kDisabled };
    for (const auto& screen : {std::pair{640, 480}, std::pair{800, 600}}) {
        // Named, not bound: the checks below capture them, which clang refuses for bindings.
        const int32_t width = screen.first, height = screen.second;
        // Where the table opened below the unfolded bar, the first case of each screen.
        int32_t unfoldedY = 0;
        for (const Bar bar : {Bar::kUnfolded, Bar::kFolded, Bar::kDisabled}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << ", bar "
                                            << (bar == Bar::kUnfolded ? "unfolded"
                                                : bar == Bar::kFolded ? "folded"
                                                                      : "disabled"));
            ASSERT_NO_FATAL_FAILURE(UnfoldMenubarOn(width, height));
            if (bar == Bar::kFolded) {
                ClickMenubarToggle();
                ASSERT_FALSE(g_MenubarGump->IsUnfolded());
            } else if (bar == Bar::kDisabled) {
                g_OptionDisableMenubar = 1;
                UpdateMenubar();
                ASSERT_EQ(g_MenubarGump, nullptr);
            }
            // What the bar shows stays in front of every window.
            const Rect shown = bar == Bar::kUnfolded ? Rect{0, 0, kMenubarWidth, kMenubarHeight}
                               : bar == Bar::kFolded ? Rect{0, 0, kMenubarStubWidth, kMenubarHeight}
                                                     : Rect{};
            OpenMahjongBoard(0x40000050);
            CMahjongBoardGump* board = GetMahjongBoardGump();
            ASSERT_NE(board, nullptr);
            // A screen rectangle lies whole on the screen, clear of the bar.
            const auto clearOfBar = [&](const Rect& rect) {
                return ::testing::AssertionResult(rect.left >= 0 && rect.right <= width && rect.top >= 0 &&
                                                  rect.bottom <= height &&
                                                  IntersectRect(rect, shown).IsEmpty())
                       << "at " << rect.left << "," << rect.top << " to " << rect.right << "," << rect.bottom;
            };
            const auto onScreen = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
                return clearOfBar(
                    Rect{board->m_X + left, board->m_Y + top, board->m_X + right, board->m_Y + bottom});
            };
            const auto questionOnScreen = [&](const CGump& question) {
                int32_t x = 0, y = 0;
                question.GetScreenPosition(x, y);
                return clearOfBar(Rect{x, y, x + question.m_Width, y + question.m_Height});
            };
            EXPECT_TRUE(onScreen(rack.min.x, rack.min.y, rack.max.x + 1, rack.max.y + 1));
            for (const CGump* control : {static_cast<const CGump*>(board->m_ScoreToggle),
                                         static_cast<const CGump*>(board->m_Dice)}) {
                ASSERT_NE(control, nullptr);
                EXPECT_TRUE(onScreen(control->m_X, control->m_Y, control->m_X + control->m_Width,
                                     control->m_Y + control->m_Height))
                    << control->GetTypeName();
            }
            EXPECT_LT(board->m_Y, 0);
            if (bar == Bar::kUnfolded)
                unfoldedY = board->m_Y;
            else
                EXPECT_EQ(board->m_Y, unfoldedY);

            // Dragged down in two steps, it follows the pointer and shows its far side.
            const int32_t openedY = board->m_Y;
            board->OnLeftDown(300, 300);
            board->OnMouseDrag(300, 400);
            EXPECT_EQ(board->m_Y, openedY + 100);
            board->OnMouseDrag(300, 300 + kMahjongBoardSize - height);
            board->OnLeftUp(300, 300);
            EXPECT_TRUE(onScreen(farRack.min.x, farRack.min.y, farRack.max.x + 1, farRack.max.y + 1));

            // Lifted high past the screen's top, then asked.
            DragWindow(*board, 0, -(board->m_Y + 450));
            board->OnRightUp(300, 300);
            auto* question = static_cast<CMessengerGump*>(board->m_QuestionBox.Live());
            ASSERT_NE(question, nullptr);
            EXPECT_TRUE(questionOnScreen(*question));
            EXPECT_TRUE(ButtonsAnswerPresses(*question));
            // Lifted further with the question open, and asked again.
            DragWindow(*board, 0, -100);
            board->OnRightUp(300, 300);
            EXPECT_EQ(board->m_QuestionBox.Live(), question);
            EXPECT_TRUE(questionOnScreen(*question));
            EXPECT_TRUE(ButtonsAnswerPresses(*question));
            CloseWindows();
            if (bar == Bar::kFolded) {
                ClickMenubarToggle();
            }
            g_OptionDisableMenubar = 0;
        }
    }
}

// A window left under the folded bar steps below it when the bar unfolds, with the labels tied
// to it; a click where its top row now lies reaches it, not the bar.
TEST_F(MenubarWindowsTest, AWindowUnderTheFoldedBarStepsBelowItWhenItUnfolds) {
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        ASSERT_NO_FATAL_FAILURE(UnfoldMenubarOn(width, height));
        ClickMenubarToggle();
        ASSERT_FALSE(g_MenubarGump->IsUnfolded());
        CGump* paperdoll = OpenGumpByArt(g_Player, 10, nullptr, 0, 0);
        ASSERT_NE(paperdoll, nullptr);
        paperdoll->MoveTo(100, 0, 1, nullptr, 1);
        ASSERT_EQ(paperdoll->m_Y, 0);
        // One beside the bar's reach and one below it stay where they are.
        auto* beside = new CGump(kMenubarWidth, 0, 0, nullptr, 1, 40, 40);
        CGump::Attach(beside, nullptr, 0);
        auto* below = new CGump(300, 200, 0, nullptr, 1, 40, 40);
        CGump::Attach(below, nullptr, 0);
        ClickMenubarToggle();
        ASSERT_TRUE(g_MenubarGump->IsUnfolded());
        EXPECT_EQ(paperdoll->m_X, 100);
        EXPECT_EQ(paperdoll->m_Y, kMenubarHeight);
        EXPECT_EQ(beside->m_Y, 0);
        EXPECT_EQ(below->m_Y, 200);
        EXPECT_TRUE(LiesWholeOnTheScreen(*paperdoll));
        // Its top row answers the pointer now.
        CGump* hit = GumpAtPoint(100 + paperdoll->m_Width / 2, kMenubarHeight + 1, nullptr, 0);
        ASSERT_NE(hit, nullptr);
        while (hit && hit->m_Parent)
            hit = hit->m_Parent;
        EXPECT_EQ(hit, paperdoll);
        CloseWindows();
    }
}

} // namespace
} // namespace menubar_test
