// The list boxes of the selection fields and the edit lists: rows, arrows, auto-scroll and the
// choice; the owner going away under an open list; the edit lists' row places, the ready row,
// removal with the focus moving up, selection and Delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/button.h"
#include "gump/edit_list.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/mouse.h"
#include "html_fixture.h"

namespace {

constexpr int32_t kColumnArt = 2485;

// A window holding a selection field; it records the field's changes.
class CFieldWindow : public CGump {
public:
    CFieldWindow() {
        CreateSurface(300, 200);
        Attach(this, nullptr, 0);
        field = new CInputControlGump(20, 20, 0, 100, 18, kInputSelectionMode, 16, 1, 902, 0, 1, 0);
        field->m_Number = 7;
        field->SetText("seven");
        Attach(field, this, 0);
    }
    void OnChildChanged(CGump* child) override { changed.push_back(child); }
    CInputControlGump* field = nullptr;
    std::vector<CGump*> changed;
};

bool ListBoxOpen() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsListBoxControlGump() && gump->m_Visible) return true;
    return false;
}

class ListControls : public HtmlTest {
protected:
    void SetUp() override {
        HtmlTest::SetUp();
        InstallControlArt();
    }
    // Whether the box shows the arrow art's middle pixel (its fifth column, sixth row from the
    // tip) at the arrow's place.
    static bool ShowsArrow(CListBoxControlGump* box, bool up) {
        int32_t arrowWidth = 0, arrowHeight = 0;
        GetGumpArtSize(kListBoxUpArrowArt, arrowWidth, arrowHeight);
        const int32_t x = box->m_Width - 12 - arrowWidth + 4;
        const int32_t y = up ? GetGumpArtHeight(kColumnArt) + 6
                             : box->m_Height - GetGumpArtHeight(kColumnArt + 4) - arrowHeight + 3;
        return box->GetFrameBuffer(0)->At(x, y) == GetGumpArtPixel(kListBoxUpArrowArt, 4, 6);
    }
};

TEST_F(ListControls, AListBoxOfFiveRowsShowingThreeScrollsByItsArrows) {
    auto* window = new CFieldWindow;
    auto* box = new CListBoxControlGump(50, 60, kColumnArt, 0, 0, 1, 902, 3);
    EXPECT_EQ(box->m_Visible, 0);
    const int32_t empty = box->m_Height;
    EXPECT_EQ(empty, GetGumpArtHeight(kColumnArt) + GetGumpArtHeight(kColumnArt + 4));
    for (int32_t n = 0; n < 5; ++n)
        box->AddRow(n * 10, ("row " + std::to_string(n)).c_str());
    // It grows while the rows fit the three it shows.
    EXPECT_EQ(box->m_Height, empty + 3 * kListBoxRowHeight);
    SetMousePosition(60, 65);
    OpenListBoxForField(box, window->field);
    EXPECT_EQ(g_CaptureGump, box);
    EXPECT_EQ(box->m_Visible, 1);
    EXPECT_TRUE(ShowsArrow(box, false));
    EXPECT_FALSE(ShowsArrow(box, true));
    // The mouse below the box scrolls it, one row per tick, to the end.
    int32_t x = 0, y = 0;
    box->GetScreenPosition(x, y);
    SetMousePosition(x + 20, y + box->m_Height + 10);
    for (int32_t tick = 0; tick < 5; ++tick)
        box->OnMouseTick();
    EXPECT_EQ(box->m_FirstVisibleRow, 2);
    EXPECT_TRUE(ShowsArrow(box, true));
    EXPECT_FALSE(ShowsArrow(box, false));
    // Dragging over the second shown row lights it; the release puts it into the field.
    box->OnMouseDrag(30, GetGumpArtHeight(kColumnArt) + kListBoxRowHeight + 3);
    EXPECT_EQ(box->m_HighlightedRow, 3);
    box->OnLeftUp(30, 0);
    EXPECT_EQ(window->field->m_Number, 30);
    EXPECT_EQ(window->field->GetText(), "row 3");
    EXPECT_EQ(window->changed, (std::vector<CGump*>{window->field}));
    EXPECT_EQ(g_CaptureGump, nullptr);
    EXPECT_FALSE(ListBoxOpen());
    RunDeferredGumpDeletes();
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        EXPECT_FALSE(gump->IsListBoxControlGump());
}

TEST_F(ListControls, ReleasingOutsideEveryRowLeavesTheField) {
    auto* window = new CFieldWindow;
    auto* box = new CListBoxControlGump(50, 60, kColumnArt, 0, 0, 1, 902, 0);
    box->AddRow(1, "one");
    box->AddRow(2, "two");
    OpenListBoxForField(box, window->field);
    box->OnMouseDrag(30, GetGumpArtHeight(kColumnArt) + 2);
    EXPECT_EQ(box->m_HighlightedRow, 0);
    box->OnMouseDrag(-5, 5); // outside the rows: nothing lit
    EXPECT_EQ(box->m_HighlightedRow, -1);
    box->OnLeftUp(-5, 5);
    EXPECT_EQ(window->field->m_Number, 7);
    EXPECT_EQ(window->field->GetText(), "seven");
    EXPECT_TRUE(window->changed.empty());
    EXPECT_FALSE(ListBoxOpen());
}

TEST_F(ListControls, RowsAreBoundedAndWideNamesWidenTheBox) {
    auto* box = new CListBoxControlGump(100, -20, kColumnArt, 0, 0, 1, 902, 10);
    CGump::Attach(box, nullptr, 0);
    const int32_t width = box->m_Width;
    for (int32_t n = 0; n < kListBoxRowLimit; ++n)
        EXPECT_TRUE(box->AddRow(n, "r"));
    EXPECT_FALSE(box->AddRow(150, "the 151st"));
    EXPECT_EQ(box->RowCount(), kListBoxRowLimit);
    EXPECT_EQ(box->m_Y, 0); // a box above the screen comes down to its top
    const std::string longName(60, 'W');
    auto* wide = new CListBoxControlGump(100, 10, kColumnArt, 0, 0, 1, 902, 0);
    CGump::Attach(wide, nullptr, 0);
    wide->AddRow(1, longName.c_str());
    EXPECT_EQ(wide->RowName(0), std::string(kListBoxNameLength, 'W'));
    EXPECT_GT(wide->m_Width, width);
    EXPECT_EQ(wide->m_X, 100 - (wide->m_Width - width) / 2);
}

TEST_F(ListControls, AnOwnerClosedUnderAnOpenListClosesIt) {
    auto* window = new CFieldWindow;
    auto* box = new CListBoxControlGump(50, 60, kColumnArt, 0, 0, 1, 902, 0);
    box->AddRow(1, "one");
    OpenListBoxForField(box, window->field);
    box->OnMouseDrag(30, GetGumpArtHeight(kColumnArt) + 2);
    // The window (and the field with it) goes while the list is open.
    delete window;
    EXPECT_EQ(box->GetOwner(), nullptr);
    EXPECT_FALSE(ListBoxOpen());
    EXPECT_EQ(g_CaptureGump, nullptr);
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_GumpListHead, nullptr);
}

TEST_F(ListControls, TheSizedListCommitsOnThePressOnlyAChange) {
    auto* window = new CFieldWindow;
    auto* box = new CListBoxControlSizedGump(40, 40, 3000, 130, 30, 0, 1, 902, 0);
    EXPECT_EQ(box->m_Width, 130);
    box->AddRow(7, "same");
    box->AddRow(9, "other");
    OpenListBoxForField(box, window->field);
    box->OnMouseDrag(5, 3);
    box->OnLeftDown(5, 3);
    EXPECT_TRUE(window->changed.empty()); // the value did not change
    EXPECT_FALSE(ListBoxOpen());
    RunDeferredGumpDeletes();
    auto* again = new CListBoxControlSizedGump(40, 40, 3000, 130, 30, 0, 1, 902, 0);
    again->AddRow(7, "same");
    again->AddRow(9, "other");
    OpenListBoxForField(again, window->field);
    again->OnMouseDrag(5, kListBoxRowHeight + 3);
    again->OnLeftDown(5, kListBoxRowHeight + 3);
    EXPECT_EQ(window->field->m_Number, 9);
    EXPECT_EQ(window->changed.size(), 1u);
}

// A window around an edit list; it records the list's changes.
class CListWindow : public CGump {
public:
    CListWindow() {
        CreateSurface(400, 300);
        Attach(this, nullptr, 0);
    }
    void OnChildChanged(CGump*) override { ++changes; }
    void OnRightUp(int32_t x, int32_t y) override { rightUps.push_back({x, y}); }
    int32_t changes = 0;
    std::vector<std::pair<int32_t, int32_t>> rightUps;
};

std::vector<int32_t> RowPlaces(const CEditListGump& list) {
    std::vector<int32_t> places;
    for (int32_t n = 0; n < list.RowCount(); ++n)
        places.push_back(list.RowAt(n)->m_Y);
    return places;
}

TEST_F(ListControls, EditListRowsMeetTheSeparatorsAndScroll) {
    auto* window = new CListWindow;
    auto* list = new CEditListGump(10, 10, 0, 0, 2433, 20);
    CGump::Attach(list, window, 0);
    for (int32_t n = 0; n < 12; ++n)
        list->AddEntry(("name " + std::to_string(n)).c_str(), n);
    const std::vector<int32_t> places = RowPlaces(*list);
    EXPECT_EQ(std::vector<int32_t>(places.begin(), places.begin() + 5),
              (std::vector<int32_t>{3, 20, 38, 55, 73}));
    // Rows past the bottom are hidden; the arrow down shows.
    EXPECT_EQ(list->RowAt(11)->m_Visible, 0);
    EXPECT_EQ(list->RowAt(9)->m_Visible, 1);
    EXPECT_EQ(list->m_DownButton->m_Visible, 1);
    EXPECT_EQ(list->m_UpButton->m_Visible, 0);
    list->ScrollLineDown();
    EXPECT_EQ(list->m_FirstVisible, 1);
    EXPECT_EQ(list->RowAt(0)->m_Visible, 0);
    EXPECT_EQ(list->RowAt(1)->m_Y, 20 - 17);
    EXPECT_EQ(list->m_UpButton->m_Visible, 1);
    list->ScrollLineUp();
    EXPECT_EQ(RowPlaces(*list), places);
    // At the most rows nothing more is added.
    for (int32_t n = 12; n < 25; ++n)
        list->AddEntry("x", n);
    EXPECT_EQ(list->RowCount(), 20);
    // A right release is the window's, at its corner.
    list->OnRightUp(30, 30);
    EXPECT_EQ(window->rightUps, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
}

TEST_F(ListControls, TheDownArrowShowsWhileARowFollowsTheFirstShownOne) {
    // Whether the rows fit or not: a list scrolls until its last row stands first.
    struct Case {
        int32_t rows;
        bool down;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{12, true}}) {
        SCOPED_TRACE(c.rows);
        auto* window = new CListWindow;
        auto* list = new CEditListGump(10, 10, 0, 0, 2433, 20);
        CGump::Attach(list, window, 0);
        for (int32_t n = 0; n < c.rows; ++n)
            list->AddEntry("name", n);
        EXPECT_EQ(list->m_DownButton->m_Visible, c.down ? 1 : 0);
        for (int32_t n = 1; n < c.rows; ++n)
            list->ScrollLineDown();
        EXPECT_EQ(list->m_FirstVisible, c.rows - 1);
        EXPECT_EQ(list->m_DownButton->m_Visible, 0) << "the last row stands first";
        EXPECT_EQ(list->m_UpButton->m_Visible, c.rows > 1 ? 1 : 0);
        list->ScrollLineDown();
        EXPECT_EQ(list->m_FirstVisible, c.rows - 1);
        list->ScrollLineUp();
        EXPECT_EQ(list->m_DownButton->m_Visible, c.rows > 1 ? 1 : 0);
        delete window;
    }
}

TEST_F(ListControls, TypingIntoTheReadyRowAddsOneAndEmptyingARowRemovesIt) {
    auto* window = new CListWindow;
    auto* list = new CUnicodeEditListGump(10, 10, 0, 0, 2431, 20, 30);
    CGump::Attach(list, window, 0);
    list->AddEntry(u"alpha", 0);
    list->AddEntry(u"beta", 0);
    list->AddEntryAnsi("g\xE9", 0);
    list->AddEntry(u"", 0);
    EXPECT_EQ(list->RowAt(2)->GetText(), u"g\u00E9");
    EXPECT_EQ(list->RowAt(1)->m_Y, 29 + 7);
    // Typing into the ready row: a new empty ready row below it.
    CUnicodeInputControlGump* ready = list->ReadyRow();
    SetGumpFocus(ready);
    ready->OnKey('d');
    EXPECT_EQ(list->RowCount(), 5);
    EXPECT_EQ(list->ReadyRow()->GetText(), u"");
    EXPECT_EQ(window->changes, 1);
    // Emptying "beta": the focus goes to "alpha" with its caret at the end, and "beta" goes.
    CUnicodeInputControlGump* beta = list->RowAt(1);
    SetGumpFocus(beta);
    beta->OnKey(kKeyEnd);
    for (int32_t n = 0; n < 4; ++n)
        beta->OnKey(8);
    EXPECT_EQ(list->RowCount(), 4);
    EXPECT_EQ(list->RowAt(0)->GetText(), u"alpha");
    EXPECT_EQ(list->RowAt(1)->GetText(), u"g\u00E9");
    EXPECT_EQ(list->RowAt(1)->m_Y, 29 + 7);
    EXPECT_EQ(g_FocusGump, list->RowAt(0));
    EXPECT_EQ(list->RowAt(0)->m_Caret, 5);
    // The emptied row itself goes once its own key handler returned.
    EXPECT_EQ(beta->m_Visible, 0);
    RunDeferredGumpDeletes();
    EXPECT_EQ(window->changes, 2 + 4 - 1);
}

TEST_F(ListControls, PickedRowsAreSelectedAndDeleteRemovesAllButTheReadyRow) {
    auto* window = new CListWindow;
    auto* list = new CEditListGump(10, 10, 0, 0, 2433, 20);
    CGump::Attach(list, window, 0);
    list->AddEntry("Ada", 0x11);
    list->AddEntry("Bo", 0x22);
    list->AddEntry("(new)", 0);
    EXPECT_EQ(list->RowAt(0)->m_Editable, 0); // picked, not typed
    // A press on a row selects it in hue 88 and gives the list the keyboard.
    list->RowAt(1)->OnLeftDown(2, 2);
    EXPECT_EQ(list->SelectedRow(), list->RowAt(1));
    EXPECT_EQ(list->RowAt(1)->m_Hue, kEditListSelectedHue);
    EXPECT_EQ(g_FocusGump, list);
    list->OnKey(kKeyDelete);
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->RowAt(0)->GetText(), "Ada");
    // The ready row is never removed; losing the keyboard gives the row its hue back.
    list->ReadyRow()->OnLeftDown(2, 2);
    list->OnKey(kKeyDelete);
    EXPECT_EQ(list->RowCount(), 2);
    list->RowAt(0)->OnLeftDown(2, 2);
    ReleaseGumpFocus();
    EXPECT_EQ(list->RowAt(0)->m_Hue, 902);
    RunDeferredGumpDeletes();
}

} // namespace
