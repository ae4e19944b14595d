// Macros that open, close, minimize and restore windows, started by their keys through the
// window procedure and run by the world step's macro stage, pressed again and again, on the
// synthetic installation: each kind of window the client opens itself is open once or not at all
// after every press. Also when a window of the kind ended earlier in the same call (a right click
// on it), which no macro may find again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "audio/audio_state.h"
#include "community/community_state.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "graphics/view_state.h"
#include "gump/back_buffer.h"
#include "gump/gump_entry.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "net/network_poll.h"
#include "net/transport/transport_state.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "settings/options.h"
#include "settings/settings_state.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "window_procedure_modules.h"
#include "windows/macros.h"
#include "windows/radar.h"
#include "windows/synthetic_game_data.h"
#include "world/game_state.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace macro_window_keys_test {
namespace {

using platform::Event;
using platform::EventKind;

constexpr uint32_t kPlayer = 0x00000042;
// The macro keys: F5 opens, F6 closes, F7 minimizes, F8 restores (maximizes).
constexpr uint32_t kOpenKey = platform::kKeyF1 + 4;
constexpr uint32_t kCloseKey = platform::kKeyF1 + 5;
constexpr uint32_t kMinimizeKey = platform::kKeyF1 + 6;
constexpr uint32_t kMaximizeKey = platform::kKeyF1 + 7;

Event KeyDown(uint32_t key) {
    Event event;
    event.kind = EventKind::KeyDown;
    event.key = key;
    return event;
}
Event KeyUp(uint32_t key) {
    Event event;
    event.kind = EventKind::KeyUp;
    event.key = key;
    return event;
}

// The kinds of window macros open by themselves, by their macro window number.
struct WindowKind {
    const char* name;
    int32_t window;
    std::function<bool(const CGump*)> is;
    // Whether the macro's maximize opens it when it is not open (the options and party windows).
    bool maximizeOpens;
};

const std::vector<WindowKind>& Kinds() {
    static const std::vector<WindowKind> kinds = {
        {"options", 0, [](const CGump* gump) { return gump->IsOptionsGump(); }, true},
        {"status", 2, [](const CGump* gump) { return gump->IsStatusGump() && gump->m_Object == g_Player; },
         false},
        {"journal", 3, [](const CGump* gump) { return gump->IsTextGump(); }, false},
        {"radar", 8, [](const CGump* gump) { return gump->IsRadarGump(); }, false},
        {"party", 10, [](const CGump* gump) { return gump->IsPartyGump(); }, true},
        {"combat book", 14, [](const CGump* gump) { return gump->IsCombatAbilityBookGump(); }, false},
    };
    return kinds;
}

std::vector<CGump*> Listed(const std::function<bool(const CGump*)>& pick) {
    std::vector<CGump*> found;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (pick(gump)) found.push_back(gump);
    return found;
}

// A point of the screen where the window itself, not a control of it, takes the pointer.
bool PointOfItsOwn(CGump* window, int32_t& x, int32_t& y) {
    for (int32_t dy = 0; dy < window->m_Height && window->m_Y + dy < g_BackBufferHeight; dy += 2)
        for (int32_t dx = 0; dx < window->m_Width && window->m_X + dx < g_BackBufferWidth; dx += 2)
            if (GumpAtPoint(window->m_X + dx, window->m_Y + dy, nullptr, 1) == window) {
                x = window->m_X + dx;
                y = window->m_Y + dy;
                return true;
            }
    return false;
}

class MacroWindowKeys : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetBackend(platform::Backend::Headless);
        ResetModules();
        g_OptionMouseThread = 0;
        CreateMainWindow(nullptr, 0, nullptr, 1);
        platform::ClearEventQueue();
        // The screen the windows are placed on and clicked in (nothing is drawn here).
        g_BackBufferWidth = 640;
        g_BackBufferHeight = 480;
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        InitTiledata();
        SetUnicodeFont(1);
        g_OptionDisableMenubar = 1;
        g_OptionUseToolTips = 0;
        g_GameViewActive = 1;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        for (const uint32_t key : {kOpenKey, kCloseKey, kMinimizeKey, kMaximizeKey}) {
            auto* macro = new CMacro;
            macro->virtualKey = key;
            macro->actionCount = 1;
            CMacro** tail = &g_MacroList;
            while (*tail)
                tail = &(*tail)->next;
            *tail = macro;
        }
    }
    void TearDown() override {
        RunDeferredGumpDeletes();
        while (g_GumpListHead)
            delete g_GumpListHead;
        RunDeferredGumpDeletes();
        FreeMacros();
        FreeTiledata();
        g_ClilocTable.reset();
        FreeFonts();
        ResetTextStyle();
        ResetModules();
    }
    static void ResetModules() { ResetWindowProcedureModules(); }
    // Every macro acts on the window of the number.
    static void AimMacrosAt(int32_t window) {
        const int32_t types[] = {kMacroOpen, kMacroClose, kMacroMinimize, kMacroMaximize};
        int32_t n = 0;
        for (CMacro* macro = g_MacroList; macro; macro = macro->next, ++n) {
            macro->actions[0].type = types[n];
            macro->actions[0].parameter = window;
        }
    }
    // The key through the window procedure, then the world step's macro stage until the macro ran.
    static void Press(uint32_t key) {
        platform::HeadlessQueueEvents(std::vector<Event>{KeyDown(key), KeyUp(key)});
        Event event;
        while (platform::PollEvent(event))
            MainWndProc(event);
        for (int step = 0; step < 10 && g_MacroRunning; ++step)
            RunMacroStep();
        EXPECT_FALSE(g_MacroRunning);
    }

    CSettingsTestFolder m_Folder;
};

TEST_F(MacroWindowKeys, EachKindOpensOnceClosesAndComesBackAgainAndAgain) {
    for (const WindowKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        AimMacrosAt(kind.window);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            Press(kOpenKey);
            ASSERT_EQ(Listed(kind.is).size(), 1u);
            CGump* window = Listed(kind.is).front();
            // Opened again: the same window (the radar switches its size in its place).
            Press(kOpenKey);
            ASSERT_EQ(Listed(kind.is).size(), 1u);
            window = Listed(kind.is).front();
            EXPECT_EQ(window->m_Visible, 1);
            Press(kMinimizeKey);
            ASSERT_LE(Listed(kind.is).size(), 1u);
            Press(kMaximizeKey);
            if (!Listed(kind.is).empty()) {
                EXPECT_EQ(Listed(kind.is).front()->m_Minimized, 0);
            } else {
                EXPECT_FALSE(kind.maximizeOpens);
            }
            Press(kCloseKey);
            EXPECT_TRUE(Listed(kind.is).empty());
            Press(kCloseKey);
            EXPECT_TRUE(Listed(kind.is).empty());
            if (kind.maximizeOpens) {
                Press(kMaximizeKey);
                EXPECT_EQ(Listed(kind.is).size(), 1u);
                Press(kCloseKey);
            }
        }
    }
}

// A window of the kind that ended earlier in the same call, by its right click: the open macro
// opens one (for the radar, without finding the ended one again and again), the close macro closes
// that one, and no walk meets the ended one.
TEST_F(MacroWindowKeys, AWindowThatEndedInTheSameCallIsNeitherFoundNorCounted) {
    for (const WindowKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        AimMacrosAt(kind.window);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            Press(kOpenKey);
            ASSERT_EQ(Listed(kind.is).size(), 1u);
            CGump* window = Listed(kind.is).front();
            window->MoveTo(100, 60, 1, nullptr, 0);
            CGump* opened = nullptr;
            {
                // The rest of one outer call: what ends in it waits for its end to go.
                const CGumpEntry call(nullptr);
                int32_t x = 0, y = 0;
                ASSERT_TRUE(PointOfItsOwn(window, x, y));
                PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y),
                                 MouseEvent(EventKind::MouseDown, x, y, 3),
                                 MouseEvent(EventKind::MouseUp, x, y, 3)});
                EXPECT_TRUE(Listed(kind.is).empty()) << "a walk meets the window that ended";
                Press(kOpenKey);
                ASSERT_EQ(Listed(kind.is).size(), 1u);
                opened = Listed(kind.is).front();
                EXPECT_EQ(opened->m_Visible, 1);
            }
            ASSERT_EQ(Listed(kind.is), std::vector<CGump*>{opened});
            {
                const CGumpEntry call(nullptr);
                Press(kCloseKey);
                EXPECT_TRUE(Listed(kind.is).empty());
                Press(kOpenKey);
                EXPECT_EQ(Listed(kind.is).size(), 1u);
            }
            EXPECT_EQ(Listed(kind.is).size(), 1u);
            Press(kCloseKey);
            EXPECT_TRUE(Listed(kind.is).empty());
        }
    }
}

} // namespace
} // namespace macro_window_keys_test
