// The options window on the synthetic installation: the page grammar over its edge cases, each
// row kind under the mouse, scrolling, the guarded filter page and its password, the macro page's
// working copy, and what applying writes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/edit_list.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/options_scroll_bar.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "platform/key_names.h"
#include "png_writer.h"
#include "settings/client_state.h"
#include "settings/options.h"
#include "settings/passwords.h"
#include "support/help_option_state.h"
#include "support/scope_restore.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "synthetic_game_data.h"
#include "windows/desktop_layout.h"
#include "windows/gump_factory.h"
#include "windows/macro_editor.h"
#include "windows/macros.h"
#include "windows/options_gump.h"
#include "windows/picker_gumps.h"
#include "world/filter_lists.h"

namespace options_gump_test {
namespace {

using platform::EventKind;

// Each test opens the real options window over synthetic game data and drives it by mouse events,
// or by calling OnCommand and OnChildChanged directly. A row or list in the window holds its own
// value, so tests check first the row, then the global option or the written file once an apply
// command has run. Options, macros, filter lists, the password and the gump list are process-wide,
// so they are reset on both sides of a test. Globals that shape the window, such as the password
// or the macro list, must be set before Open, because the window reads them while it is built.
class OptionsGumpTest : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // A fatal failure here leaves SetUp at once, and googletest then skips the test body but
        // still runs TearDown, so TearDown has to cope with data that was only partly loaded.
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        RestoreOptionStartingValues();
        FreeMacros();
        FreeFilterLists();
        // A zero first character makes the password an empty string, the state in which the window
        // builds no password prompt.
        g_FilterPassword[0] = 0;
    }
    void TearDown() override {
        // The loop ends because deleting a gump takes it off the list and moves the head on.
        // Windows go before the macros, fonts and hues below, so none outlives the data it was
        // built from.
        while (g_GumpListHead)
            delete g_GumpListHead;
        FreeMacros();
        FreeFilterLists();
        RestoreOptionStartingValues();
        g_FilterPassword[0] = 0;
        g_ClilocTable.reset();
        FreeFonts();
        ResetTextStyle();
        ClearHues();
        GumpTest::TearDown();
    }
    // Goes through the factory by art number, as other callers would, and checks the kind before
    // the cast, so a wrong gump gives null. While a window is already open the same one comes
    // back, so a test that needs a fresh window must delete the old one first.
    static COptionsGump* Open() {
        CGump* gump = OpenGumpByArt(nullptr, kOptionsGumpArt, nullptr, 0, 0);
        return gump && gump->IsOptionsGump() ? static_cast<COptionsGump*>(gump) : nullptr;
    }
    // A click at a point of the window (its own coordinates), through the mouse entry points.
    static void Click(const COptionsGump* window, int32_t x, int32_t y) {
        // Mouse events carry screen coordinates, so the window's position is added. The move comes
        // first so that the pointer is already at the point when the button goes down.
        const int32_t sx = window->m_X + x, sy = window->m_Y + y;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, sx, sy), MouseEvent(EventKind::MouseDown, sx, sy),
                         MouseEvent(EventKind::MouseUp, sx, sy)});
    }
    static void ClickTab(const COptionsGump* window, int32_t page) {
        int32_t x = 0, y = 0;
        // The window itself says where the tab is, which keeps the tests free of the layout. A
        // tab's place is 46 by 60 pixels, so 23 and 30 hit its middle.
        window->TabPosition(page, x, y);
        Click(window, x + 23, y + 30);
    }
    // The window's child buttons by command.
    static CGump* ButtonOf(COptionsGump* window, int32_t command) {
        // Looks at direct children only and returns the first match. A caller that passes the
        // result on to Shows needs the button to exist, since Shows reads it without a null check.
        for (CGump* child = window->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && static_cast<CButtonGump*>(child)->m_ControlId == command)
                return child;
        return nullptr;
    }
    // A child on page 0 belongs to every page; any other child shows only while the window's
    // m_Page equals its own. m_Page is not the tab number: tab 4 sets it to kOptionsMacroPage,
    // while plain tabs such as 0 and 5 share page 0.
    static bool Shows(const COptionsGump* window, const CGump* child) {
        return child->m_Page == 0 || child->m_Page == window->m_Page;
    }
    // A box may carry its message as narrow or wide text, so both are joined. Each wide character
    // is cut to one byte, which is exact only for plain ASCII messages like those tested here. No
    // open box gives an empty string.
    static std::string ModalText() {
        if (!g_ModalGump) return {};
        const auto* box = static_cast<CWaitingGump*>(g_ModalGump);
        std::string text = box->m_Text;
        for (char16_t c : box->m_WideText)
            text += static_cast<char>(c);
        return text;
    }
    // Needed between two expected messages, so that the second ModalText reads the box of the
    // later command and not the one still standing from the earlier.
    static void CloseModal() {
        if (g_ModalGump) delete g_ModalGump;
    }
    // As a member it exists before SetUp and lasts until after TearDown, so whatever is written
    // during a test lands in the folder that ReadUser and UserExists look into.
    CSettingsTestFolder m_Folder;
    // Applying the options sets the popup help's and the tooltips' own state.
    const CKeepHelpOptionState m_KeepHelp;
};

// ---- the grammar --------------------------------------------------------------------

struct GrammarCase {
    // Appears in failure messages and, with its punctuation replaced, in the test's own name, so
    // it has to stay unique after that replacement.
    const char* name;
    // The position in the vector is the entry's number. An entry without a value reaches the
    // window as null, exactly like a number past the end.
    std::vector<std::optional<std::u16string>> entries;
    // page of each row built, in order
    std::vector<int32_t> rowPages;
    // The one page expected to have a title. With -1 no page number matches, so every title must
    // be empty.
    int32_t headedPage = -1;
};

class OptionsGrammarTest : public OptionsGumpTest, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(OptionsGrammarTest, ReadsRowsUpToTheFirstFault) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    // Opening has already filled rows and titles from the synthetic table. They are cleared so
    // that what is counted below comes from the case's entries alone.
    window->m_Items.clear();
    for (int32_t page = 0; page < kOptionsTabCount; ++page)
        window->m_TabTitles[page].clear();
    const GrammarCase& test = GetParam();
    // Owns the strings that the callback hands out as bare pointers, so it must live until
    // BuildPagesFrom has returned.
    std::vector<std::unique_ptr<CWideString>> texts;
    for (const auto& entry : test.entries)
        texts.push_back(entry ? std::make_unique<CWideString>(entry->c_str()) : nullptr);
    window->BuildPagesFrom([&](int32_t n) -> const CWideString* {
        // The sign is tested before the cast, since a negative number would turn into a huge
        // index. In "missing directive" the six entries are numbered 0 to 5, so asking for number
        // 6 gives null and ends the reading.
        return n >= 0 && static_cast<size_t>(n) < texts.size() ? texts[static_cast<size_t>(n)].get()
                                                               : nullptr;
    });
    std::vector<int32_t> pages;
    for (const auto& item : window->m_Items)
        pages.push_back(item->m_Page);
    EXPECT_EQ(pages, test.rowPages) << test.name;
    for (int32_t page = 0; page < kOptionsTabCount; ++page) {
        // A title can be set without a row: "missing directive" reads both heading texts of page 2
        // and then runs out, so the page is headed but stays empty.
        if (page == test.headedPage) {
            EXPECT_FALSE(window->m_TabTitles[page].empty()) << test.name;
        } else {
            EXPECT_TRUE(window->m_TabTitles[page].empty()) << test.name << " page " << page;
        }
    }
}

// Entry 0 is the notice, "##" starts the pages, "#TABn" is followed by a title and a description,
// and then come pairs of label and directive. A fault stops the reading but keeps the rows already
// built: with "#KNOB" as the second directive, page 3 keeps its first row and loses the third. An
// unknown option name is not such a fault: the check box and the colour are skipped, the reading
// goes on, and the slider with the same unknown name still makes the single row expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsGrammarTest,
    ::testing::Values(
        GrammarCase{"end first", {u"notice", u"#end", u"##", u"#TAB0", u"T", u"D", u"a", u"#DUMMY"}, {}},
        GrammarCase{"tab 7", {u"n", u"##", u"#TAB7", u"Seven", u"D", u"a", u"#CHECKBOX%Sound"}, {7}, 7},
        GrammarCase{"tab A stops", {u"n", u"##", u"#TABA", u"T", u"D", u"a", u"#DUMMY"}, {}},
        GrammarCase{"row before ##", {u"n", u"a", u"#DUMMY", u"##", u"#TAB1", u"T", u"D"}, {}},
        GrammarCase{
            "dummy", {u"n", u"##", u"#TAB1", u"T", u"D", u"a", u"#DUMMY", u"b", u"#DUMMY"}, {1, 1}, 1},
        GrammarCase{
            "unknown directive keeps the rows before",
            {u"n", u"##", u"#TAB3", u"T", u"D", u"a", u"#DUMMY", u"b", u"#KNOB%Sound", u"c", u"#DUMMY"},
            {3},
            3},
        GrammarCase{"unknown option names make no check box or colour",
                    {u"n", u"##", u"#TAB0", u"T", u"D", u"a", u"#CHECKBOX%Nothing", u"b", u"#HUE%Nothing",
                     u"c", u"#SLIDER%Nothing"},
                    {0},
                    0},
        GrammarCase{"missing heading text", {u"n", u"##", u"#TAB0", u"T"}, {}},
        GrammarCase{"missing directive", {u"n", u"##", u"#TAB2", u"T", u"D", u"a"}, {}, 2},
        GrammarCase{"page 2 rows are built", {u"n", u"##", u"#TAB2", u"T", u"D", u"a", u"#DUMMY"}, {2}, 2}),
    [](const ::testing::TestParamInfo<GrammarCase>& info) {
        // Googletest accepts only letters, digits and underscores in these names, so "tab A stops"
        // becomes "tab_A_stops". The cast to unsigned char is needed because isalnum is undefined
        // for negative values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(OptionsGumpTest, RadioAndSliderDirectivesAndTheirOpenPoints) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    // Set before the row is constructed, because the row takes the option's value and checks it
    // against its choices at that moment.
    SetStringOption(u"ItemPropsMode", u"Nowhere");
    COptionRadio radio(0, u"Mode", u"ItemPropsMode", window, u"#RADIO[At Icon|Always Up]%ItemPropsMode");
    EXPECT_EQ(radio.m_ChoiceCount, 2);
    // A value not among the choices becomes the first one, and applying writes it.
    EXPECT_EQ(radio.m_Value, u"At Icon");
    radio.Apply();
    EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "At Icon");

    // Without brackets there are no choices, so the height is the label's text plus one pixel,
    // with no choice lines under it, and a press finds nothing to select.
    COptionRadio bare(0, u"Mode", u"ItemPropsMode", window, u"#RADIO%ItemPropsMode");
    EXPECT_EQ(bare.m_ChoiceCount, 0);
    EXPECT_EQ(bare.m_Value, u"");
    EXPECT_EQ(bare.Height(), MeasureOptionText(u"Mode", kOptionNarrowWrap) + 1);
    EXPECT_FALSE(bare.Click(80, 120, 104));

    std::u16string many = u"#RADIO[";
    for (int n = 0; n < 15; ++n)
        many += std::u16string(n ? u"|" : u"") + static_cast<char16_t>(u'a' + n);
    // The directive now offers fifteen choices, "a" to "o". Those past the limit are dropped from
    // the end, so index 11 still holds the twelfth letter, "l".
    many += u"]%ItemPropsMode";
    COptionRadio crowded(0, u"Many", u"ItemPropsMode", window, many);
    EXPECT_EQ(crowded.m_ChoiceCount, kOptionRadioChoiceLimit);
    EXPECT_EQ(crowded.m_Choices[11], u"l");

    // No range: the value shows, clicks change nothing and nothing divides by zero.
    COptionSlider flat(0, u"Flat", u"SoundVol", window, 0, 0);
    // Drawing is part of the check, because placing the knob also works with the range. The value
    // stays at the option's 255 although the range is 0 to 0, so building the row does not force
    // it into the range.
    CPixelBuffer buffer(600, 480);
    flat.Draw(buffer, 104, Rect{0, 0, 600, 480});
    EXPECT_FALSE(flat.Click(150, 120, 104));
    EXPECT_EQ(flat.m_Value, 255);
    // A range whose end lies below its start is treated like an empty one: the press is refused.
    COptionSlider upside(0, u"Upside", u"SoundVol", window, 10, 5);
    EXPECT_FALSE(upside.Click(200, 120, 104));
}

// ---- rows under the mouse -----------------------------------------------------------

TEST_F(OptionsGumpTest, EachRowKindClickedAndResetThenCancelLeavesOptions) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_OptionsGump, window);
    EXPECT_EQ(window->m_Width, 639);
    EXPECT_EQ(window->m_CurrentTab, 0);
    std::vector<COptionItem*> rows = window->RowsOfPage(0);
    // Rows up to index 7 are used below, so the test must stop here if the table gives fewer.
    ASSERT_GE(rows.size(), 8u);

    // The first check box ("Always run") flips where its box is, not on its label.
    auto* always = static_cast<COptionCheckbox*>(rows[0]);
    EXPECT_EQ(always->m_Value, 0);
    Click(window, 75, 108);
    EXPECT_EQ(always->m_Value, 1);
    Click(window, 200, 108);
    EXPECT_EQ(always->m_Value, 1);
    EXPECT_EQ(g_OptionAlwaysRun, 0); // kept in the row until applied

    // The radio row: the line under the press is chosen.
    int32_t top = kOptionsRowsTop;
    // Rows are stacked without gaps from kOptionsRowsTop, so a row's top is that value plus the
    // heights of the rows before it. This holds only while the page is not scrolled.
    for (size_t n = 0; n < 5; ++n)
        top += rows[n]->Height();
    auto* radio = static_cast<COptionRadio*>(rows[5]);
    // The choice lines fill the bottom of the row above one spare pixel, so the first line is
    // found by counting back from the row's end. Three steps further down, plus 5 to land inside
    // the line, is the fourth choice.
    const int32_t firstLine = top + radio->Height() - kOptionLineStep * radio->m_ChoiceCount - 1;
    Click(window, 80, firstLine + kOptionLineStep * 3 + 5);
    EXPECT_EQ(radio->m_Value, u"Single Click");

    // The slider follows a drag even outside its row, until the release.
    top += radio->Height() + rows[6]->Height();
    auto* slider = static_cast<COptionSlider*>(rows[7]);
    const int32_t lineY = window->m_Y + top + slider->Height() - 15;
    const int32_t left = window->m_X + kOptionRowX;
    // The press lands on the track, then the pointer goes 30 pixels left of it and 90 below the
    // line. The row keeps the drag and the value stops at the low end, 0.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, left + 2, lineY),
                     MouseEvent(EventKind::MouseDown, left + 2, lineY),
                     MouseEvent(EventKind::MouseMove, left - 30, lineY + 90)});
    EXPECT_EQ(slider->m_Value, 0);
    // Far past the right end and near the top of the screen, the same drag stops at the slider's
    // maximum. Only the release ends it, so the later move to left + 10 must leave 5000 in place.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, left + 500, 5)});
    EXPECT_EQ(slider->m_Value, 5000);
    PlayMouseEvents(
        {MouseEvent(EventKind::MouseUp, left + 500, 5), MouseEvent(EventKind::MouseMove, left + 10, lineY)});
    EXPECT_EQ(slider->m_Value, 5000);

    // Font lines on the chat page.
    ClickTab(window, 3);
    ASSERT_EQ(window->m_CurrentTab, 3);
    auto* font = static_cast<COptionUnifont*>(window->RowsOfPage(3)[0]);
    EXPECT_EQ(font->m_Value, 2);
    const int32_t fontLines = kOptionsRowsTop + font->Height() - 76;
    Click(window, 80, fontLines + 3);
    EXPECT_EQ(font->m_Value, 0);
    Click(window, 80, fontLines + 2 * kOptionLineStep - 2);
    EXPECT_EQ(font->m_Value, 1);

    // Reset restores the page's defaults in the rows only; Cancel then drops everything.
    font->m_Value = 0;
    // The row was set to 0 first, so getting 2 back proves the reset. It works on the page being
    // shown, which is why tab 0 is chosen again before its check box is tested.
    window->ResetPageToDefaults();
    EXPECT_EQ(font->m_Value, 2);
    EXPECT_EQ(window->m_NeedsRedraw, 1);
    ClickTab(window, 0);
    window->ResetPageToDefaults();
    EXPECT_EQ(always->m_Value, 0);
    always->m_Value = 1;
    // Command 20 cancels and destroys the window together with its rows, so from here on only
    // globals may be read, not the row pointers taken above.
    window->OnCommand(20);
    EXPECT_EQ(g_OptionsGump, nullptr);
    EXPECT_EQ(g_OptionAlwaysRun, 0);
    EXPECT_EQ(g_OptionToolTipPreDelay, 1000);
    EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "Follow Mouse");
}

TEST_F(OptionsGumpTest, AColourRowsSwatchIn555And565) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    COptionColor colour(3, u"Colour", u"ChatColorText", window, false);
    colour.m_Value = 0x7C00; // red
    // The swatch is the stored colour with its lowest bit set: 0x7C00 becomes 0x7C01. In 565 the
    // red bits move up by one, 0x7C00 to 0xF800, and the same bit makes it 0xF801.
    EXPECT_EQ(colour.SwatchColor(), 0x7C01);
    g_Use565 = true;
    EXPECT_EQ(colour.SwatchColor(), 0xF801);
    // The pixel format is global and put back by hand. The check before this line is an EXPECT,
    // which does not leave the test, so the line is reached even when the check fails.
    g_Use565 = false;
}

// A swatch picked in the picker that a row opened: the row then shows the colour the picker
// showed for it, whether the row keeps the hue or its colour.
TEST_F(OptionsGumpTest, ARowShowsTheColourOfTheSwatchPickedForIt) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    ClickTab(window, 3);
    const std::vector<COptionItem*> rows = window->RowsOfPage(3);
    ASSERT_GE(rows.size(), 3u);
    // A point of the row's swatch art where the colour shows through.
    int32_t holeX = -1, holeY = -1;
    // Both loops also test holeX, so the search ends at the first zero pixel. If there is none,
    // holeX stays -1 and the assertion after the loops stops the test.
    for (int32_t y = 0; y < GetGumpArtHeight(212) && holeX < 0; ++y)
        for (int32_t x = 0; x < GetGumpArtWidth(212) && holeX < 0; ++x)
            if (GetGumpArtPixel(212u, x, y) == 0) holeX = x, holeY = y;
    ASSERT_GE(holeX, 0);
    struct Case {
        size_t row;
        int32_t column, line; // the swatch picked
        // Tells how the row keeps its choice: as a hue number when true, as a colour value when
        // false.
        bool isHue;
    };
    for (const Case& c : {Case{1, 5, 3, false}, Case{2, 11, 6, true}, Case{2, 0, 0, true}}) {
        SCOPED_TRACE(c.row * 1000 + static_cast<size_t>(c.column * 10 + c.line));
        auto* row = static_cast<COptionColor*>(rows[c.row]);
        ASSERT_EQ(row->m_IsHue != 0, c.isHue);
        int32_t top = kOptionsRowsTop;
        for (size_t n = 0; n < c.row; ++n)
            top += rows[n]->Height();
        Click(window, kOptionRowX + holeX, top + holeY);
        ASSERT_NE(g_OptionsHuePicker, nullptr);
        CHueGump* picker = g_OptionsHuePicker;
        const int32_t x = kHueSwatchLeft + kHueSwatchSize * c.column + 1;
        const int32_t y = kHueSwatchTop + kHueSwatchSize * c.line + 1;
        // Read from the picker's own frame, one pixel inside the swatch, and before the picker is
        // deleted, because the frame goes with it.
        const uint16_t shown = picker->GetFrameBuffer(0)->At(x, y);
        const int32_t sx = picker->m_X + x, sy = picker->m_Y + y;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, sx, sy), MouseEvent(EventKind::MouseDown, sx, sy),
                         MouseEvent(EventKind::MouseUp, sx, sy)});
        // Neighbouring hue records differ here, so the comparison below tells them apart.
        const uint32_t picked = picker->m_Hue;
        // The low bit is set on both sides because the row draws its colour that way. Two hues
        // that differ in that bit alone would look the same in the frame.
        ASSERT_NE(HueColors(picked - 1)[16] | 1, HueColors(picked)[16] | 1);
        delete picker; // its OK: the row takes the choice
        EXPECT_EQ(g_OptionsHueItem, nullptr);
        // A hue row stores the hue number itself. A colour row stores the pixel's lower 15 bits,
        // so the top bit is masked off before comparing.
        EXPECT_EQ(row->m_Value, c.isHue ? static_cast<int32_t>(picked) : (shown & 0x7FFF));
        EXPECT_EQ(window->GetFrameBuffer(0)->At(kOptionRowX + holeX, top + holeY), shown | 1);
    }
}

TEST_F(OptionsGumpTest, AHuePickerStillOpenGoesWithTheWindow) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    ClickTab(window, 3);
    // The second row starts right under the first, so one height is enough to reach its swatch.
    const int32_t top = kOptionsRowsTop + window->RowsOfPage(3)[0]->Height();
    Click(window, kOptionRowX + 5, top + 5);
    ASSERT_NE(g_OptionsHuePicker, nullptr);
    EXPECT_EQ(g_OptionsHueItem, window->RowsOfPage(3)[1]);
    // The address is kept because closing the window sets g_OptionsHuePicker to null. Afterwards
    // it serves only for the lookup in IsValidObject and must not be dereferenced.
    CGump* picker = g_OptionsHuePicker;
    window->OnCommand(20);
    EXPECT_FALSE(IsValidObject(picker));
    EXPECT_EQ(g_OptionsHuePicker, nullptr);
    EXPECT_EQ(g_OptionsHueItem, nullptr);
}

// ---- tabs and scrolling -------------------------------------------------------------

TEST_F(OptionsGumpTest, TabsSwitchPagesAndTheirChildren) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Open(), window); // one at a time
    EXPECT_EQ(window->m_Page, 0);
    EXPECT_FALSE(Shows(window, window->m_CommandList));
    EXPECT_FALSE(Shows(window, window->m_IgnoreList));
    ClickTab(window, 4);
    EXPECT_EQ(window->m_CurrentTab, 4);
    EXPECT_EQ(window->m_Page, kOptionsMacroPage);
    EXPECT_TRUE(Shows(window, window->m_CommandList));
    EXPECT_FALSE(Shows(window, window->m_IgnoreList));
    EXPECT_TRUE(Shows(window, ButtonOf(window, 21)));
    ClickTab(window, 9);
    EXPECT_EQ(window->m_Page, kOptionsFilterPage);
    EXPECT_FALSE(Shows(window, window->m_CommandList));
    EXPECT_TRUE(Shows(window, window->m_IgnoreList));
    EXPECT_FALSE(Shows(window, window->m_WordList));
    // Leaving the filter tab for a plain one has to bring m_Page back to 0, otherwise the filter's
    // lists would stay visible over ordinary rows.
    ClickTab(window, 5);
    EXPECT_EQ(window->m_Page, 0);
    // Page 2 has no tab: a press where it would be changes nothing.
    Click(window, 33, 45 + 66 * 2 + 30);
    // The press was at y = 45 + 132 + 30 = 207. Tab 5, chosen before, must still be current.
    EXPECT_EQ(window->m_CurrentTab, 5);
}

struct ScrollCase {
    // The bar's position and extent, the highest allowed first row, the first row before the call,
    // and the one expected after it.
    int32_t position, extent, last, first, expected;
};

TEST_F(OptionsGumpTest, ScrollingStopsAtTheEndsAndSurvivesNoExtent) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->m_ScrollBar, nullptr);
    // Position 4 of 8 with a last row of 7 is 4 * 7 / 8 = 3.5 and gives row 3. An extent of 0
    // keeps row 2, since there is nothing to divide by. Position 2 of 8 is 1.75, and the page
    // stays at row 2 where it was. Position 99 stops at row 7.
    const ScrollCase cases[] = {
        {4, 8, 7, 0, 3}, {8, 8, 7, 0, 7}, {3, 0, 7, 2, 2}, {2, 8, 7, 2, 2}, {99, 8, 7, 0, 7},
    };
    for (const ScrollCase& test : cases) {
        // Both fields are set again for each case, because ScrollTo works from the current first
        // row and changes it.
        window->m_LastFirstRow = test.last;
        window->m_FirstRow = test.first;
        window->ScrollTo(test.position, test.extent);
        EXPECT_EQ(window->m_FirstRow, test.expected) << test.position << "/" << test.extent;
    }
    window->m_FirstRow = 0;
    window->ScrollByLine(false);
    EXPECT_EQ(window->m_FirstRow, 0);
    window->m_FirstRow = window->m_LastFirstRow;
    window->ScrollByLine(true);
    EXPECT_EQ(window->m_FirstRow, window->m_LastFirstRow);
    window->ScrollByLine(false);
    EXPECT_EQ(window->m_FirstRow, window->m_LastFirstRow - 1);
    // The bar's arrows scroll by a line (and never reach the window's own commands).
    window->m_FirstRow = 0;
    // The bar acts on the id stored here. Command 1 also means something to the window itself,
    // where it confirms the password prompt, so the bar must handle its own arrows.
    window->m_ScrollBar->m_ReportedId = 1;
    window->m_ScrollBar->OnCommand(1);
    EXPECT_EQ(window->m_FirstRow, 1);

    // The first page is taller than the row area: drawing stops at the first row that does not fit.
    window->SetPage(1);
    window->SetPage(0);
    int32_t y = kOptionsRowsTop;
    int32_t shown = 0;
    // Repeats the drawing rule: a row counts only if its bottom stays within kOptionsRowsBottom,
    // and the first that does not ends the count, even if a shorter one follows.
    for (COptionItem* row : window->RowsOfPage(0)) {
        if (y + row->Height() > kOptionsRowsBottom) break;
        y += row->Height();
        ++shown;
    }
    EXPECT_LT(shown, window->RowCountOfPage(0));
    // The last row itself may become the first one shown, so a row too low to fit at first can
    // still be reached by scrolling.
    EXPECT_EQ(window->m_LastFirstRow, window->RowCountOfPage(0) - 1);
}

// ---- the filter page ----------------------------------------------------------------

TEST_F(OptionsGumpTest, FilterWithoutPasswordOpensDirectly) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    // The prompt's entry is built only when a password guards the page, so code that uses
    // m_PromptEntry has to allow for null.
    EXPECT_EQ(window->m_PromptEntry, nullptr);
    ClickTab(window, 9);
    EXPECT_EQ(window->m_Page, kOptionsFilterPage);
}

TEST_F(OptionsGumpTest, GuardedFilterAsksForThePasswordAndChangesIt) {
    // The switch and the password both have to be set before Open, because the window decides
    // while it is built whether to create the prompt.
    g_OptionFilterPWOn = 1;
    std::snprintf(g_FilterPassword, sizeof g_FilterPassword, "Moor");
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->m_PromptEntry, nullptr);
    ClickTab(window, 9);
    EXPECT_EQ(window->m_Page, kOptionsPasswordPromptPage);
    EXPECT_FALSE(Shows(window, window->m_IgnoreList));
    window->m_PromptEntry->SetText("moor"); // letter case counts
    // Command 1 compares the prompt's text with the stored password. On a mismatch it opens a
    // message box and leaves the page as it is, so the list stays hidden.
    window->OnCommand(1);
    EXPECT_EQ(ModalText(), "Password incorrect!");
    EXPECT_EQ(window->m_Page, kOptionsPasswordPromptPage);
    CloseModal();
    window->m_PromptEntry->SetText("Moor");
    window->OnCommand(1);
    EXPECT_EQ(window->m_Page, kOptionsFilterPage);
    // Once given, switching tabs does not ask again in this window.
    ClickTab(window, 0);
    ClickTab(window, 9);
    EXPECT_EQ(window->m_Page, kOptionsFilterPage);

    window->OnCommand(3);
    EXPECT_EQ(window->m_Page, kOptionsChangePasswordPage);
    window->m_NewPassword->SetText("heath");
    window->m_ConfirmPassword->SetText("heather");
    // Command 5 compares the two entries before storing anything, so after a mismatch the old
    // password is still in force.
    window->OnCommand(5);
    EXPECT_EQ(ModalText(), "Passwords did not match!");
    EXPECT_STREQ(g_FilterPassword, "Moor");
    CloseModal();
    window->m_ConfirmPassword->SetText("heath");
    window->OnCommand(5);
    EXPECT_STREQ(g_FilterPassword, "heath");
    EXPECT_EQ(window->m_Page, kOptionsFilterPage);
    // Stored scrambled, as the settings reader takes it.
    char stored[32] = "heath";
    // Scrambling works in place, so it is done on a local copy and not on g_FilterPassword. The
    // file already holds the new password although no apply command was given: command 5 writes it
    // by itself.
    ScrambleConfigString(stored);
    EXPECT_NE(m_Folder.ReadUser("qm.cfg").find(std::string("FilterPassword=") + stored), std::string::npos);
}

TEST_F(OptionsGumpTest, DefaultsBehindThePromptLeaveTheFilterAsItWas) {
    g_OptionFilterPWOn = 1;
    std::snprintf(g_FilterPassword, sizeof g_FilterPassword, "Moor");
    // The filter is switched on and given a word so that a reset would show: both differ from the
    // defaults, which are off and no words.
    g_OptionObscenityFilter = 1;
    // With its end: the list's reset clears only the first character of a word, so a longer
    // word of an earlier test would show behind a copy without one.
    const std::u16string word = u"darn";
    // u16string::copy writes no terminator, so the length is held one short of the array and the
    // zero is written separately, here at index 4.
    word.copy(g_ObscenityWords[0], kObscenityWordSize - 1);
    g_ObscenityWords[0][word.size()] = 0;
    g_ObscenityWordCount = 1;
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    ClickTab(window, 9);
    ASSERT_EQ(window->m_Page, kOptionsPasswordPromptPage);
    // While the prompt is showing, the filter's contents are out of reach. Defaults followed by
    // apply must therefore leave both the switch and the words alone.
    window->OnCommand(23); // defaults
    window->OnCommand(22); // apply
    EXPECT_EQ(g_OptionObscenityFilter, 1);
    ASSERT_EQ(g_ObscenityWordCount, 1);
    EXPECT_EQ(std::u16string(g_ObscenityWords[0]), u"darn");

    // With the password given the same two buttons do reset the filter.
    window->m_PromptEntry->SetText("Moor");
    window->OnCommand(1);
    window->OnCommand(23);
    window->OnCommand(22);
    EXPECT_EQ(g_OptionObscenityFilter, 0);
    EXPECT_EQ(g_ObscenityWordCount, 0);
}

TEST_F(OptionsGumpTest, WordListAndIgnoreListAreAppliedWithinTheirBounds) {
    std::snprintf(g_IgnoreList[0].name, sizeof g_IgnoreList[0].name, "Loud Larry");
    g_IgnoreList[0].serial = 0x1234;
    g_IgnoreCount = 1;
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    ClickTab(window, 9);
    // One stored name plus the "(new)" row that takes the next one.
    ASSERT_EQ(window->m_IgnoreList->RowCount(), 2);
    EXPECT_EQ(window->m_IgnoreList->RowAt(1)->GetText(), "(new)");
    window->OnCommand(2);
    EXPECT_TRUE(Shows(window, window->m_WordList));
    EXPECT_FALSE(Shows(window, window->m_WordListButton));
    CUnicodeInputControlGump* row = window->m_WordList->ReadyRow();
    ASSERT_NE(row, nullptr);
    // The row is given the keyboard focus before characters are sent to it, as it would have when
    // a player types.
    SetGumpFocus(row);
    for (char16_t c : std::u16string(u"abcdefghijklmnopqrstuvwxyz0123")) // 30 characters
        row->OnKey(c);
    // Of the 30 characters the last, "3", is refused, so the applied word ends in "012".
    EXPECT_EQ(row->GetText().size(), 29u);
    // A picked player fills the "(new)" row; then the first name is removed.
    CInputControlGump* ready = window->m_IgnoreList->ReadyRow();
    ready->SetText("Quiet Quinn");
    ready->m_Number = 0x5678;
    // Setting the text and the serial changes only the row. This call tells the list, which turns
    // the row into an entry and adds a fresh "(new)" one, making three.
    window->m_IgnoreList->OnChildChanged(ready);
    ASSERT_EQ(window->m_IgnoreList->RowCount(), 3);
    window->m_IgnoreList->RemoveEntry(window->m_IgnoreList->RowAt(0));
    window->OnCommand(22);
    // Two names less the removed one leaves one, and it moves to index 0. The "(new)" row is not
    // counted.
    ASSERT_EQ(g_IgnoreCount, 1);
    EXPECT_STREQ(g_IgnoreList[0].name, "Quiet Quinn");
    EXPECT_EQ(g_IgnoreList[0].serial, 0x5678u);
    ASSERT_EQ(g_ObscenityWordCount, 1);
    EXPECT_EQ(std::u16string(g_ObscenityWords[0]), u"abcdefghijklmnopqrstuvwxyz012");
    EXPECT_TRUE(m_Folder.UserExists(kIgnoreListFile));
}

// ---- the macro page -----------------------------------------------------------------

TEST_F(OptionsGumpTest, MacroPageEditsAWorkingCopyAndApplyingWritesTheFile) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    ClickTab(window, 4);
    // Even with no macros stored the page starts with a blank one to edit.
    ASSERT_NE(window->m_CurrentMacro, nullptr);
    // Ctrl+F5 captured from the window procedure (a repeat: bit 30 set).
    const CKeepValue<uint32_t> keyCode(g_CapturedKeyCode), keyData(g_CapturedKeyData);
    // Scan code 0x3F is the F5 key. The key data follows the Windows key message layout with the
    // scan code from bit 16 up, which gives 0x403F0000 together with bit 30.
    g_CapturedKeyCode = platform::VirtualKeyFromScanCode(0x3F);
    g_CapturedKeyData = (0x3Fu << 16) | (1u << 30);
    window->OnChildChanged(window->m_KeyEntry);
    EXPECT_EQ(window->m_KeyEntry->GetText(), "F5");
    window->m_CtrlSwitch->m_Checked = 1;
    // Ticking the switch changes only the control. The window copies its state into the current
    // macro when it is told of the change.
    window->OnChildChanged(window->m_CtrlSwitch);
    EXPECT_EQ(window->m_CurrentMacro->ctrl, 1u);
    // "Say hello" on the empty line.
    CMacroCmdGump* line = window->m_CommandList->GetRows().at(0);
    line->m_ActionChooser->m_Number = kMacroSay;
    // The text entry exists only for actions that take text, and it is created by this call, so
    // m_TextEntry must not be read before it.
    line->OnChildChanged(line->m_ActionChooser);
    ASSERT_NE(line->m_TextEntry, nullptr);
    line->m_TextEntry->SetText(u"hello");
    line->OnChildChanged(line->m_TextEntry);
    ASSERT_EQ(window->m_CurrentMacro->actionCount, 1u);
    EXPECT_EQ(window->m_CurrentMacro->actions[0].text, u"hello");
    EXPECT_EQ(g_MacroList, nullptr); // the working copy only

    // New, previous, next.
    CMacro* first = window->m_CurrentMacro;
    // Command 10 adds a macro and shows it, 12 goes to the previous one, 13 to the next, and 11
    // deletes the one shown.
    window->OnCommand(10);
    EXPECT_NE(window->m_CurrentMacro, first);
    EXPECT_EQ(window->m_KeyEntry->GetText(), "");
    EXPECT_EQ(window->m_CommandList->GetRows().size(), 1u);
    window->OnCommand(12);
    EXPECT_EQ(window->m_CurrentMacro, first);
    EXPECT_EQ(window->m_KeyEntry->GetText(), "F5");
    // The line for "hello" and the empty line that waits for another action.
    EXPECT_EQ(window->m_CommandList->GetRows().size(), 2u);
    window->OnCommand(13);
    window->OnCommand(11); // the empty one goes; the one before it is shown
    EXPECT_EQ(window->m_CurrentMacro, first);

    window->OnCommand(22);
    ASSERT_NE(g_MacroList, nullptr);
    // Applying copies the macros. The window keeps its own, so freeing the global list further
    // down does not pull them from under it.
    EXPECT_NE(g_MacroList, first);
    EXPECT_EQ(g_MacroList->next, nullptr);
    const std::string file = m_Folder.ReadUser("macros.txt");
    EXPECT_NE(file.find("F5 1 0 0"), std::string::npos) << file;
    // The global list is emptied first so that what LoadMacros brings back can only have come from
    // the file.
    FreeMacros();
    EXPECT_EQ(LoadMacros(), 1);
    ASSERT_NE(g_MacroList, nullptr);
    EXPECT_EQ(g_MacroList->ctrl, 1u);
    EXPECT_EQ(g_MacroList->actionCount, 1u);
    EXPECT_EQ(g_MacroList->actions[0].text, u"hello");

    // Deleting the only macro leaves none: an empty key and one empty line; edits go nowhere.
    window->OnCommand(11);
    EXPECT_EQ(window->m_CurrentMacro, nullptr);
    EXPECT_EQ(window->m_KeyEntry->GetText(), "");
    EXPECT_EQ(window->m_CommandList->GetRows().size(), 1u);
    // With no current macro, a key change has nowhere to go, and this call must get through
    // without one.
    window->OnChildChanged(window->m_KeyEntry);
    window->OnCommand(10);
    EXPECT_NE(window->m_CurrentMacro, nullptr);
    // Closing drops the change: the file stays as applied.
    window->OnCommand(20);
    EXPECT_EQ(m_Folder.ReadUser("macros.txt"), file);
}

TEST_F(OptionsGumpTest, TenActionsShowNoEmptyLine) {
    // Added before the window opens, because the window copies the macro list while it is built.
    CMacro* macro = AddMacro(0x3B, 0, 0, 0);
    macro->actionCount = kMacroActionLimit;
    for (CMacroAction& action : macro->actions)
        action.type = kMacroBow;
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    // A macro already holding the limit gets no extra empty line, so the rows equal the actions
    // exactly.
    EXPECT_EQ(window->m_CommandList->GetRows().size(), static_cast<size_t>(kMacroActionLimit));
    EXPECT_EQ(window->m_KeyEntry->GetText(), "F1");
}

TEST_F(OptionsGumpTest, ApplyWritesOptionsAndShowsTheNoticeForARestartOption) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    static_cast<COptionCheckbox*>(window->RowsOfPage(0)[0])->m_Value = 1;
    // Command 22 applies and leaves the window open, so its rows may still be used below. Command
    // 21 applies and closes it.
    window->OnCommand(22);
    EXPECT_EQ(g_OptionAlwaysRun, 1);
    EXPECT_NE(m_Folder.ReadUser("qm.cfg").find("AlwaysRun=on"), std::string::npos)
        << m_Folder.ReadUser("qm.cfg");
    EXPECT_EQ(g_ModalGump, nullptr);
    auto* unicode = static_cast<COptionCheckbox*>(window->RowsOfPage(8)[0]);
    // Flipped from whatever it was, since an unchanged value would give no reason for the restart
    // notice. The notice outlives the window that raised it.
    unicode->m_Value = unicode->m_Value ? 0 : 1;
    window->OnCommand(21);
    EXPECT_EQ(g_OptionsGump, nullptr);
    EXPECT_NE(ModalText().find("next time"), std::string::npos);
}

TEST_F(OptionsGumpTest, FullListsSurviveApplying) {
    for (int32_t n = 0; n < kIgnoreCapacity; ++n) {
        std::snprintf(g_IgnoreList[n].name, sizeof g_IgnoreList[n].name, "Name %d", n);
        g_IgnoreList[n].serial = static_cast<uint32_t>(n + 1);
    }
    g_IgnoreCount = kIgnoreCapacity;
    // The letters repeat after 26 words, so equal words can occur and must all be kept. Each word
    // is ended by hand after its single character.
    for (int32_t n = 0; n < kObscenityWordCapacity; ++n)
        g_ObscenityWords[n][0] = static_cast<char16_t>(u'A' + n % 26), g_ObscenityWords[n][1] = 0;
    g_ObscenityWordCount = kObscenityWordCapacity;
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    // With the lists at capacity there is no place for another entry, and applying must neither
    // drop the last one nor write past the arrays.
    window->OnCommand(22);
    EXPECT_EQ(g_IgnoreCount, kIgnoreCapacity);
    EXPECT_STREQ(g_IgnoreList[kIgnoreCapacity - 1].name, "Name 19");
    EXPECT_EQ(g_ObscenityWordCount, kObscenityWordCapacity);
}

TEST_F(OptionsGumpTest, TheDesktopFileKeepsTheWindowsPlace) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    window->m_X = 11;
    window->m_Y = 7;
    // Four bytes of serial, one of tag, four each for x and y and one for the minimized state make
    // 14. Numbers are stored low byte first, so 11 shows at offset 5 and 7 at offset 9.
    const std::vector<uint8_t> bytes = BuildDesktop();
    // After the player's serial: tag 6, x, y and the minimized byte.
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(bytes[4], 6);
    EXPECT_EQ(bytes[5], 11);
    EXPECT_EQ(bytes[9], 7);
    // The window must be gone before the file is read, so that the one found afterwards was built
    // from the bytes and did not simply stay open.
    delete window;
    ResetDesktopState();
    ReadDesktop(bytes);
    ASSERT_NE(g_OptionsGump, nullptr);
    EXPECT_EQ(g_OptionsGump->m_X, 11);
    EXPECT_EQ(g_OptionsGump->m_Y, 7);
    ResetDesktopState();
}

// ---- pictures -----------------------------------------------------------------------

class OptionsPictureTest : public OptionsGumpTest {
protected:
    static ::testing::AssertionResult Matches(const char* name, const COptionsGump* window,
                                              bool is565 = false) {
        // The cut is in screen coordinates, so only the window's own area is painted and compared.
        // The is565 flag has to match the format the window was drawn in, or the colours come out
        // wrong.
        const Rect cut{window->m_X, window->m_Y, window->m_X + window->m_Width,
                       window->m_Y + window->m_Height};
        return MatchesCommittedPicture(name, window->m_Width, window->m_Height,
                                       PixelsToRgb(PaintGumpLayer(cut), is565));
    }
    // Page 0 holds one row of every kind.
    static void EveryKind(COptionsGump* window) {
        window->m_Items.clear();
        const std::u16string entries[] = {
            u"Some changes wait for a restart.",
            u"##",
            u"#TAB0",
            u"Every row",
            u"One row of each kind, as the options table may hold them.",
            u"Play sound effects",
            u"#CHECKBOX%Sound",
            u"Always run",
            u"#CHECKBOX%AlwaysRun",
            u"Party message colour",
            u"#HUE%PartyMessageColor",
            u"Chat text colour",
            u"#COLOR%ChatColorText",
            u"Chat font",
            u"#UNIFONT%ChatFontNumber",
            u"Sound volume",
            u"#SLIDER[0-255]%SoundVol",
            u"Show item properties",
            u"#RADIO[At Icon|Always Up]%ItemPropsMode",
            u"Guild chat colour",
            u"#HUE%GuildChatColor",
        };
        std::vector<std::unique_ptr<CWideString>> texts;
        for (const std::u16string& text : entries)
            texts.push_back(std::make_unique<CWideString>(text.c_str()));
        window->BuildPagesFrom([&](int32_t n) -> const CWideString* {
            return n >= 0 && static_cast<size_t>(n) < texts.size() ? texts[static_cast<size_t>(n)].get()
                                                                   : nullptr;
        });
        // Replacing the rows does not by itself repaint the window, so page 0 is left and entered
        // again to draw the new ones.
        window->SetPage(1);
        window->SetPage(0);
    }
};

TEST_F(OptionsPictureTest, EveryRowKindIn555And565) {
    // Selects the second choice before the radio row is built, so the picture shows a mark that is
    // not on the default first line.
    SetStringOption(u"ItemPropsMode", u"Always Up");
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    EveryKind(window);
    EXPECT_TRUE(Matches("options_rows", window));
    // The old window's frame holds 555 pixels, so it is deleted and a new one is drawn after the
    // switch.
    delete window;
    ApplyUse565Setting("on");
    window = Open();
    ASSERT_NE(window, nullptr);
    EveryKind(window);
    EXPECT_TRUE(Matches("options_rows_565", window, true));
    delete window;
    ApplyUse565Setting("off");
}

// Each row's art keeps the paper under its see-through pixels: a pixel of the window left
// see-through would show whatever lies behind the window (a slider's track showed the world).
TEST_F(OptionsPictureTest, RowsLeaveNoSeeThroughPixelOnThePaper) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    EveryKind(window);
    const CPixelBuffer* frame = window->GetFrameBuffer(0);
    ASSERT_NE(frame, nullptr);
    int32_t holes = 0, firstX = -1, firstY = -1;
    // The rows' band: from the first row's top to the page's end, across the paper.
    for (int32_t y = 104; y < 400; ++y)
        for (int32_t x = 60; x < 540; ++x)
            if (frame->At(x, y) == 0 && holes++ == 0) {
                firstX = x;
                firstY = y;
            }
    EXPECT_EQ(holes, 0) << "the first at " << firstX << "," << firstY;
}

// The chosen tab covers the whole place of the tab it replaces: a smaller picture left the
// window see-through around it, showing whatever lay behind the window.
TEST_F(OptionsPictureTest, EveryChosenTabCoversItsWholePlace) {
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    // Number 2 is left out because that page has no tab to press.
    for (int32_t tab : {0, 1, 3, 4, 5, 6, 7, 8, 9}) {
        ClickTab(window, tab);
        ASSERT_EQ(window->m_CurrentTab, tab);
        const CPixelBuffer* frame = window->GetFrameBuffer(0);
        ASSERT_NE(frame, nullptr);
        int32_t x = 0, y = 0;
        window->TabPosition(tab, x, y);
        int32_t holes = 0;
        // Covers the full 46 by 60 place of a tab, the same area whose middle ClickTab presses.
        for (int32_t dy = 0; dy < 60; ++dy)
            for (int32_t dx = 0; dx < 46; ++dx)
                if (frame->At(x + dx, y + dy) == 0) ++holes;
        EXPECT_EQ(holes, 0) << "tab " << tab;
    }
}

TEST_F(OptionsPictureTest, MacroFilterAndPromptPages) {
    // F5 with Ctrl and three kinds of action: one with text, one bare and one with a parameter, so
    // the picture covers each form a line can take.
    CMacro* macro = AddMacro(0x3F, 1, 0, 0);
    macro->actionCount = 3;
    macro->actions[0].type = kMacroSay;
    macro->actions[0].text = u"hello";
    macro->actions[1].type = kMacroBow;
    macro->actions[2].type = kMacroWalk;
    macro->actions[2].parameter = 2;
    g_OptionFilterPWOn = 1;
    std::snprintf(g_FilterPassword, sizeof g_FilterPassword, "Moor");
    std::snprintf(g_IgnoreList[0].name, sizeof g_IgnoreList[0].name, "Loud Larry");
    g_IgnoreCount = 1;
    COptionsGump* window = Open();
    ASSERT_NE(window, nullptr);
    ClickTab(window, 4);
    // Parks the pointer at a fixed point away from the tab just pressed, so the picture does not
    // depend on where the last click left it.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 0, 470)});
    EXPECT_TRUE(Matches("options_macros", window));
    ClickTab(window, 9);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 0, 470)});
    EXPECT_TRUE(Matches("options_prompt", window));
    window->m_PromptEntry->SetText("Moor");
    window->OnCommand(1);
    window->m_PromptEntry->Redraw();
    EXPECT_TRUE(Matches("options_filter", window));
}

} // namespace
} // namespace options_gump_test
