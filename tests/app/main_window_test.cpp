// The window procedure with scripted events on the headless backend: key
// routing, commands, closing, resizing, full screen and paste limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/main_loop.h"
#include "app/main_window.h"
#include "audio/audio_state.h"
#include "audio/music.h"
#include "base/tick.h"
#include "community/community_state.h"
#include "community/help.h"
#include "frontend/credits.h"
#include "frontend/login_notices.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/view_state.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/full_screen.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "gump/mouse.h"
#include "net/network_poll.h"
#include "net/transport/transport_state.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_state.h"
#include "settings/user_files.h"
#include "support/address_reuse.h"
#include "support/art_fixtures.h"
#include "support/fatal_trap.h"
#include "support/scope_restore.h"
#include "support/settings_folder.h"
#include "tools/make_install/install_writer.h"
#include "window_procedure_modules.h"
#include "windows/macros.h"
#include "windows/name_label.h"
#include "windows/radar.h"
#include "windows/speech_entry.h"
#include "world/game_state.h"
#include "world/player.h"
#include "world/view_size.h"
#include "world/world_state.h"

namespace {

// The speech line takes only characters its font shows: a UTF-16 line and a Unicode font of
// ASCII, 'é' and one CJK character, 4 pixels each.
void UseUnicodeSpeechLine() {
    static std::vector<uint8_t> file;
    std::vector<CUnicodeGlyphDesc> glyphs;
    for (char16_t ch = 33; ch < 127; ++ch)
        glyphs.push_back({ch, 0, 0, 3, 2, {0xE0, 0xE0}});
    glyphs.push_back({u'\u00E9', 0, 0, 3, 2, {0xE0, 0xE0}});
    glyphs.push_back({u'\u4E2D', 0, 0, 3, 2, {0xE0, 0xE0}});
    file = EncodeUnicodeFont(glyphs);
    for (int32_t font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, file);
    g_OptionUnicodeSpeech = 1;
}

using platform::Event;
using platform::EventKind;

Event Key(EventKind kind, uint32_t key, uint32_t mods = 0, bool repeat = false) {
    Event e;
    e.kind = kind;
    e.key = key;
    e.mods = mods;
    e.repeat = repeat;
    return e;
}
Event Down(uint32_t key, uint32_t mods = 0, bool repeat = false) {
    return Key(EventKind::KeyDown, key, mods, repeat);
}
Event Up(uint32_t key, uint32_t mods = 0) {
    return Key(EventKind::KeyUp, key, mods);
}
Event Char(char16_t ch) {
    Event e;
    e.kind = EventKind::Char;
    e.ch = ch;
    return e;
}
Event Simple(EventKind kind, int32_t code = 0, int32_t x = 0, int32_t y = 0) {
    Event e;
    e.kind = kind;
    e.code = code;
    e.x = x;
    e.y = y;
    return e;
}
Event Mouse(EventKind kind, uint32_t button, int32_t x, int32_t y) {
    Event e = Simple(kind, 0, x, y);
    e.button = button;
    return e;
}

// A gump that records the keys it is given.
class CRecordingGump : public CGump {
public:
    void OnKey(int32_t key) override { keys.push_back(key); }
    bool IsInputControlGump() const override { return singleLine; }
    std::vector<int32_t> keys;
    bool singleLine = false;
};

class COptionsWindow : public CGump {
public:
    bool IsOptionsGump() const override { return true; }
    CGump* GetKeyField() override { return keyField; }
    void OnChildChanged(CGump* child) override { changed = child; }
    CGump* keyField = nullptr;
    CGump* changed = nullptr;
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetBackend(platform::Backend::Headless);
        ResetModules();
        g_OptionMouseThread = 0; // no cursor timer thread
        g_GameViewActive = 0;
        g_FocusGump = nullptr;
        g_AllNamesShown = false;
        g_SpeechEntry = &m_Speech;
        CreateMainWindow(nullptr, 0, nullptr, 1);
        Pump();
    }
    void TearDown() override {
        platform::HeadlessSetFrameLimit(0);
        ResetModules();
        g_SpeechEntry = nullptr;
        g_FocusGump = nullptr;
    }
    static void ResetModules() { ResetWindowProcedureModules(); }
    static void DrainEvents() { platform::ClearEventQueue(); }
    // What the main loop does: every event to the window procedure until a quit.
    void Pump() {
        Event e;
        while (platform::PollEvent(e)) {
            if (e.kind == EventKind::Quit) {
                m_QuitCodes.push_back(e.code);
                continue;
            }
            MainWndProc(e);
        }
    }
    void Send(std::vector<Event> events) {
        platform::HeadlessQueueEvents(events);
        Pump();
    }

    // The window saves its settings (full screen, for one) into a settings folder of the
    // test, never the user's own.
    CSettingsTestFolder m_Folder;
    CSpeechEntry m_Speech;
    std::vector<int> m_QuitCodes;
};

TEST_F(MainWindow, OpensAtTheClassicSizeAndSizesThePicture) {
    int w = 0, h = 0;
    platform::GetWindowClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(g_MainWindow);
    EXPECT_EQ(g_WindowActive, 1);
    EXPECT_EQ(g_BackBufferWidth, 640);
    EXPECT_EQ(g_BackBufferHeight, 480);
    EXPECT_NE(g_BackBuffer, nullptr);
}

TEST_F(MainWindow, TheFirstClientAreaFitsTheScreen) {
    struct {
        int screenWidth, screenHeight, width, height;
    } cases[] = {{1024, 768, 640, 480}, {600, 400, 600, 400}, {640, 480, 640, 480}};
    for (const auto& c : cases) {
        platform::DestroyMainWindowSurface();
        DrainEvents();
        platform::HeadlessSetDesktop(c.screenWidth, c.screenHeight, 32);
        CreateMainWindow(nullptr, 0, nullptr, 1);
        int w = 0, h = 0;
        platform::GetWindowClientSize(w, h);
        EXPECT_EQ(w, c.width) << c.screenWidth;
        EXPECT_EQ(h, c.height) << c.screenHeight;
    }
    platform::HeadlessSetDesktop(1920, 1080, 32);
}

TEST(MainWindowTitle, ProductNameThenTextCutTo499) {
    EXPECT_EQ(BuildMainWindowTitle(nullptr), "Quellmoor");
    EXPECT_EQ(BuildMainWindowTitle("Ada Lind"), "Quellmoor - Ada Lind");
    const std::string long_(800, 'x');
    EXPECT_EQ(BuildMainWindowTitle(long_.c_str()).size(), 499u);
}

TEST_F(MainWindow, HoldingTabEntersWarOnceAndReleasingReturnsToPeace) {
    g_GameViewActive = 1;
    Send({Down(platform::kKeyTab)});
    EXPECT_TRUE(IsWarModeActive());
    Send({Down(platform::kKeyTab, 0, true), Down(platform::kKeyTab, 0, true)});
    EXPECT_TRUE(IsWarModeActive());
    Send({Up(platform::kKeyTab)});
    EXPECT_FALSE(IsWarModeActive());

    g_OptionHoldTabForCombat = 0; // Tab toggles, auto-repeats do nothing
    g_Player = new CPlayerMobile(1);
    Send({Down(platform::kKeyTab), Down(platform::kKeyTab, 0, true), Up(platform::kKeyTab)});
    EXPECT_TRUE(IsWarModeActive());
    ApplyWarMode(1); // the toggle reads the player's flag, which the server's answer sets
    Send({Down(platform::kKeyTab)});
    EXPECT_FALSE(IsWarModeActive());
    ApplyWarMode(0);
    g_Player->Destroy();

    g_GameViewActive = 0; // outside the game view Tab changes nothing
    Send({Down(platform::kKeyTab)});
    EXPECT_FALSE(IsWarModeActive());
}

TEST_F(MainWindow, CtrlAndShiftTogetherShowAllNames) {
    // The keys are let go through the window at the end: the mouse module keeps them held
    // past the test otherwise.
    const CAtScopeEnd release([this] { Send({Up(platform::kKeyShift), Up(platform::kKeyControl)}); });
    g_GameViewActive = 1;
    Send({Down(platform::kKeyControl, platform::kModCtrl)});
    EXPECT_FALSE(g_AllNamesShown);
    Send({Down(platform::kKeyShift, platform::kModCtrl | platform::kModShift)});
    EXPECT_TRUE(g_AllNamesShown);
    Send({Up(platform::kKeyShift, platform::kModCtrl)});
    EXPECT_FALSE(g_AllNamesShown);
    g_OptionObjectHandles = 0;
    Send({Down(platform::kKeyShift, platform::kModCtrl | platform::kModShift)});
    EXPECT_FALSE(g_AllNamesShown);
}

TEST_F(MainWindow, TheOptionsKeyFieldCapturesRawKeys) {
    COptionsWindow options;
    CRecordingGump field;
    field.m_Parent = &options;
    options.keyField = &field;
    g_FocusGump = &field;
    Send({Down('K', platform::kModShift)});
    EXPECT_EQ(g_CapturedKeyCode, static_cast<uint32_t>('K'));
    EXPECT_EQ(g_CapturedKeyData & platform::kModShift, platform::kModShift);
    EXPECT_EQ(options.changed, &field);
    g_FocusGump = nullptr;
}

TEST_F(MainWindow, MacrosStartByKeyAndModifiers) {
    CMacro first, second, third;
    first.virtualKey = 'A';
    second.virtualKey = platform::kKeyF1 + 4;
    second.ctrl = 1;
    third.virtualKey = 'M';
    third.alt = 1;
    first.next = &second;
    second.next = &third;
    g_MacroList = &first;
    g_GameViewActive = 1;

    Send({Down(platform::kKeyF1 + 4)}); // F5 without Ctrl: no macro
    EXPECT_FALSE(g_MacroRunning);
    Send({Down(platform::kKeyF1 + 4, platform::kModCtrl)});
    EXPECT_TRUE(g_MacroRunning);
    EXPECT_EQ(g_CurrentMacro, &second);
    g_MacroRunning = 0;
    g_MacroList = nullptr;
}

TEST_F(MainWindow, KeysThatStartNoMacroGoOnToTheLaterSteps) {
    CMacro macro;
    macro.virtualKey = 'A';
    g_MacroList = &macro;
    // F1 matches no macro: it must still open the help window (whose page needs fonts).
    InstallSyntheticFonts();
    Send({Down(platform::kKeyF1)});
    ASSERT_NE(g_ContextHelpGump, nullptr);
    CContextHelpGump* first = g_ContextHelpGump;
    Send({Down(platform::kKeyF1)});
    EXPECT_EQ(g_ContextHelpGump, first); // open already: raised, not doubled
    // A navigation key matching no macro reaches the focused gump.
    CRecordingGump gump;
    g_FocusGump = &gump;
    Send({Down(platform::kKeyLeft), Down(platform::kKeyDelete), Down('Q')});
    EXPECT_EQ(gump.keys, (std::vector<int32_t>{0xE000 + 0x25, 0xE000 + 0x2E}));
    g_FocusGump = nullptr;
    g_MacroList = nullptr;
    ResetCommunityState();
    RemoveSyntheticFonts();
}

TEST_F(MainWindow, AnAltMacroDropsOnlyItsOwnCharacter) {
    CMacro macro;
    macro.virtualKey = 'M';
    macro.alt = 1;
    g_MacroList = &macro;
    g_GameViewActive = 1;
    UseUnicodeSpeechLine();
    // The event after the key is a click: it is delivered, not removed.
    Send({Down('M', platform::kModAlt), Mouse(EventKind::MouseDown, 1, 33, 44),
          Mouse(EventKind::MouseUp, 1, 33, 44)});
    EXPECT_TRUE(g_MacroRunning);
    int32_t x = 0, y = 0;
    GetLastClickPosition(x, y);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    // The key's own character right after it is dropped; later characters arrive.
    g_MacroRunning = 0;
    Send({Down('M', platform::kModAlt), Char(u'm'), Char(u'k')});
    EXPECT_EQ(m_Speech.m_Line, u"k");
    g_MacroList = nullptr;
    g_MacroRunning = 0;
}

TEST_F(MainWindow, CharactersGoToTheFocusedGumpOrTheSpeechLine) {
    g_GameViewActive = 1;
    UseUnicodeSpeechLine();
    Send({Char(u'h'), Char(u'\u00E9'), Char(u'\u4E2D')}); // typed text of any keyboard
    EXPECT_EQ(m_Speech.m_Line, u"h\u00E9\u4E2D");
    CRecordingGump gump;
    g_FocusGump = &gump;
    Send({Char(u'z'), Char(9)});
    EXPECT_EQ(gump.keys, (std::vector<int32_t>{'z', 9}));
    g_FocusGump = nullptr;
    // With Alt held a control character is a system character: not typed.
    Send({Down(platform::kKeyBack, platform::kModAlt), Char(8), Down(platform::kKeyBack), Char(8)});
    EXPECT_EQ(m_Speech.m_Line, u"h\u00E9");
}

TEST_F(MainWindow, CommandsAndAccelerators) {
    // The radar reads its colours through the file manager: an empty installation of this
    // test, never the one the machine's registry names.
    m_Folder.UseInstallation("install");
    Send({Simple(EventKind::Command, kCommandWarMode)});
    EXPECT_FALSE(IsWarModeActive()); // only in the game view
    g_GameViewActive = 1;
    Send({Simple(EventKind::Command, kCommandWarMode)});
    EXPECT_TRUE(IsWarModeActive());
    std::vector<std::string> boxes;
    platform::SetMessageBoxHook([&boxes](const std::string& text, const std::string&,
                                         platform::MessageBoxButtons, platform::MessageBoxIcon) {
        boxes.push_back(text);
        return platform::MessageBoxResult::Ok;
    });
    // Without the options art the factory says so instead of opening the window.
    Send({Simple(EventKind::Command, kCommandOptions)});
    platform::SetMessageBoxHook({});
    EXPECT_EQ(boxes, std::vector<std::string>{"Missing ClientCfg GUMP art!"});
    Send({Simple(EventKind::Command, kCommandRadar)});
    ASSERT_NE(g_RadarGump, nullptr);
    EXPECT_EQ(g_GumpListHead, g_RadarGump);
    delete g_RadarGump;
    Send({Simple(EventKind::Command, kCommandObscenityFilter)});
    EXPECT_EQ(g_OptionObscenityFilter, 0);
    const uint8_t music = g_MusicEnabled;
    Send({Simple(EventKind::Command, kCommandMusic)});
    EXPECT_NE(g_MusicEnabled, music);
    Send({Simple(EventKind::Command, kCommandMusic)});
    Send({Down('F', platform::kModCtrl | platform::kModShift)});
    EXPECT_EQ(g_OptionFootsteps, 0);
    Send({Down('F', platform::kModCtrl)}); // not the accelerator
    EXPECT_EQ(g_OptionFootsteps, 0);
    Send({Simple(EventKind::Command, 12345), Down('Z', platform::kModCtrl)}); // no handler
    EXPECT_TRUE(platform::MainWindowExists());
}

TEST_F(MainWindow, CloseOutsideTheGameViewDestroysAndQuits) {
    const int32_t saves = g_DesktopSaveCount;
    Send({Simple(EventKind::Close)});
    EXPECT_FALSE(platform::MainWindowExists());
    EXPECT_FALSE(g_MainWindow);
    EXPECT_EQ(m_QuitCodes, (std::vector<int>{0}));
    EXPECT_TRUE(g_SuppressDisconnect);
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);
}

TEST_F(MainWindow, CloseWhilePlayingAsksTheGameToQuit) {
    CSettingsTestFolder folder;
    g_GameViewActive = 1;
    // The game's quit ends nothing inside the window procedure: it asks the shell for its
    // shutdown (the loop's quit, code 0), which tears the window down afterwards.
    CFatalTrap trap;
    Send({Simple(EventKind::Close)});
    EXPECT_EQ(m_QuitCodes, (std::vector<int>{0}));
    EXPECT_TRUE(platform::MainWindowExists());
    EXPECT_FALSE(g_SuppressDisconnect);
}

// The picture keeps the game view's size in a window of any size (the platform shows it scaled);
// the window itself is held to the sizes the setting allows.
TEST_F(MainWindow, ResizingKeepsThePictureAtTheViewSize) {
    g_ConfigAllowWindowResize = 1;
    uint16_t* const buffer = g_BackBuffer;
    Send({Simple(EventKind::Size, 0, 803, 601)});
    EXPECT_EQ(g_BackBufferWidth, 640);
    EXPECT_EQ(g_BackBufferHeight, 480);
    EXPECT_EQ(g_BackBuffer, buffer) << "the same picture needs no new buffers";
    int w = 0, h = 0;
    platform::GetWindowClientSize(w, h);
    EXPECT_EQ(w, 804);
    EXPECT_EQ(h, 604);
    Send({Simple(EventKind::Size, 0, 500, 300)}); // below the view: snaps back
    platform::GetWindowClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(g_BackBufferWidth, 640);

    // The larger game view takes a larger picture at once.
    SetViewSize(800, 600);
    Send({Simple(EventKind::Size, 0, 1000, 760)});
    EXPECT_EQ(g_BackBufferWidth, 800);
    EXPECT_EQ(g_BackBufferHeight, 600);
    SetViewSize(640, 480);

    g_ConfigAllowWindowResize = 0;
    Send({Simple(EventKind::Size, 0, 900, 700)});
    EXPECT_EQ(g_BackBufferWidth, 640);
    EXPECT_EQ(g_BackBufferHeight, 480);
    platform::GetWindowClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    Send({Simple(EventKind::Size, 0, 0, 700)}); // minimised: nothing
    EXPECT_EQ(g_BackBufferWidth, 640);
}

// The person may resize the window while the setting allows it (in the game), not before.
TEST_F(MainWindow, TheWindowIsResizableWhileTheSettingAllowsIt) {
    EXPECT_FALSE(platform::HeadlessWindowResizable());
    g_ConfigAllowWindowResize = 1;
    ApplyWindowResizePermission();
    EXPECT_TRUE(platform::HeadlessWindowResizable());
    g_ConfigAllowWindowResize = 0;
    ApplyWindowResizePermission();
    EXPECT_FALSE(platform::HeadlessWindowResizable());
}

TEST_F(MainWindow, ConstrainedClientSizes) {
    struct {
        uint8_t allow;
        int32_t w, h, ew, eh;
    } cases[] = {
        {1, 803, 600, 804, 600},     {1, 100, 100, 640, 480}, {1, 641, 481, 644, 484},
        {1, 100000, 100000, -1, -1}, {0, 803, 600, 640, 480}, {0, 100, 100, 640, 480},
    };
    int screenW = 0, screenH = 0;
    platform::GetDesktopSize(screenW, screenH);
    for (const auto& c : cases) {
        g_ConfigAllowWindowResize = c.allow;
        int32_t w = c.w, h = c.h;
        ConstrainClientSize(w, h);
        EXPECT_EQ(w, c.ew < 0 ? screenW : c.ew) << c.w;
        EXPECT_EQ(h, c.eh < 0 ? screenH : c.eh) << c.h;
    }
}

TEST_F(MainWindow, AltEnterSwitchesToFullScreenAndBack) {
    g_ConfigAllowWindowResize = 1;
    platform::SetWindowClientSize(720, 540); // the person's resize, reported as a Size event
    Pump();
    ASSERT_EQ(g_BackBufferWidth, 640);
    Send({Down(platform::kKeyReturn, platform::kModAlt), Char(13)});
    EXPECT_TRUE(g_FullScreenActive);
    EXPECT_TRUE(platform::IsFullScreen());
    EXPECT_EQ(g_OptionFullScreen, 1);
    EXPECT_EQ(g_BackBufferWidth, 640); // the display mode before the game view
    EXPECT_EQ(g_BackBufferHeight, 480);
    EXPECT_TRUE(m_Speech.m_Line.empty());
    Send({Down(platform::kKeyReturn, platform::kModAlt)});
    EXPECT_FALSE(g_FullScreenActive);
    EXPECT_FALSE(platform::IsFullScreen());
    EXPECT_EQ(g_OptionFullScreen, 0);
    int w = 0, h = 0;
    platform::GetWindowClientSize(w, h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 540);
    EXPECT_EQ(g_BackBufferWidth, 640);
    EXPECT_EQ(g_BackBufferHeight, 480);
    EXPECT_TRUE(platform::MainWindowExists());
    EXPECT_TRUE(m_QuitCodes.empty());
}

// Fault case: back from full screen the window went to its old place whatever the screen had
// become meanwhile (another mode), part of it off a screen that had shrunk, out of reach without
// a window manager. It now lies whole on the screen.
TEST_F(MainWindow, AltEnterBackToAWindowKeepsItWholeOnTheScreen) {
    // The headless desktop outlives the window: back to its own size also when a check stops
    // the test early.
    const CAtScopeEnd desktop([] { platform::HeadlessSetDesktop(1920, 1080, 32); });
    platform::HeadlessSetDesktop(1024, 768, 32);
    platform::SetWindowPosition(61, 70);
    Send({Down(platform::kKeyReturn, platform::kModAlt)});
    ASSERT_TRUE(g_FullScreenActive);
    platform::HeadlessSetDesktop(640, 480, 32);
    Send({Down(platform::kKeyReturn, platform::kModAlt)});
    ASSERT_FALSE(g_FullScreenActive);
    int x = -1, y = -1, width = 0, height = 0;
    platform::GetWindowPosition(x, y);
    platform::GetWindowClientSize(width, height);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({0, 0, 640, 480}));
}

TEST_F(MainWindow, MouseButtonsGoToTheMouseModule) {
    Send({Mouse(EventKind::MouseDown, 1, 12, 34), Mouse(EventKind::MouseDown, 3, 5, 6)});
    int32_t x = 0, y = 0;
    GetLastClickPosition(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    EXPECT_EQ(g_RightButtonHeld, 1);
    Send({Mouse(EventKind::MouseUp, 3, 5, 6), Simple(EventKind::Activate, 0)});
    EXPECT_EQ(g_RightButtonHeld, 0);
    EXPECT_EQ(g_WindowActive, 0);
}

TEST_F(MainWindow, ThePointerLeavingAndEnteringTheWindowTurnsTheCursorOffAndOn) {
    Send({Simple(EventKind::MouseLeave)});
    EXPECT_FALSE(IsPointerInWindow());
    Send({Simple(EventKind::MouseEnter)});
    EXPECT_TRUE(IsPointerInWindow());
}

TEST_F(MainWindow, CtrlVTypesTheClipboard) {
    g_GameViewActive = 1;
    UseUnicodeSpeechLine();
    ASSERT_TRUE(platform::SetClipboardText(std::string(300, 'a')));
    Send({Down('V', platform::kModCtrl)});
    EXPECT_EQ(m_Speech.m_Line, std::u16string(128, u'a')); // the speech line's limit

    // UTF-8 arrives as UTF-16; a single-line entry stops at the line break.
    CRecordingGump entry;
    entry.singleLine = true;
    g_FocusGump = &entry;
    ASSERT_TRUE(platform::SetClipboardText("gr\xC3\xBC\xC3\x9F dich\nzweite Zeile"));
    Send({Down('V', platform::kModCtrl)});
    EXPECT_EQ(entry.keys, (std::vector<int32_t>{'g', 'r', 0xFC, 0xDF, ' ', 'd', 'i', 'c', 'h'}));
    g_FocusGump = nullptr;
    // Ctrl+Shift+V is no paste.
    m_Speech.m_Line.clear();
    Send({Down('V', platform::kModCtrl | platform::kModShift)});
    EXPECT_TRUE(m_Speech.m_Line.empty());
}

TEST(PasteLimits, ByTheFocusedGump) {
    CRecordingGump singleLine;
    singleLine.singleLine = true;
    CRecordingGump multiLine;
    const std::u16string line300(300, u'a');
    const std::u16string withReturn = u"0123456789\r\nsecond line";
    struct {
        const char* what;
        const std::u16string& text;
        const CGump* focus;
        std::u16string expected;
    } cases[] = {
        {"no focus: 240", line300, nullptr, std::u16string(240, u'a')},
        {"single line: 80", line300, &singleLine, std::u16string(80, u'a')},
        {"other gump: 1000 allowed", line300, &multiLine, line300},
        {"single line stops at the return", withReturn, &singleLine, u"0123456789"},
        {"no focus stops at the return", withReturn, nullptr, u"0123456789"},
        {"multi line keeps the line break", withReturn, &multiLine, withReturn},
        {"a bare line feed is a line break", u"ab\ncd", &multiLine, u"ab\r\ncd"},
        {"and ends a single line", u"ab\ncd", nullptr, u"ab"},
        {"8-bit characters keep their codes", u"caf\u00E9 \u00FF", nullptr, u"caf\u00E9 \u00FF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipPasteText(c.text, c.focus), c.expected) << c.what;
    EXPECT_EQ(ClipPasteText(std::u16string(1500, u'b'), &multiLine).size(), 1000u);
}

} // namespace

namespace {

bool AllBlack(const platform::PresentedFrame& frame) {
    return std::all_of(frame.pixels.begin(), frame.pixels.end(), [](uint16_t p) { return p == 0; });
}

} // namespace

// The frames draw only what changed, so the window procedure shows the last frame again
// wherever the platform lost the window's contents; black until a screen draws.
TEST_F(MainWindow, ExposedResizedOrSwitchedTheWindowShowsThePictureAgain) {
    g_ConfigAllowWindowResize = 1;
    struct Step {
        const char* what;
        std::vector<Event> events;
        int width, height;
    } steps[] = {
        {"uncovered", {Simple(EventKind::Paint)}, 640, 480},
        {"resized", {}, 640, 480},
        {"to full screen", {Down(platform::kKeyReturn, platform::kModAlt)}, 640, 480},
        {"uncovered in full screen", {Simple(EventKind::Paint)}, 640, 480},
        {"back to the window", {Down(platform::kKeyReturn, platform::kModAlt)}, 640, 480},
    };
    for (const Step& step : steps) {
        platform::HeadlessClearPresentedFrames();
        if (step.events.empty()) platform::SetWindowClientSize(720, 540); // reported as a Size event
        Send(step.events);
        ASSERT_GE(platform::HeadlessPresentedFrameCount(), 1u) << step.what;
        const platform::PresentedFrame& frame = platform::HeadlessPresentedFrames().back();
        EXPECT_EQ(frame.width, step.width) << step.what;
        EXPECT_EQ(frame.height, step.height) << step.what;
        EXPECT_TRUE(AllBlack(frame)) << step.what;
    }

    // The picture as the last frame left it, not a cleared one.
    g_BackBuffer[0] = 0x7C00;
    platform::HeadlessClearPresentedFrames();
    Send({Simple(EventKind::Paint)});
    ASSERT_EQ(platform::HeadlessPresentedFrameCount(), 1u);
    EXPECT_EQ(platform::HeadlessPresentedFrames().back().pixels[0], 0x7C00);

    // No picture yet: black at the window's size.
    DestroyBackBuffer();
    platform::HeadlessClearPresentedFrames();
    Send({Simple(EventKind::Paint)});
    ASSERT_EQ(platform::HeadlessPresentedFrameCount(), 1u);
    EXPECT_EQ(platform::HeadlessPresentedFrames().back().width, 720);
    EXPECT_EQ(platform::HeadlessPresentedFrames().back().height, 540);
    EXPECT_TRUE(AllBlack(platform::HeadlessPresentedFrames().back()));
}

TEST_F(MainWindow, TheMainLoopShowsAPictureOnItsFirstPass) {
    Pump(); // the window's own first events are handled already
    platform::HeadlessClearPresentedFrames();
    // The first frame must still be kept however many the loop presents before it quits.
    platform::HeadlessSetFrameLimit(64);
    std::thread quitter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        platform::PostQuit(7);
    });
    EXPECT_EQ(RunMainLoop(g_TickSource()), 7);
    quitter.join();
    ASSERT_GE(platform::HeadlessPresentedFrameCount(), 1u);
    const platform::PresentedFrame& first = platform::HeadlessPresentedFrames().front();
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 480);
    EXPECT_TRUE(AllBlack(first));
}

// A close request while the credits run ends them and reaches the window procedure, which
// closes the program its ordinary way.
TEST_F(MainWindow, ACloseRequestDuringTheCreditsEndsThemAndThenTheProgram) {
    CSettingsTestFolder folder;
    // No installation here: the fonts count as tried and missing.
    for (int font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {});
    CCreditsScreen credits;
    ASSERT_TRUE(credits.LoadText("One\n"));
    const Event close = Simple(EventKind::Close);
    platform::HeadlessQueueEvents(std::span(&close, 1));
    credits.RunLoaded();
    EXPECT_TRUE(credits.m_Done);
    Pump();
    EXPECT_EQ(m_QuitCodes, std::vector<int>{0});
}

// A settings folder that cannot be written: the player reads it in a notice on the screen, once
// however often saving fails, and plays on.
TEST_F(MainWindow, ASettingsFolderThatCannotBeWrittenIsShownOnceInANotice) {
    CSettingsTestFolder folder;
    folder.Write("config", "a file where the settings folder's parent should be");
    const auto notices = [] {
        std::vector<std::string> texts;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (auto* box = dynamic_cast<CWaitingGump*>(gump)) texts.push_back(box->m_Text);
        return texts;
    };
    ShowSettingsWriteNotice();
    EXPECT_TRUE(notices().empty()) << "nothing failed yet";
    for (int save = 0; save < 3; ++save) {
        EXPECT_FALSE(WriteUserFile("qm.cfg", "SoundVol=9\r\n"));
        ShowSettingsWriteNotice();
    }
    const std::vector<std::string> shown = notices();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Your settings cannot be saved: the folder \"" + GetUserSettingsDir() + "\"", 0),
              0u)
        << shown[0];
    EXPECT_EQ(g_ModalGump, nullptr) << "nothing waits for it";
    // A screen opened after it does not bury it.
    CGump* const notice = g_GumpListHead;
    auto* screen = new CRecordingGump;
    CGump::Attach(screen, nullptr, 0);
    ShowSettingsWriteNotice();
    EXPECT_EQ(g_GumpListHead, notice);
    delete screen;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (auto* box = dynamic_cast<CWaitingGump*>(gump)) {
            box->CloseNoticeBox();
            break;
        }
}

// Closed, the notice is gone for good: another box with the same words, made where it lay, is
// not raised over the screens in its name.
TEST_F(MainWindow, AClosedSettingsNoticeIsNotFoundInABoxMadeWhereItLay) {
    CSettingsTestFolder folder;
    folder.Write("config", "a file where the settings folder's parent should be");
    EXPECT_FALSE(WriteUserFile("qm.cfg", "SoundVol=9\r\n"));
    ShowSettingsWriteNotice();
    auto* notice = dynamic_cast<CWaitingGump*>(g_GumpListHead);
    ASSERT_NE(notice, nullptr);
    const std::string text = notice->m_Text;
    const void* const place = notice;

    const CAddressReuse reuse;
    notice->CloseNoticeBox();
    CGump* const other = OpenNotice(text, nullptr, NoticeStyle{});
    ASSERT_EQ(static_cast<const void*>(other), place) << "the test needs the same address";
    auto* screen = new CRecordingGump;
    CGump::Attach(screen, nullptr, 0);
    ShowSettingsWriteNotice();
    EXPECT_EQ(g_GumpListHead, screen);
    delete screen;
    delete other;
}

TEST_F(MainWindow, StartUpHidesTheSystemCursorWhenItIsStillShown) {
    platform::ShowSystemCursor(true);
    g_SystemCursorShown = 1;
    HideSystemCursor();
    EXPECT_FALSE(platform::HeadlessSystemCursorShown());
    EXPECT_EQ(g_SystemCursorShown, 0);

    // Already hidden by the window procedure: left as it is.
    platform::ShowSystemCursor(true);
    HideSystemCursor();
    EXPECT_TRUE(platform::HeadlessSystemCursorShown());
    EXPECT_EQ(g_SystemCursorShown, 0);
    g_SystemCursorShown = 1;
}
