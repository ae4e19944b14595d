// Windows that end and, within the same call, are opened, looked for or counted again, all through
// the scripted mouse on the synthetic installation: the radar switched by the menu bar's Map and
// closed and opened again from it, the menu bar closed and made again, folded and unfolded, the
// options window closed by each of its ways and opened again from the paperdoll, and the context
// menus. And what a window's end does for others (its answer to the server, a setting written, the
// picker it opened closed), done as it ends rather than when its memory goes.
//
// A held call stands for the rest of one outer call: the handlers of one key, the tick's window
// work, a walk over the windows. Deletions wait for its end, as they wait for the outermost entry
// point, so whatever runs later in it meets the windows that ended earlier in it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_entry.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "sent_messages.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "synthetic_game_data.h"
#include "windows/button_actions.h"
#include "windows/context_menu.h"
#include "windows/context_menu_gump.h"
#include "windows/gump_factory.h"
#include "windows/menubar.h"
#include "windows/option_items.h"
#include "windows/options_gump.h"
#include "windows/paperdoll.h"
#include "windows/picker_gumps.h"
#include "windows/profile_gump.h"
#include "windows/radar.h"
#include "windows/server_windows.h"
#include "windows/speech_entry.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace ended_windows_test {
namespace {

using platform::EventKind;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000042;
constexpr uint32_t kMenuObject = 0x40000001;

// The rest of one outer call: what ends inside it waits for its end to go.
class CHeldCall {
public:
    CHeldCall() = default;
    CHeldCall(const CHeldCall&) = delete;
    CHeldCall& operator=(const CHeldCall&) = delete;

private:
    const CGumpEntry m_Held{nullptr};
};

void Click(int32_t x, int32_t y, uint32_t button = 1) {
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y, button),
                     MouseEvent(EventKind::MouseUp, x, y, button)});
}

void ClickCentreOf(const CGump* gump, uint32_t button = 1) {
    int32_t x = 0, y = 0;
    gump->GetScreenPosition(x, y);
    Click(x + gump->m_Width / 2, y + gump->m_Height / 2, button);
}

// The top-level windows a walk over the window list meets that pick says are of the kind.
std::vector<CGump*> Listed(const std::function<bool(const CGump*)>& pick) {
    std::vector<CGump*> found;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (pick(gump)) found.push_back(gump);
    return found;
}

bool IsRadar(const CGump* gump) {
    return gump->IsRadarGump();
}
bool IsOptions(const CGump* gump) {
    return gump->IsOptionsGump();
}
bool IsMenubar(const CGump* gump) {
    return gump == g_MenubarGump || std::string(gump->GetTypeName()) == "menubar";
}

// The child button of a window whose press calls the callback.
CButtonGump* ButtonCalling(CGump* window, GumpCallback callback) {
    for (CGump* child = window->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && static_cast<CButtonGump*>(child)->m_Callback == callback)
            return static_cast<CButtonGump*>(child);
    return nullptr;
}

// The options window's button of a command (20 cancel, 21 OK, 22 apply).
CGump* OptionsButton(CGump* window, int32_t command) {
    for (CGump* child = window->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && static_cast<CButtonGump*>(child)->m_ControlId == command) return child;
    return nullptr;
}

class EndedWindowsTest : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        ResetWorldState();
        InitTiledata();
        SetUnicodeFont(1);
        RestoreOptionStartingValues();
        g_OptionDisableMenubar = 0;
        g_OptionUseToolTips = 0;
        g_GameViewActive = 1;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        Repaint();
        ASSERT_NE(g_MenubarGump, nullptr);
    }
    void TearDown() override {
        RunDeferredGumpDeletes();
        while (g_GumpListHead)
            delete g_GumpListHead;
        RunDeferredGumpDeletes();
        ResetContextMenu();
        ResetWorldState();
        FreeTiledata();
        RestoreOptionStartingValues();
        g_OptionDisableMenubar = 0;
        g_ContextMenusEnabled = 0;
        g_ClilocTable.reset();
        FreeFonts();
        ResetTextStyle();
        GumpTest::TearDown();
    }

    static void Repaint() { RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 0); }
    // The bar's button with the callback, pressed and let go through the mouse.
    static void PressMenubar(GumpCallback callback) {
        ASSERT_NE(g_MenubarGump, nullptr);
        CButtonGump* button = ButtonCalling(g_MenubarGump, callback);
        ASSERT_NE(button, nullptr);
        ClickCentreOf(button);
    }
    // A right click on the bar's own frame, beside its buttons.
    static void RightClickMenubar() {
        CGump* bar = g_MenubarGump;
        ASSERT_NE(bar, nullptr);
        for (int32_t x = bar->m_Width - 1; x >= 0; --x)
            for (int32_t y = 0; y < bar->m_Height; ++y)
                if (GumpAtPoint(bar->m_X + x, bar->m_Y + y, nullptr, 1) == bar) {
                    Click(bar->m_X + x, bar->m_Y + y, 3);
                    return;
                }
        FAIL() << "no point of the bar's own";
    }
    static void PressMap() {
        PressMenubar(static_cast<GumpCallback>(&CButtonActionsGump::OpenRadarCallback));
    }
    // The radar's right click, on a pixel of its map.
    static void CloseRadarByRightClick() {
        CRadarGump* radar = g_RadarGump;
        ASSERT_NE(radar, nullptr);
        Click(radar->m_X + radar->m_Width / 2, radar->m_Y + radar->m_Height / 2, 3);
    }
    // The open radar lies listed once, as the one of its kind, and answers the pointer.
    static ::testing::AssertionResult OneRadarOfArt(int32_t art) {
        const std::vector<CGump*> radars = Listed(IsRadar);
        if (radars.size() != 1) return ::testing::AssertionFailure() << radars.size() << " radars listed";
        CGump* radar = radars.front();
        if (radar != static_cast<CGump*>(g_RadarGump))
            return ::testing::AssertionFailure() << "not the radar";
        if (radar->m_ArtId != art) return ::testing::AssertionFailure() << "art " << radar->m_ArtId;
        if (!radar->m_Visible) return ::testing::AssertionFailure() << "hidden";
        const int32_t x = radar->m_X + radar->m_Width / 2, y = radar->m_Y + radar->m_Height / 2;
        if (GumpAtPoint(x, y, nullptr, 1) != radar) return ::testing::AssertionFailure() << "not hit";
        return ::testing::AssertionSuccess();
    }

    CSettingsTestFolder m_Folder;
    CSentMessages m_Sent;
};

// ---- the radar and the menu bar -----------------------------------------------------------

// The Map button closes the open radar and opens the other size where it stood; again and again.
TEST_F(EndedWindowsTest, TheMapButtonSwitchesTheRadarAgainAndAgain) {
    PressMap();
    ASSERT_TRUE(OneRadarOfArt(5010));
    g_RadarGump->MoveTo(100, 60, 1, nullptr, 0);
    int32_t art = 5010;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const CObjectHandle<CGump> before = static_cast<CGump*>(g_RadarGump);
        PressMap();
        art = art == 5010 ? 5011 : 5010;
        EXPECT_FALSE(IsValidObject(before));
        ASSERT_TRUE(OneRadarOfArt(art));
        EXPECT_EQ(g_RadarGump->m_X, 100);
        EXPECT_EQ(g_RadarGump->m_Y, 60);
    }
}

// The radar closed by its right click and opened again by the Map button within one call: the
// ended radar is neither found by the Map button (which would close it again and open the other
// size in its place, and find it again, without end) nor met by a walk over the window list.
TEST_F(EndedWindowsTest, ARadarClosedAndOpenedAgainInOneCallIsOneRadar) {
    PressMap();
    ASSERT_TRUE(OneRadarOfArt(5010));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            const CHeldCall call;
            CloseRadarByRightClick();
            EXPECT_EQ(g_RadarGump, nullptr);
            EXPECT_TRUE(Listed(IsRadar).empty()) << "a walk meets the radar that ended";
            PressMap();
            EXPECT_TRUE(OneRadarOfArt(5010)) << "the small size, as for a radar that is not open";
        }
        EXPECT_TRUE(OneRadarOfArt(5010));
    }
    // And the other way round: a switch to the large size, then its close and another switch.
    {
        const CHeldCall call;
        PressMap();
        EXPECT_TRUE(OneRadarOfArt(5011));
        CloseRadarByRightClick();
        PressMap();
        PressMap();
        EXPECT_TRUE(OneRadarOfArt(5011));
    }
    EXPECT_TRUE(OneRadarOfArt(5011));
}

// The radar's own double click, within one call with the Map button: each change of size, by
// either, finds only the radar that is open.
TEST_F(EndedWindowsTest, DoubleClicksAndTheMapButtonInOneCallSwitchTheOpenRadar) {
    PressMap();
    ASSERT_NE(g_RadarGump, nullptr);
    g_RadarGump->MoveTo(100, 60, 1, nullptr, 0);
    const CHeldCall call;
    int32_t art = 5010;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        CRadarGump* radar = g_RadarGump;
        ASSERT_NE(radar, nullptr);
        const int32_t x = radar->m_X + radar->m_Width / 2, y = radar->m_Y + radar->m_Height / 2;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
        art = art == 5010 ? 5011 : 5010;
        ASSERT_TRUE(OneRadarOfArt(art));
        m_Clock.Advance(2000);
        UpdateMouse();
        PressMap();
        art = art == 5010 ? 5011 : 5010;
        ASSERT_TRUE(OneRadarOfArt(art));
        EXPECT_EQ(g_RadarGump->m_X, 100);
        EXPECT_EQ(g_RadarGump->m_Y, 60);
        m_Clock.Advance(2000);
        UpdateMouse();
    }
}

// The menu bar closed by its right click is made again by the next repaint, also within the same
// call: one bar, shown and working, with its help button; its fold and unfold move the windows
// that are open, never one that ended.
TEST_F(EndedWindowsTest, TheMenubarClosedAndMadeAgainInOneCallIsOneWorkingBar) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            const CHeldCall call;
            const CObjectHandle<CGump> before = static_cast<CGump*>(g_MenubarGump);
            RightClickMenubar();
            EXPECT_EQ(g_MenubarGump, nullptr);
            EXPECT_EQ(g_MenubarHelpButton, nullptr);
            EXPECT_TRUE(Listed(IsMenubar).empty()) << "a walk meets the bar that ended";
            Repaint();
            ASSERT_NE(g_MenubarGump, nullptr);
            EXPECT_NE(static_cast<CGump*>(g_MenubarGump), before.Get());
            EXPECT_EQ(Listed(IsMenubar).size(), 1u);
            EXPECT_EQ(g_MenubarGump->m_Visible, 1);
            ASSERT_NE(g_MenubarHelpButton, nullptr);
            EXPECT_EQ(g_MenubarHelpButton->m_Parent, static_cast<CGump*>(g_MenubarGump));
            // Its Map button works at once.
            PressMap();
            EXPECT_TRUE(OneRadarOfArt(5010));
            delete g_RadarGump;
        }
        ASSERT_NE(g_MenubarGump, nullptr);
        EXPECT_EQ(Listed(IsMenubar).size(), 1u);
        EXPECT_EQ(g_MenubarHelpButton->m_Parent, static_cast<CGump*>(g_MenubarGump));
    }

    // Folded, the bar leaves the top to the windows: a radar there switched by its double click
    // ends, and the unfold puts the open one below the bar, never the one that ended.
    PressMap();
    ASSERT_NE(g_RadarGump, nullptr);
    ClickCentreOf(g_MenubarGump->m_Toggle);
    ASSERT_FALSE(g_MenubarGump->IsUnfolded());
    g_RadarGump->MoveTo(100, 5, 1, nullptr, 0);
    ASSERT_EQ(g_RadarGump->m_Y, 5);
    m_Clock.Advance(2000);
    {
        const CHeldCall call;
        const int32_t x = g_RadarGump->m_X + g_RadarGump->m_Width / 2;
        const int32_t y = g_RadarGump->m_Y + g_RadarGump->m_Height / 2;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
        ASSERT_TRUE(OneRadarOfArt(5011));
        EXPECT_EQ(g_RadarGump->m_Y, 5);
        ClickCentreOf(g_MenubarGump->m_Toggle);
        ASSERT_TRUE(g_MenubarGump->IsUnfolded());
        EXPECT_TRUE(OneRadarOfArt(5011));
        EXPECT_EQ(g_RadarGump->m_Y, kMenubarHeight);
    }
    EXPECT_TRUE(OneRadarOfArt(5011));
}

// ---- the options window ------------------------------------------------------------------

// The options window closed by each of its ways and opened again from the paperdoll's Options
// button within the same call: the new window opens, and the colour picker its row opens stays
// open after the call; the picker of the closed one went with it at once.
TEST_F(EndedWindowsTest, TheOptionsWindowClosedAndOpenedAgainInOneCallIsANewWindow) {
    auto* paperdoll = new CPaperdollGump(340, 200, g_Player, 10, "Nell", 0);
    CGump::Attach(paperdoll, nullptr, 0);
    const auto pressOptions = [paperdoll] {
        CButtonGump* button =
            ButtonCalling(paperdoll, static_cast<GumpCallback>(&CButtonActionsGump::OpenOptionsCallback));
        ASSERT_NE(button, nullptr);
        ClickCentreOf(button);
    };
    // A colour row's swatch on the colour page: the picker opens.
    const auto openPicker = [](COptionsGump* window) {
        int32_t x = 0, y = 0;
        window->TabPosition(3, x, y);
        Click(window->m_X + x + 23, window->m_Y + y + 30);
        const int32_t top = kOptionsRowsTop + window->RowsOfPage(3)[0]->Height();
        Click(window->m_X + kOptionRowX + 5, window->m_Y + top + 5);
    };
    struct Case {
        const char* name;
        std::function<void(COptionsGump*)> close;
    };
    const Case cases[] = {
        {"cancel", [](COptionsGump* window) { ClickCentreOf(OptionsButton(window, 20)); }},
        {"OK", [](COptionsGump* window) { ClickCentreOf(OptionsButton(window, 21)); }},
        {"right click", [](COptionsGump* window) { Click(window->m_X + 300, window->m_Y + 20, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pressOptions();
        ASSERT_EQ(Listed(IsOptions).size(), 1u);
        auto* first = static_cast<COptionsGump*>(Listed(IsOptions).front());
        first->MoveTo(20, 30, 1, nullptr, 0);
        openPicker(first);
        const CObjectHandle<CGump> firstPicker = static_cast<CGump*>(g_OptionsHuePicker);
        ASSERT_TRUE(IsValidObject(firstPicker));
        CGump* second = nullptr;
        CObjectHandle<CGump> secondPicker;
        {
            const CHeldCall call;
            c.close(first);
            EXPECT_TRUE(Listed(IsOptions).empty()) << "a walk meets the window that ended";
            EXPECT_FALSE(IsValidObject(firstPicker)) << "its picker goes with it";
            EXPECT_EQ(g_OptionsHueItem, nullptr);
            pressOptions();
            ASSERT_EQ(Listed(IsOptions).size(), 1u) << "the paperdoll's button opens a new window";
            second = Listed(IsOptions).front();
            EXPECT_EQ(static_cast<CGump*>(g_OptionsGump), second);
            EXPECT_EQ(second->m_Visible, 1);
            second->MoveTo(20, 30, 1, nullptr, 0);
            openPicker(static_cast<COptionsGump*>(second));
            secondPicker = static_cast<CGump*>(g_OptionsHuePicker);
            ASSERT_TRUE(IsValidObject(secondPicker));
        }
        ASSERT_EQ(Listed(IsOptions), std::vector<CGump*>{second});
        EXPECT_TRUE(IsValidObject(secondPicker)) << "the first window's end leaves the new picker open";
        EXPECT_EQ(static_cast<CGump*>(g_OptionsHuePicker), secondPicker.Get());
        ASSERT_NE(g_OptionsHueItem, nullptr);
        EXPECT_EQ(g_OptionsHueItem->m_Owner, second);
        delete static_cast<CHueGump*>(g_OptionsHuePicker);
        delete second;
    }
}

// ---- what a window's end does for others, done as it ends ---------------------------------

// The dye tub's picker answers the server as its OK ends it: what the same call sends next comes
// after the answer.
TEST_F(EndedWindowsTest, TheDyePickerAnswersAsItsOkEndsIt) {
    auto* picker = new CHueGump(0x40000603, 0x0FAB, 13);
    CGump::Attach(picker, nullptr, 0);
    m_Sent.Take();
    CGump* ok = nullptr;
    for (CGump* child = picker->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && child->m_X == 208) ok = child;
    ASSERT_NE(ok, nullptr);
    const CHeldCall call;
    ClickCentreOf(ok);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x95, 0x40, 0x00, 0x06, 0x03, 0x0F, 0xAB, 0x00, 0x03}));
}

// The picture menu answers as its right click ends it.
TEST_F(EndedWindowsTest, ThePictureMenuAnswersAsItsRightClickEndsIt) {
    auto* picker = new CObjpickerGump(0, 40, "Pick", 0x40000600, 7, {{10, 0, "first"}});
    CGump::Attach(picker, nullptr, 0);
    m_Sent.Take();
    const CHeldCall call;
    Click(150, 60, 3);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{(Bytes{0x7D, 0x40, 0x00, 0x06, 0x00, 0x00, 0x07, 0x00, 0x00,
                                                       0x00, 0x00, 0x00, 0x00})});
}

// The own profile sends its edited text as its right click ends it.
TEST_F(EndedWindowsTest, TheOwnProfileSendsItsChangeAsItsRightClickEndsIt) {
    ShowCharacterProfile(kPlayer, "Nell", u"", u"ab");
    std::vector<CGump*> profiles = Listed([](const CGump* gump) { return gump->IsProfileGump(); });
    ASSERT_EQ(profiles.size(), 1u);
    CGump* profile = profiles.front();
    // A click on the paper takes the keys; a typed line and letter change the text.
    Click(profile->m_X + 100, profile->m_Y + 150);
    ASSERT_EQ(g_FocusGump, profile);
    DispatchGameKey('\r');
    DispatchGameKey('c');
    m_Sent.Take();
    const CHeldCall call;
    Click(profile->m_X + 100, profile->m_Y + 150, 3);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0xB8);
    // A profile asked for again in the same call opens anew, with the server's text.
    ShowCharacterProfile(kPlayer, "Nell", u"", u"ab\rc");
    profiles = Listed([](const CGump* gump) { return gump->IsProfileGump(); });
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_NE(profiles.front(), profile);
}

// The tips window writes the player's "don't show" choice as its next button ends it, before the
// next tip the same call may open.
TEST_F(EndedWindowsTest, TheTipsWindowWritesItsChoiceAsItsNextButtonEndsIt) {
    g_ConfigShowTips = 1;
    auto* tip = new CTipsGump(200, 100, {"a tip"}, 5, false);
    CGump::Attach(tip, nullptr, 0);
    ASSERT_NE(tip->m_DontShow, nullptr);
    ClickCentreOf(tip->m_DontShow);
    ASSERT_EQ(tip->m_DontShow->m_Checked, 1);
    CButtonGump* next = ButtonCalling(tip, static_cast<GumpCallback>(&CTipsGump::TipsNextCallback));
    ASSERT_NE(next, nullptr);
    const CHeldCall call;
    ClickCentreOf(next);
    EXPECT_EQ(g_ConfigShowTips, 0);
    EXPECT_NE(m_Folder.ReadUser("qm.cfg").find("ShowTips=no"), std::string::npos);
}

// ---- the context menus ----------------------------------------------------------------------

class EndedContextMenusTest : public EndedWindowsTest {
protected:
    void SetUp() override {
        EndedWindowsTest::SetUp();
        g_ContextMenusEnabled = 1;
        m_Object = new CItem(kMenuObject, 100, 0);
    }
    // The menu the server sends for the object after a click at the point: a plain entry and a
    // secondary one, which the short menu leaves to its more button.
    void AskForMenuAt(int32_t x, int32_t y) {
        OnLeftButtonDown(x, y);
        OnLeftButtonUp(x, y);
        RequestContextMenu(kMenuObject);
        // Texts the installation's table holds.
        ContextMenuEntry plain, secondary;
        plain.tag = 1;
        plain.clilocId = kContextMenuClilocBase + 129;
        secondary.tag = 2;
        secondary.clilocId = kContextMenuClilocBase + 130;
        secondary.flags = kContextEntrySecondary;
        ShowContextMenuEntries(kMenuObject, {plain, secondary});
    }
    static std::vector<CGump*> Menus() {
        return Listed(
            [](const CGump* gump) { return dynamic_cast<const CContextMenuGump*>(gump) != nullptr; });
    }
    CItem* m_Object = nullptr;
};

// The more button ends the short menu from inside its own press and opens the full one; a row of
// that one chosen ends it, and the server's next menu opens in the same call: each time one menu,
// the open one, and the open flag tells it.
TEST_F(EndedContextMenusTest, TheMoreButtonAndAChoiceLeaveOneOpenMenuInOneCall) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const CHeldCall call;
        AskForMenuAt(100, 120);
        ASSERT_TRUE(IsContextMenuOpen());
        CContextMenuGump* shortMenu = g_ContextMenuGump;
        ASSERT_NE(shortMenu, nullptr);
        ASSERT_NE(shortMenu->m_MoreButton, nullptr);
        ClickCentreOf(shortMenu->m_MoreButton);
        ASSERT_TRUE(IsContextMenuOpen());
        ASSERT_NE(g_ContextMenuGump, nullptr);
        EXPECT_EQ(g_ContextMenuGump->m_Mode, kContextMenuFull);
        EXPECT_EQ(Menus(), std::vector<CGump*>{static_cast<CGump*>(g_ContextMenuGump)})
            << "a walk meets the short menu";
        // The second row of the full menu.
        m_Sent.Take();
        Click(g_ContextMenuGump->m_X + 20,
              g_ContextMenuGump->m_Y + kContextMenuMargin + g_ContextMenuGump->m_RowHeight + 3);
        EXPECT_FALSE(IsContextMenuOpen());
        EXPECT_TRUE(Menus().empty());
        EXPECT_EQ(m_Sent.Take().size(), 1u);
        // A click elsewhere asks for the next menu.
        AskForMenuAt(300, 200);
        ASSERT_TRUE(IsContextMenuOpen());
        EXPECT_EQ(g_ContextMenuGump->m_Mode, kContextMenuShort);
        EXPECT_EQ(Menus(), std::vector<CGump*>{static_cast<CGump*>(g_ContextMenuGump)});
        // Closed by a click elsewhere.
        OnLeftButtonDown(500, 400);
        OnLeftButtonUp(500, 400);
        EXPECT_FALSE(IsContextMenuOpen());
        EXPECT_TRUE(Menus().empty());
    }
    EXPECT_TRUE(Menus().empty());
}

} // namespace
} // namespace ended_windows_test
