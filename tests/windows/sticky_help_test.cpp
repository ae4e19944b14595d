// The help text window of popup help with "PopupHelpSticky" on, opened as the player opens it:
// the pointer rests on an item of the game area, the client asks the server, and the server's
// answer opens the window at the remembered place (0,0, the desktop's, or where the player last
// dragged it). Clear of the unfolded menu bar as every other window, at the remembered place
// itself with the bar folded or turned off; the place the player drags it to is what the desktop
// keeps.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "art_fixtures.h"
#include "base/languages.h"
#include "byte_fields.h"
#include "graphics/object_picking.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump/popup_help.h"
#include "gump/text_popup.h"
#include "handlers/connection_func.h"
#include "scene_fixtures.h"
#include "sent_messages.h"
#include "settings/options.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "windows/desktop_layout.h"
#include "windows/game_area.h"
#include "windows/menubar.h"
#include "windows/window_func.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/view_size.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace sticky_help_test {
namespace {

using Bytes = std::vector<uint8_t>;
using platform::EventKind;

constexpr uint32_t kPlayer = 0x00000042;
constexpr uint32_t kChest = 0x40000100;
constexpr uint16_t kPlain = 0x0F00;
// The size the help text answer opens the window at.
constexpr int32_t kPopupWidth = 160;
constexpr int32_t kPopupHeight = 100;
// Where the border strips of the window lie: a press there drags it.
constexpr int32_t kBorderThickness = 8;

enum class Bar { kUnfolded, kFolded, kOff };

// A 32-bit field of the desktop file, least significant byte first.
void PutU32LE(Bytes& bytes, uint32_t value) {
    for (int32_t shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Every global the test sets, as it found them; put back whatever way the test ends.
struct CKeptGlobals {
    uint8_t optionSticky = g_OptionPopupHelpSticky;
    uint8_t sticky = g_PopupHelpSticky;
    uint8_t optionEnabled = g_OptionPopupHelpEnabled;
    int32_t preDelay = g_OptionPopupHelpPreDelay;
    uint8_t active = g_PopupHelpActive;
    uint8_t disableMenubar = g_OptionDisableMenubar;
    uint8_t useToolTips = g_OptionUseToolTips;
    int32_t popupX = g_TextPopupX;
    int32_t popupY = g_TextPopupY;

    ~CKeptGlobals() {
        SetBooleanOption(u"PopupHelpSticky", optionSticky != 0);
        g_OptionPopupHelpSticky = optionSticky;
        g_PopupHelpSticky = sticky;
        g_OptionPopupHelpEnabled = optionEnabled;
        g_OptionPopupHelpPreDelay = preDelay;
        g_PopupHelpActive = active;
        g_OptionDisableMenubar = disableMenubar;
        g_OptionUseToolTips = useToolTips;
        g_TextPopupX = popupX;
        g_TextPopupY = popupY;
    }
};

class StickyHelp : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        ParseTiledata({});
        InstallStaticArt(0x4000 + kPlain, 20, 20, std::vector<uint16_t>(400, 0x1111));
        InstallPlainGumpArt(kMenubarNarrowButtonArt, 60, 25, 0x4210);
        InstallPlainGumpArt(kMenubarWideButtonArt, 88, 25, 0x4631);
        for (int32_t piece = 0; piece < 9; ++piece)
            InstallPlainGumpArt(kMenubarFrameArt + piece, 8, 9, 0x2108);
        InstallPlainGumpArt(kMenubarFoldedArt, 20, 20, 0x7C00);
        InstallPlainGumpArt(kMenubarUnfoldedArt, 20, 20, 0x03E0);
        InstallPlainGumpArt(kBorderTopArt, 20, kBorderThickness, 0x0C63);
        InstallPlainGumpArt(kBorderSideArt, kBorderThickness, 20, 0x0C63);
        g_OptionDisableMenubar = 0;
        g_OptionUseToolTips = 0;
        g_GameViewActive = 1;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(32, 32), 0);
        m_Area = new CMapGump;
        g_GameAreaGump = m_Area;
        m_Chest = new CItem(kChest, kPlain, 0);
        m_Chest->PlaceInWorld(PackPosition(33, 33), 0);
        CentreScrollOn(32, 32);
        ResetDesktopState();
        ResetPopupHelpState();
        // The language check leaves popup help on for any client language but English, the only
        // one an empty installation offers: it is left on here as for another language.
        CheckClientLanguage();
        g_PopupHelpActive = 1;
        g_OptionPopupHelpEnabled = 1;
        g_OptionPopupHelpPreDelay = 1000;
        SetBooleanOption(u"PopupHelpSticky", true);
        RepaintGumps(Rect{0, 0, 640, 480}, 0);
        ASSERT_NE(g_MenubarGump, nullptr);
        ASSERT_TRUE(g_MenubarGump->IsUnfolded());
        m_Sent.Take();
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetPopupHelpState();
        ResetDesktopState();
        ResetClientLanguageCheck();
        ResetLanguages();
        ResetWorldState();
        GumpTest::TearDown();
    }

    // A point of the game area where the chest, and nothing in front of it, is under the mouse.
    bool PointOnChest(int32_t& x, int32_t& y) const {
        const Rect& rect = m_Chest->m_ScreenRect;
        for (int32_t sy = rect.top; sy < rect.bottom; ++sy)
            for (int32_t sx = rect.left; sx < rect.right; ++sx)
                if (sx - g_ViewScrollX >= 0 && sx - g_ViewScrollX < GetViewWidth() &&
                    sy - g_ViewScrollY >= 0 && sy - g_ViewScrollY < GetViewHeight() &&
                    GetWorldObjectAt(sx - g_ViewScrollX, sy - g_ViewScrollY) == m_Chest) {
                    x = sx - g_ViewScrollX + g_GameAreaOffsetX;
                    y = sy - g_ViewScrollY + g_GameAreaOffsetY;
                    return true;
                }
        return false;
    }

    // The bar as the case wants it: the toggle folds and unfolds it, the option turns it off
    // at the next frame and back on.
    static void SetBar(Bar bar) {
        g_OptionDisableMenubar = bar == Bar::kOff ? 1 : 0;
        RepaintGumps(Rect{0, 0, 640, 480}, 0);
        if (bar == Bar::kOff) {
            ASSERT_EQ(g_MenubarGump, nullptr);
            return;
        }
        ASSERT_NE(g_MenubarGump, nullptr);
        if (g_MenubarGump->IsUnfolded() != (bar == Bar::kUnfolded)) Click(10, 10);
        ASSERT_EQ(g_MenubarGump->IsUnfolded(), bar == Bar::kUnfolded);
    }
    static void Click(int32_t x, int32_t y) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
    }

    // The pointer rests on the chest until the client asks the server for its help text, and
    // the server answers: the help window it opens, null when none opened.
    CTextPopupGump* OpenHelpOnChest() {
        int32_t x = 0, y = 0;
        if (!PointOnChest(x, y)) {
            ADD_FAILURE() << "no point of the game area shows the chest";
            return nullptr;
        }
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)});
        Bytes request;
        for (int32_t tick = 0; tick < 20 && request.empty(); ++tick) {
            m_Clock.Advance(250);
            UpdateMouse();
            for (const Bytes& sent : m_Sent.Take())
                if (!sent.empty() && sent[0] == 0xB6) request = sent;
        }
        Bytes asked;
        PutU32BE(asked, kChest);
        if (request.size() < 5 || Bytes(request.begin() + 1, request.begin() + 5) != asked) {
            ADD_FAILURE() << "the resting pointer asked for no help text of the chest";
            return nullptr;
        }
        Bytes payload;
        PutU32BE(payload, kChest);
        for (char16_t c : std::u16string(u"A chest."))
            PutU16BE(payload, static_cast<uint16_t>(c));
        Bytes answer = ServerMessage(0xB7, payload);
        DispatchServerMessage(*g_GameConnection, answer.data());
        return dynamic_cast<CTextPopupGump*>(g_HelpTextPopup.Get());
    }

    // The pointer leaves the chest and the window: the window closes and popup help idles.
    static void LeaveHelp() {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, 630, 470)});
        ASSERT_EQ(g_HelpTextPopup, nullptr);
    }

    // The player drags the window by its bottom border by (dx, dy); the pointer ends inside it,
    // where it keeps the window open.
    static void DragHelp(CTextPopupGump& popup, int32_t dx, int32_t dy) {
        int32_t x = 0, y = 0;
        popup.GetScreenPosition(x, y);
        x += kPopupWidth / 2;
        y += kPopupHeight - kBorderThickness / 2;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseMove, x + dx, y + dy),
                         MouseEvent(EventKind::MouseUp, x + dx, y + dy)});
    }

    // The place the desktop file keeps for the help window: its last record.
    static std::pair<int32_t, int32_t> SavedPlace() {
        const Bytes bytes = BuildDesktop();
        if (bytes.size() < 9 || bytes[bytes.size() - 9] != 9) return {-1, -1};
        auto field = [&](size_t at) {
            return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                        uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24);
        };
        return {field(bytes.size() - 8), field(bytes.size() - 4)};
    }

    static std::pair<int32_t, int32_t> PlaceOf(const CGump& gump) {
        int32_t x = 0, y = 0;
        gump.GetScreenPosition(x, y);
        return {x, y};
    }

    CKeptGlobals m_Kept;
    // The language check reads the installation's language list.
    CEmptyTestInstallation m_Installation;
    CSentMessages m_Sent;
    CMapGump* m_Area = nullptr;
    CItem* m_Chest = nullptr;
};

// The remembered place, none (0,0) or the desktop's, with the bar unfolded, folded and turned
// off: under the unfolded bar the window stands just below it, and keeps its foot on the screen
// where the bar reaches; elsewhere, and without the bar, it stands at the place. The place the
// desktop keeps stays the remembered one.
TEST_F(StickyHelp, TheHelpWindowOpensAtItsPlaceClearOfTheUnfoldedBar) {
    struct Case {
        const char* what;
        Bar bar;
        bool fromDesktop;
        int32_t x, y;
        int32_t shownX, shownY;
    } const cases[] = {
        {"no place kept, the bar unfolded", Bar::kUnfolded, false, 0, 0, 0, kMenubarHeight},
        {"a place whose top rows lie under the bar", Bar::kUnfolded, true, 100, 10, 100, kMenubarHeight},
        {"a place just below the bar", Bar::kUnfolded, true, 100, kMenubarHeight, 100, kMenubarHeight},
        {"a place well below the bar", Bar::kUnfolded, true, 300, 200, 300, 200},
        {"a place whose foot lies past the screen", Bar::kUnfolded, true, 0, 430, 0, 480 - kPopupHeight},
        {"a place beside the bar's reach", Bar::kUnfolded, true, kMenubarWidth, 0, kMenubarWidth, 0},
        {"no place kept, the bar folded", Bar::kFolded, false, 0, 0, 0, 0},
        {"a place past the screen's foot, the bar folded", Bar::kFolded, true, 0, 430, 0, 430},
        {"no place kept, the bar turned off", Bar::kOff, false, 0, 0, 0, 0},
        {"a place under the bar's strip, the bar turned off", Bar::kOff, true, 100, 10, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDesktopState();
        if (c.fromDesktop) {
            // The player's desktop file holding only the help window's place.
            Bytes desktop;
            PutU32LE(desktop, kPlayer);
            desktop.push_back(9);
            PutU32LE(desktop, static_cast<uint32_t>(c.x));
            PutU32LE(desktop, static_cast<uint32_t>(c.y));
            ReadDesktop(desktop);
        }
        ASSERT_NO_FATAL_FAILURE(SetBar(c.bar));
        CTextPopupGump* popup = OpenHelpOnChest();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetText(), u"A chest.");
        EXPECT_EQ(PlaceOf(*popup), std::make_pair(c.shownX, c.shownY));
        EXPECT_EQ(SavedPlace(), std::make_pair(c.x, c.y)) << "the remembered place stays";
        if (c.bar == Bar::kUnfolded) {
            // Its top row answers the pointer, not the bar.
            CGump* hit = GumpAtPoint(c.shownX + 10, c.shownY + 1, nullptr, 0);
            while (hit && hit->m_Parent)
                hit = hit->m_Parent;
            EXPECT_EQ(hit, popup);
        }
        ASSERT_NO_FATAL_FAILURE(LeaveHelp());
    }
}

// The place the player drags the window to is remembered and kept by the desktop: the next help
// window opens there, below the unfolded bar when the place lies under it, at the place itself
// with the bar folded.
TEST_F(StickyHelp, TheDraggedPlaceIsRememberedAndKeptClearOfTheBar) {
    CTextPopupGump* popup = OpenHelpOnChest();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(PlaceOf(*popup), std::make_pair(0, kMenubarHeight));
    DragHelp(*popup, 40, 60);
    ASSERT_EQ(g_HelpTextPopup, popup) << "the window stays while the pointer lies inside it";
    EXPECT_EQ(g_CaptureGump, nullptr) << "let go, the window gives the pointer back";
    EXPECT_EQ(PlaceOf(*popup), std::make_pair(40, kMenubarHeight + 60));
    EXPECT_EQ(SavedPlace(), std::make_pair(40, kMenubarHeight + 60));
    // Dragged up, it stops below the bar, and that is the place it keeps.
    DragHelp(*popup, 0, -80);
    ASSERT_EQ(g_HelpTextPopup, popup);
    EXPECT_EQ(PlaceOf(*popup), std::make_pair(40, kMenubarHeight));
    EXPECT_EQ(SavedPlace(), std::make_pair(40, kMenubarHeight));
    ASSERT_NO_FATAL_FAILURE(LeaveHelp());

    // With the bar folded the window goes up to the screen's top, and opens there again.
    ASSERT_NO_FATAL_FAILURE(SetBar(Bar::kFolded));
    popup = OpenHelpOnChest();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(PlaceOf(*popup), std::make_pair(40, kMenubarHeight));
    DragHelp(*popup, 20, -kMenubarHeight);
    ASSERT_EQ(g_HelpTextPopup, popup);
    EXPECT_EQ(PlaceOf(*popup), std::make_pair(60, 0));
    EXPECT_EQ(SavedPlace(), std::make_pair(60, 0));
    ASSERT_NO_FATAL_FAILURE(LeaveHelp());
    popup = OpenHelpOnChest();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(PlaceOf(*popup), std::make_pair(60, 0));
    ASSERT_NO_FATAL_FAILURE(LeaveHelp());

    // Unfolded again: below the bar, the place kept as the player left it.
    ASSERT_NO_FATAL_FAILURE(SetBar(Bar::kUnfolded));
    popup = OpenHelpOnChest();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(PlaceOf(*popup), std::make_pair(60, kMenubarHeight));
    EXPECT_EQ(SavedPlace(), std::make_pair(60, 0));
    ASSERT_NO_FATAL_FAILURE(LeaveHelp());
}

} // namespace
} // namespace sticky_help_test
