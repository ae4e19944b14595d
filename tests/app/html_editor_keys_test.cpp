// The HTML gump's editor driven by scripted key and mouse events through the window procedure
// on the headless backend: typed characters, Shift with the arrows, cut and paste with
// Shift+Delete and Shift+Insert, Up and Down between lines, the placeholder text, and a
// Shift-drag that resizes until Shift is let go and then moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "community/community_state.h"
#include "graphics/view_state.h"
#include "gump/focus.h"
#include "gump/gump_manager.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "settings/options.h"
#include "settings/settings_state.h"
#include "support/art_fixtures.h"
#include "tools/make_install/install_writer.h"
#include "windows/speech_entry.h"
#include "world/world_state.h"

namespace {

using platform::Event;
using platform::EventKind;

class HtmlEditorKeys : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetBackend(platform::Backend::Headless);
        Reset();
        g_OptionMouseThread = 0;
        g_SpeechEntry = nullptr;
        CreateMainWindow(nullptr, 0, nullptr, 1);
        InitGumpSystem();
        InitMouseState();
        Pump();
        InstallSyntheticFonts();
        AddFrontEndGumpArt(InstallGumpArtImage);
        AddHtmlGumpArt(InstallGumpArtImage);
    }
    void TearDown() override {
        ShutdownGumpSystem();
        ShutdownMouseState();
        Reset();
        RemoveSyntheticFonts();
    }
    static void Reset() {
        DestroyMainWindow();
        platform::ClearEventQueue();
        ResetViewState();
        ResetSettingsState();
        ResetWorldState();
        ResetCommunityState();
    }
    static void Pump() {
        Event e;
        while (platform::PollEvent(e))
            if (e.kind != EventKind::Quit) MainWndProc(e);
    }
    static Event Key(EventKind kind, uint32_t key, uint32_t mods = 0) {
        Event e;
        e.kind = kind;
        e.key = key;
        e.mods = mods;
        return e;
    }
    static Event Char(char16_t ch) {
        Event e;
        e.kind = EventKind::Char;
        e.ch = ch;
        return e;
    }
    static Event Mouse(EventKind kind, int32_t x, int32_t y, uint32_t mods = 0) {
        Event e;
        e.kind = kind;
        e.button = 1;
        e.x = x;
        e.y = y;
        e.mods = mods;
        return e;
    }
    // Events through the window procedure, each mouse event followed by what the tick does:
    // the cursor follows the pointer and the mouse step runs.
    static void Send(std::initializer_list<Event> events) {
        for (const Event& event : events) {
            MainWndProc(event);
            if (event.kind == EventKind::MouseMove || event.kind == EventKind::MouseDown ||
                event.kind == EventKind::MouseUp) {
                SetMousePosition(event.x, event.y);
                UpdateMouse();
            }
        }
    }
    static void Type(std::u16string_view text) {
        for (char16_t ch : text)
            Send({Char(ch)});
    }
    static void Press(uint32_t key, uint32_t mods = 0) {
        Send({Key(EventKind::KeyDown, key, mods), Key(EventKind::KeyUp, key, mods)});
    }
    // An editable gump at the top level holding text.
    static CHtmlGump* Editor(int32_t flags, const char16_t* text, int32_t width = 300) {
        auto* gump = new CHtmlGump(nullptr, 0, flags, 0, 0);
        CGump::Attach(gump, nullptr, 0);
        gump->SetRect(40, 40, width, 120);
        gump->SetText(text, 0x7FFF);
        return gump;
    }
};

TEST_F(HtmlEditorKeys, OneLineStopsAfter101Characters) {
    CHtmlGump* gump = Editor(kHtmlOneLine | kHtmlGumpNoScrollBar, u"");
    gump->BeginEdit();
    ASSERT_EQ(g_FocusGump, gump);
    Type(std::u16string(120, u'a'));
    EXPECT_EQ(gump->GetText(), std::u16string(101, u'a'));
    // Enter breaks no line in a one-line document.
    Send({Char(13)});
    EXPECT_EQ(gump->GetText().size(), 101u);
}

TEST_F(HtmlEditorKeys, ShiftRightTwiceCutsTwoAndShiftInsertPastesThem) {
    CHtmlGump* gump = Editor(0, u"");
    gump->BeginEdit();
    Type(u"abcdef");
    Press(platform::kKeyHome);
    Press(platform::kKeyRight);
    Press(platform::kKeyRight, platform::kModShift);
    Press(platform::kKeyRight, platform::kModShift);
    EXPECT_EQ(gump->m_Caret, 1);
    EXPECT_EQ(gump->m_SelectionEnd, 3);
    Press(platform::kKeyDelete, platform::kModShift);
    EXPECT_EQ(gump->GetText(), u"adef");
    EXPECT_EQ(g_HtmlCutBuffer, u"bc");
    Press(platform::kKeyEnd);
    Press(platform::kKeyInsert, platform::kModShift);
    EXPECT_EQ(gump->GetText(), u"adefbc");
    EXPECT_EQ(gump->m_Caret, 6);
    // Insert without Shift, and Delete without a selection, act as plain keys.
    Press(platform::kKeyInsert);
    EXPECT_EQ(gump->GetText(), u"adefbc");
    Press(platform::kKeyHome);
    Press(platform::kKeyDelete);
    EXPECT_EQ(gump->GetText(), u"defbc");
    // Backspace at the start does nothing; typing over a selection replaces it.
    Send({Char(8)});
    EXPECT_EQ(gump->GetText(), u"defbc");
    Press(platform::kKeyEnd, platform::kModShift);
    Type(u"Z");
    EXPECT_EQ(gump->GetText(), u"Z");
    // Escape gives up the focus and the caret.
    Send({Char(27)});
    EXPECT_EQ(g_FocusGump, nullptr);
    EXPECT_EQ(gump->m_Caret, -1);
}

TEST_F(HtmlEditorKeys, UpAndDownMoveBetweenLines) {
    CHtmlGump* gump = Editor(0, u"");
    gump->BeginEdit();
    Type(u"first line");
    Send({Char(13)});
    Type(u"second");
    EXPECT_EQ(gump->GetText(), u"first line\nsecond");
    const int32_t end = gump->m_Caret;
    Press(platform::kKeyUp);
    // Straight above the end of "second": inside "first line".
    const int32_t above = gump->m_Caret;
    EXPECT_GT(above, 0);
    EXPECT_LT(above, 10);
    EXPECT_EQ(gump->m_SelectionEnd, above);
    // Down from there lands on the character of "second" under the caret.
    Press(platform::kKeyDown);
    const int32_t below = gump->m_Caret;
    EXPECT_GT(below, 11);
    EXPECT_LE(below, end);
    // Shift+Up moves only the selection's end.
    Press(platform::kKeyUp, platform::kModShift);
    EXPECT_EQ(gump->m_Caret, below);
    EXPECT_GE(gump->m_SelectionEnd, 0);
    EXPECT_LT(gump->m_SelectionEnd, 10);
    // Up from the first line keeps the caret.
    Press(platform::kKeyHome);
    Press(platform::kKeyUp);
    EXPECT_EQ(gump->m_Caret, 0);
}

TEST_F(HtmlEditorKeys, TheFirstClickEmptiesThePlaceholder) {
    CHtmlGump* gump = Editor(0, u"Type your message here");
    EXPECT_EQ(g_FocusGump, nullptr);
    Send({Mouse(EventKind::MouseDown, 80, 70), Mouse(EventKind::MouseUp, 80, 70)});
    EXPECT_EQ(gump->GetText(), u"");
    EXPECT_EQ(g_FocusGump, gump);
    Type(u"hi");
    // The second click keeps the text.
    Send({Mouse(EventKind::MouseDown, 60, 60), Mouse(EventKind::MouseUp, 60, 60)});
    EXPECT_EQ(gump->GetText(), u"hi");
}

TEST_F(HtmlEditorKeys, AShiftDragResizesUntilShiftIsLetGoThenMoves) {
    CHtmlGump* gump = Editor(0, u"resize me");
    gump->m_Resizable = 1;
    Send({Key(EventKind::KeyDown, platform::kKeyShift, platform::kModShift),
          Mouse(EventKind::MouseDown, 100, 100, platform::kModShift),
          Mouse(EventKind::MouseMove, 130, 110, platform::kModShift)});
    EXPECT_EQ(gump->m_Width, 330);
    EXPECT_EQ(gump->m_Height, 130);
    EXPECT_EQ(g_HtmlGumpLastWidth, 330);
    // Smaller than 30 x 30: ignored.
    Send({Mouse(EventKind::MouseMove, -200, 110, platform::kModShift)});
    EXPECT_EQ(gump->m_Width, 330);
    // Shift let go: the same drag moves the gump by the mouse's steps.
    Send({Key(EventKind::KeyUp, platform::kKeyShift), Mouse(EventKind::MouseMove, 140, 120)});
    EXPECT_EQ(gump->m_Width, 330);
    EXPECT_EQ(gump->m_X, 40 + 10);
    EXPECT_EQ(gump->m_Y, 40 + 10);
    Send({Mouse(EventKind::MouseUp, 140, 120)});
    EXPECT_EQ(g_HtmlGumpLastX, 50);
    EXPECT_EQ(g_HtmlGumpLastY, 50);
    EXPECT_EQ(g_CaptureGump, nullptr);
}

} // namespace
