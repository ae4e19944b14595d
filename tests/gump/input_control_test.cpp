// Text entry fields edited with scripted keys: insertion, deletion, caret moves, scrolling,
// password and number modes, the filters, clicks, and what the parent hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control_fonts.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump_fixture.h"
#include "journal_texts.h"
#include "platform/double_click.h"
#include "sent_messages.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/world_state.h"

namespace {

// A window that writes down what its controls tell it.
class CListeningWindow : public CGump {
public:
    CListeningWindow() : CGump(0, 0, 0, nullptr, 0, 400, 300) {}
    void OnChildChanged(CGump*) override { events.push_back("changed"); }
    void OnChildFocus(CGump*) override { events.push_back("focus"); }
    void OnChildActivate(CGump*) override { events.push_back("activate"); }
    void OnChildDoubleClick(CGump*) override { events.push_back("double"); }
    void OnTabKey() override { events.push_back("tab"); }
    void OnEnterKey() override { events.push_back("enter"); }
    void OnEscapeKey() override { events.push_back("escape"); }
    void OnRightUp(int32_t x, int32_t y) override { events.push_back("right up"); }
    std::vector<std::string> events;
};

class InputControl : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        InstallControlFonts();
        m_Window = new CListeningWindow;
        CGump::Attach(m_Window, nullptr, 0);
    }
    void TearDown() override {
        GumpTest::TearDown();
        RemoveControlFonts();
    }
    // An editable 8-bit field, width x 20, in the window.
    CInputControlGump* Field(int32_t width = 120, uint8_t mode = kInputTextMode, int32_t maximum = 100) {
        auto* field = new CInputControlGump(10, 10, 0, width, 20, mode, maximum, 1, 0, 1, 0, 0);
        CGump::Attach(field, m_Window, 0);
        return field;
    }
    static void Type(CGump* field, const std::string& keys) {
        for (char key : keys)
            field->OnKey(static_cast<uint8_t>(key));
    }
    static void Keys(CGump* field, std::initializer_list<int32_t> keys) {
        for (int32_t key : keys)
            field->OnKey(key);
    }
    // The columns of the field's buffer that show the caret colour.
    static std::vector<int32_t> CaretColumns(CGump* field) {
        std::vector<int32_t> columns;
        const CPixelBuffer* buffer = field->GetFrameBuffer(0);
        for (int32_t x = 0; x < buffer->Width(); ++x)
            for (int32_t y = 0; y < buffer->Height(); ++y)
                if (buffer->At(x, y) == kCaretColour) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
    CListeningWindow* m_Window = nullptr;
};

TEST_F(InputControl, InsertDeleteAndMoveTheCaret) {
    CInputControlGump* field = Field();
    Type(field, "hello");
    EXPECT_EQ(field->GetText(), "hello");
    EXPECT_EQ(field->m_Caret, 5);
    Keys(field, {kKeyLeft, kKeyLeft, 'X'});
    EXPECT_EQ(field->GetText(), "helXlo");
    EXPECT_EQ(field->m_Caret, 4);
    Keys(field, {8}); // Backspace removes the character before the caret
    EXPECT_EQ(field->GetText(), "hello");
    EXPECT_EQ(field->m_Caret, 3);
    Keys(field, {kKeyDelete}); // Delete removes the one at the caret
    EXPECT_EQ(field->GetText(), "helo");
    Keys(field, {kKeyHome});
    EXPECT_EQ(field->m_Caret, 0);
    Keys(field, {8}); // nothing before the caret
    EXPECT_EQ(field->GetText(), "helo");
    Keys(field, {kKeyDelete}); // the first character goes
    EXPECT_EQ(field->GetText(), "elo");
    Keys(field, {kKeyEnd});
    EXPECT_EQ(field->m_Caret, 3);
    Keys(field, {kKeyDelete, kKeyRight, kKeyUp, kKeyDown}); // nothing at the end, nothing to move to
    EXPECT_EQ(field->GetText(), "elo");
    EXPECT_EQ(field->m_Caret, 3);
    // Every change told the parent; moves alone did not.
    const auto changes = std::count(m_Window->events.begin(), m_Window->events.end(), "changed");
    EXPECT_EQ(changes, 5 + 1 + 1 + 1 + 1);
}

TEST_F(InputControl, TabEnterAndEscapeGoToTheParent) {
    CInputControlGump* field = Field();
    Keys(field, {9, 13, 27});
    EXPECT_EQ(m_Window->events, (std::vector<std::string>{"tab", "enter", "escape"}));
    EXPECT_EQ(field->GetText(), "");
    // An inactive field ignores every key.
    field->m_Inactive = 1;
    m_Window->events.clear();
    Keys(field, {'a', 13});
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(m_Window->events.empty());
}

TEST_F(InputControl, TheFiltersAndTheLimitsRefuseCharacters) {
    struct Case {
        const char* name;
        int32_t alphanumeric, nameChars, maximum;
        std::string typed, kept;
    };
    const Case cases[] = {
        {"anything the font draws", 0, 0, 100, "a-b c9!", "a-b c9!"},
        {"alphanumeric only", 1, 0, 100, "a-b c9!", "abc9"},
        {"name characters", 0, 1, 100, "O'Neil-Jr. 2!?", "O'Neil-Jr. 2"},
        {"maximum length", 0, 0, 3, "abcdef", "abc"},
        {"no glyph", 0, 0, 100, std::string("a") + static_cast<char>(200) + "b", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInputControlGump* field = Field(400, kInputTextMode, c.maximum);
        field->m_AlphanumericOnly = c.alphanumeric;
        field->m_NameCharsOnly = c.nameChars;
        Type(field, c.typed);
        EXPECT_EQ(field->GetText(), c.kept);
        delete field;
    }
    // The maximum length is capped at the buffer: 183 characters.
    CInputControlGump* field = Field(120, kInputTextMode, 1000);
    EXPECT_EQ(field->m_Maximum, 183);
    Type(field, std::string(200, 'x'));
    EXPECT_EQ(field->GetText().size(), 183u);
}

TEST_F(InputControl, NumberModeRefusesDigitsPastTheMaximum) {
    CInputControlGump* field = Field(120, kInputNumberMode, 100);
    EXPECT_EQ(field->m_Caret, 1);
    Type(field, "10");
    EXPECT_EQ(field->m_Number, 10);
    EXPECT_EQ(field->m_Caret, 2);
    Type(field, "0");
    EXPECT_EQ(field->m_Number, 100);
    EXPECT_EQ(field->m_Caret, 3);
    Type(field, "0"); // 1000 is refused
    EXPECT_EQ(field->m_Number, 100);
    Type(field, "x"); // not a digit
    EXPECT_EQ(field->m_Number, 100);
    Keys(field, {8});
    EXPECT_EQ(field->m_Number, 10);
    EXPECT_EQ(field->m_Caret, 2);
    // Home, Left and Right do nothing; End goes after the last digit.
    field->m_Caret = 1;
    Keys(field, {kKeyHome, kKeyLeft, kKeyRight});
    EXPECT_EQ(field->m_Caret, 1);
    Keys(field, {kKeyEnd});
    EXPECT_EQ(field->m_Caret, 2);
    Keys(field, {kKeyDelete, kKeyDelete, 8}); // as Backspace; nothing at 0
    EXPECT_EQ(field->m_Number, 0);
    EXPECT_EQ(field->m_Caret, 1);
}

TEST_F(InputControl, SelectionModeTypesButDoesNotMoveTheCaret) {
    CInputControlGump* field = Field(120, kInputSelectionMode);
    Type(field, "abc");
    EXPECT_EQ(field->GetText(), "abc");
    Keys(field, {kKeyHome, kKeyLeft, kKeyLeft});
    EXPECT_EQ(field->m_Caret, 3);
    field->m_Caret = 1;
    Keys(field, {kKeyRight});
    EXPECT_EQ(field->m_Caret, 1);
    Keys(field, {kKeyEnd});
    EXPECT_EQ(field->m_Caret, 3);
}

TEST_F(InputControl, TheViewScrollsWithTheCaret) {
    // 60 wide: the text from the scroll position to the caret may take 48 pixels (8 glyphs).
    CInputControlGump* field = Field(60);
    Type(field, "abcdefgh");
    EXPECT_EQ(field->m_Scroll, 0);
    Type(field, "ijkl");
    EXPECT_EQ(field->m_Scroll, 4);
    Keys(field, {kKeyHome});
    EXPECT_EQ(field->m_Scroll, 0);
    Keys(field, {kKeyEnd});
    EXPECT_EQ(field->m_Scroll, 4);
    for (int32_t i = 0; i < 8; ++i)
        Keys(field, {kKeyLeft});
    EXPECT_EQ(field->m_Caret, 4);
    EXPECT_EQ(field->m_Scroll, 4);
    Keys(field, {kKeyLeft}); // before the scroll position: back by 8, not below 0
    EXPECT_EQ(field->m_Scroll, 0);
    for (int32_t i = 0; i < 8; ++i)
        Keys(field, {kKeyRight});
    EXPECT_EQ(field->m_Scroll, 3);
}

TEST_F(InputControl, AMustFitFieldTakesBackTheCharacterThatDoesNotFit) {
    // Text plus "_" must stay below 60 - 6: seven glyphs and the caret take 48, eight 54.
    CInputControlGump* field = Field(60);
    field->m_MustFit = 1;
    Type(field, "abcdefghij");
    EXPECT_EQ(field->GetText(), "abcdefg");
    EXPECT_EQ(field->m_Caret, 7);
    EXPECT_EQ(field->m_Scroll, 0);
}

TEST_F(InputControl, PasswordTextShowsStarsAndTheCaretFollowsThem) {
    CInputControlGump* field = Field();
    field->m_Password = 1;
    SetGumpFocus(field);
    Type(field, "abc");
    // Three 4-pixel stars from the left margin (3), then the caret.
    EXPECT_EQ(CaretColumns(field), (std::vector<int32_t>{15, 16, 17, 18, 19}));
    const CPixelBuffer* buffer = field->GetFrameBuffer(0);
    int32_t lit = 0;
    for (int32_t x = 3; x < 15; ++x)
        lit += buffer->At(x, 5) == kGlyphColour;
    EXPECT_EQ(lit, 9); // three stars of three lit columns, not letters
    EXPECT_EQ(field->GetText(), "abc");
}

TEST_F(InputControl, ThePressPlacesTheCaretAndTakesTheFocus) {
    CInputControlGump* field = Field();
    Type(field, "abcdef");
    field->OnLeftDown(14, 5); // x - 1 = 13: two glyphs lie left of it
    EXPECT_EQ(g_FocusGump, field);
    EXPECT_EQ(field->m_Caret, 2);
    EXPECT_EQ(m_Window->events.back(), "focus");
    field->OnLeftUp(14, 5);
    // A field that is not editable takes no focus; a selection field activates the parent.
    auto* list = new CInputControlGump(10, 40, 0, 120, 20, kInputSelectionMode, 10, 1, 0, 0, 0, 0);
    CGump::Attach(list, m_Window, 0);
    m_Window->events.clear();
    list->OnLeftDown(5, 5);
    EXPECT_EQ(g_FocusGump, field);
    EXPECT_EQ(m_Window->events, (std::vector<std::string>{"focus", "activate"}));
}

TEST_F(InputControl, ClicksAreCountedAgainstTheDoubleClickTime) {
    CInputControlGump* field = Field();
    m_Clock.Set(1000);
    field->OnLeftDown(5, 5);
    field->OnLeftUp(5, 5);
    m_Clock.Set(1200);
    field->OnLeftDown(5, 5);
    field->OnLeftUp(5, 5);
    EXPECT_EQ(m_Window->events.back(), "double");
    EXPECT_EQ(field->m_ClickState, 0);
    // A press held past the double-click time is a long press: its release is no click.
    m_Window->events.clear();
    m_Clock.Set(3000);
    field->OnLeftDown(5, 5);
    m_Clock.Set(3000 + platform::GetDoubleClickTime() + 1);
    field->OnMouseTick();
    EXPECT_EQ(field->m_LongPress, 1);
    field->OnLeftUp(5, 5);
    EXPECT_EQ(field->m_LongPress, 0);
    field->OnLeftDown(5, 5);
    field->OnLeftUp(5, 5);
    EXPECT_EQ(std::count(m_Window->events.begin(), m_Window->events.end(), "double"), 0);
}

TEST_F(InputControl, APlayerSelectionFieldPicksAMobileWithTheTargetCursor) {
    CSentMessages sent;
    ResetWorldState();
    g_GameViewActive = 1; // the cursor types take effect
    CInputControlGump* field = Field();
    field->m_PlayerSelection = 1;
    field->SetText("before");
    auto* mobile = new CMobile(0x22, 400, 0);
    auto* item = new CItem(0x40000033, 0x100, 0);
    auto doubleClick = [&] {
        m_Clock.Advance(1000);
        field->OnLeftDown(5, 5);
        field->OnLeftUp(5, 5);
        m_Clock.Advance(100);
        field->OnLeftDown(5, 5);
        field->OnLeftUp(5, 5);
    };
    doubleClick();
    EXPECT_EQ(g_TargetMode, 1);
    EXPECT_EQ(GetCursorType(), 19);
    EXPECT_EQ(m_Window->events.back(), "double");
    ASSERT_NE(g_TargetCallback, nullptr);
    const TargetCallback picker = g_TargetCallback;
    // A second double click while the cursor is up asks nothing more, and the parent hears it.
    g_TargetCallback = nullptr;
    doubleClick();
    EXPECT_EQ(g_TargetCallback, nullptr);
    EXPECT_EQ(std::count(m_Window->events.begin(), m_Window->events.end(), "double"), 2);
    g_TargetCallback = picker;

    // Something else than a mobile: the field keeps its text, the cursor goes.
    g_TargetCallback(item);
    EXPECT_EQ(g_TargetMode, 0);
    EXPECT_EQ(field->GetText(), "before");
    // A mobile: its serial and a name request.
    doubleClick();
    ASSERT_EQ(g_TargetCallback, picker);
    g_TargetCallback(mobile);
    EXPECT_EQ(g_TargetMode, 0);
    EXPECT_EQ(g_TargetCallback, nullptr);
    EXPECT_EQ(field->GetText(), "(mobile)");
    EXPECT_EQ(field->m_Number, 0x22);
    EXPECT_EQ(sent.Take(), (std::vector<CSentMessages::Bytes>{{0x98, 0, 7, 0, 0, 0, 0x22}}));
    EXPECT_EQ(JournalTexts(),
              (std::vector<std::string>{"Select a player.", "Not a mobile.", "Select a player."}));
    item->Destroy();
    mobile->Destroy();
    ResetWorldState();
}

TEST_F(InputControl, TheCaretShowsOnlyWhileTheFieldHasTheFocus) {
    CInputControlGump* field = Field();
    Type(field, "ab");
    EXPECT_TRUE(CaretColumns(field).empty());
    SetGumpFocus(field);
    field->Redraw();
    EXPECT_EQ(CaretColumns(field).front(), 15); // after two 6-pixel glyphs
    // A notice takes the focus; the field redraws without its caret, and with it again
    // when the notice closes.
    CGump* notice = OpenMessageBox("Saved.", nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(CaretColumns(field).empty());
    notice->OnKey(13);
    EXPECT_EQ(g_FocusGump, field);
    EXPECT_EQ(CaretColumns(field).front(), 15);
}

TEST_F(InputControl, TheUnicodeFieldEditsUtf16Text) {
    auto* field = new CUnicodeInputControlGump(10, 10, 0, 120, 20, kInputTextMode, 500, 0, 0, 1, 0, 0);
    CGump::Attach(field, m_Window, 0);
    EXPECT_EQ(field->m_Maximum, 181);
    for (char16_t key : std::u16string(u"ab\u00e9c"))
        field->OnKey(key); // no glyph for the accented letter
    EXPECT_EQ(field->GetText(), u"abc");
    field->OnKey(kKeyLeft);
    field->OnKey(8);
    EXPECT_EQ(field->GetText(), u"ac");
    EXPECT_EQ(field->m_Caret, 1);
    field->OnKey(0x4E2D); // a character beyond the font
    EXPECT_EQ(field->GetText(), u"ac");
    EXPECT_FALSE(field->IsInputControlGump());
    EXPECT_TRUE(field->IsUnicodeInputControlGump());
}

// The empty art stands in for the background whenever the field holds no text, in number
// mode as in the text modes (a number field's own text is empty until a mobile is picked).
TEST_F(InputControl, TheEmptyArtShowsWhileTheTextIsEmptyInEveryMode) {
    constexpr int32_t kBackground = 40, kEmpty = 41;
    constexpr uint16_t kBackgroundColour = 0x7C00, kEmptyColour = 0x03E0;
    InstallPlainGumpArt(kBackground, 60, 20, kBackgroundColour);
    InstallPlainGumpArt(kEmpty, 60, 20, kEmptyColour);
    struct Case {
        bool unicode;
        uint8_t mode;
        const char* text;
        uint16_t shown;
    };
    const Case cases[] = {
        {false, kInputNumberMode, "", kEmptyColour}, {false, kInputNumberMode, "(mobile)", kBackgroundColour},
        {false, kInputTextMode, "", kEmptyColour},   {false, kInputTextMode, "abc", kBackgroundColour},
        {true, kInputNumberMode, "", kEmptyColour},  {true, kInputNumberMode, "abc", kBackgroundColour},
        {true, kInputTextMode, "", kEmptyColour},    {true, kInputTextMode, "abc", kBackgroundColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.unicode ? "unicode " : "8-bit ") << "mode " << int{c.mode}
                                        << " text \"" << c.text << "\"");
        CGump* field = nullptr;
        if (c.unicode) {
            auto* entry = new CUnicodeInputControlGump(kSizedFromArt, 10, 10, 0, kBackground, 0, c.mode, 100,
                                                       0, 0, 1, 0, 0);
            entry->m_EmptyArt = kEmpty;
            const std::string text = c.text;
            entry->SetText(std::u16string(text.begin(), text.end()).c_str());
            entry->Redraw();
            field = entry;
        } else {
            auto* entry =
                new CInputControlGump(kSizedFromArt, 10, 10, 0, kBackground, 0, c.mode, 100, 1, 0, 1, 0, 0);
            entry->m_EmptyArt = kEmpty;
            entry->SetText(c.text);
            entry->Redraw();
            field = entry;
        }
        CGump::Attach(field, m_Window, 0);
        const std::vector<uint16_t> shown = PaintGumpLayer(Rect{10, 10, 70, 30});
        const uint16_t other = c.shown == kEmptyColour ? kBackgroundColour : kEmptyColour;
        EXPECT_GT(std::count(shown.begin(), shown.end(), c.shown), 60 * 20 / 2);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), other), 0);
        delete field;
    }
}

TEST_F(InputControl, ARightClickGoesToTheParent) {
    CInputControlGump* field = Field();
    field->OnRightUp(3, 3);
    EXPECT_EQ(m_Window->events, (std::vector<std::string>{"right up"}));
}

} // namespace
