// The Unicode window controls: the text list's lines, scroll and edit line, the drop-down
// list's size and choice, the scroll bar's routing and the border panels' passing on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_utf16.h"
#include "gump/drop_down_list.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/text_list.h"
#include "html_fixture.h"
#include "settings/config_values.h"

namespace {

// A window that records what its controls report.
class CRecordingWindow : public CUnicodeWindowGump {
public:
    CRecordingWindow(int32_t width, int32_t height) {
        CreateSurface(width, height);
        Attach(this, nullptr, 0);
    }
    void OnChildNotify(const char16_t* text, CGump* sender) override {
        notified.emplace_back(text);
        notifier = sender;
    }
    bool OnSubmitLine(const char16_t* text, CGump*) override {
        submitted.emplace_back(text);
        return accept;
    }
    void OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) override {
        ++reports;
        lastPosition = position;
        lastMaximum = maximum;
        lastList = listId;
    }
    bool OnScrollBarStep(int32_t down, CGump*) override {
        steps.push_back(down);
        return true;
    }
    void OnScrollBarMoved(int32_t position, int32_t range, CGump*) override {
        moved.push_back(position * 1000 / range);
    }
    void OnChoiceClosed() override { ++closed; }
    void OnLeftDown(int32_t x, int32_t y) override { presses.push_back({x, y}); }

    std::vector<std::u16string> notified, submitted;
    CGump* notifier = nullptr;
    bool accept = true;
    int32_t reports = 0, lastPosition = 0, lastMaximum = 0, lastList = -1, closed = 0;
    std::vector<int32_t> steps, moved;
    std::vector<std::pair<int32_t, int32_t>> presses;
};

using UnicodeControls = HtmlTest;

std::vector<std::u16string> Texts(const CTextListGump& list) {
    std::vector<std::u16string> texts;
    for (int32_t n = 0; n < list.LineCount(); ++n)
        texts.push_back(list.Line(n).text);
    return texts;
}

TEST_F(UnicodeControls, AFullListReusesItsOldestLineAndKeepsItsView) {
    auto* window = new CRecordingWindow(300, 200);
    auto* list = new CTextListGump(window, 0, 0, 3, 7, 0);
    list->SetRect(0, 0, 200, 40);
    for (const char16_t* text : {u"one", u"two", u"three", u"four"})
        list->AddLine(text, 0x7FFF, 0, -1, -1, "enu");
    EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"two", u"three", u"four"}));
    EXPECT_EQ(list->Line(2).tag, std::string("enu"));
    // At the bottom it stays at the bottom; the owner hears of it with the list's id.
    EXPECT_EQ(list->m_MaximumScroll, 3 * 18 - 40);
    EXPECT_EQ(list->m_Scroll, list->m_MaximumScroll);
    EXPECT_EQ(window->lastList, 7);
    EXPECT_EQ(window->lastPosition, list->m_Scroll);
    // Scrolled up, new lines leave the view where it is.
    list->ScrollTo(0);
    list->AddLine(u"five", 0x7FFF, 0, -1, -1, nullptr);
    EXPECT_EQ(list->m_Scroll, 0);
    // One line at a time, inside the range; at either end nothing is reported.
    const int32_t reports = window->reports;
    list->ScrollByLine(0);
    EXPECT_EQ(window->reports, reports);
    list->ScrollByLine(1);
    EXPECT_EQ(list->m_Scroll, 14);
    EXPECT_EQ(window->reports, reports + 1);
    list->ScrollByLine(1);
    EXPECT_EQ(window->reports, reports + 1);
    // A list of at most 0 lines holds one.
    auto* single = new CTextListGump(window, 0, 0, 0, 0, 0);
    single->SetRect(0, 0, 100, 18);
    single->AddLine(u"a", 1, 0, -1, -1, nullptr);
    single->AddLine(u"b", 1, 0, -1, -1, nullptr);
    EXPECT_EQ(Texts(*single), (std::vector<std::u16string>{u"b"}));
}

TEST_F(UnicodeControls, UpdateAndRemoveFindLinesByExactText) {
    auto* window = new CRecordingWindow(300, 200);
    auto* list = new CTextListGump(window, 1, 0, 10, 0, 0);
    list->SetRect(0, 0, 200, 100);
    list->AddLine(u"Alma", 1, 0, -1, -1, nullptr);
    list->UpdateLine(u"alma", 2, 0, -1, -1, nullptr); // case counts: a new line
    list->UpdateLine(u"Alma", 3, 4, 0, 1, "abcd");
    EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"Alma", u"alma"}));
    EXPECT_EQ(list->Line(0).colour, 3);
    EXPECT_EQ(list->Line(0).lastSelected, 1);
    EXPECT_EQ(list->Line(0).tag, std::string("abc"));
    list->RemoveLine(u"Bert");
    list->RemoveLine(u"alma");
    EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"Alma"}));
    list->Clear();
    EXPECT_EQ(list->LineCount(), 0);
    EXPECT_EQ(list->m_Scroll, 0);
    EXPECT_EQ(list->m_MaximumScroll, -100);
}

TEST_F(UnicodeControls, TheEditLineTypesSubmitsAndEndsInDollar) {
    auto* window = new CRecordingWindow(300, 200);
    auto* list = new CTextListGump(window, 0, 0, 50, 0, 0);
    list->SetRect(0, 0, 200, 100);
    list->AddLine(u"", 0x7FFF, 0x1F, -1, -1, nullptr);
    list->MoveCaretToEnd();
    for (int32_t key : {int32_t{'h'}, int32_t{'i'}, 8, 8, 8, int32_t{'o'}, int32_t{'k'}, 0xE024, 0xE02E,
                        0xE023, 0xE02E, 0xE025, int32_t{'a'}})
        list->OnKey(key);
    // Backspace at 0 and Delete at the end did nothing: "ok", Home, Delete "k", End, Delete
    // nothing, Left, 'a' before "k".
    EXPECT_EQ(list->GetEditText(), u"ak");
    EXPECT_EQ(list->m_Caret, 1);
    list->OnKey(13);
    EXPECT_EQ(window->submitted, (std::vector<std::u16string>{u"ak"}));
    EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"ak", u""}));
    EXPECT_EQ(list->Line(1).secondColour, 0x1F);
    EXPECT_EQ(list->m_Caret, 0);
    // "$" at the end submits without it; a refused line stays.
    list->AppendEditText(u"go$");
    EXPECT_EQ(window->submitted.back(), u"go");
    EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"ak", u"go", u""}));
    window->accept = false;
    list->SetEditText(u"no$");
    EXPECT_EQ(window->submitted.back(), u"no");
    EXPECT_EQ(list->GetEditText(), u"no");
    // The edit line takes no more than its limit; the caret goes with the focus.
    list->SetEditText(std::u16string(kEditLineLimit, u'x').c_str());
    list->MoveCaretToEnd();
    list->OnKey('y');
    EXPECT_EQ(list->GetEditText().size(), size_t{kEditLineLimit});
    SetGumpFocus(list);
    ReleaseGumpFocus();
    EXPECT_EQ(list->m_Caret, -1);
}

TEST_F(UnicodeControls, DropDownsAreElevenRowsOrAsHighAsTheirArrowsNeed) {
    InstallControlArt();
    auto* window = new CRecordingWindow(400, 400);
    int32_t w = 0, border = 0, arrow = 0, thumb = 0, side = 0, h = 0;
    GetGumpArtSize(kBorderTopArt, w, border);
    GetGumpArtSize(kScrollDownArt, w, arrow);
    GetGumpArtSize(kScrollThumbArt, w, thumb);
    GetGumpArtSize(kBorderSideArt, side, h);
    std::vector<CDropDownItem> twenty;
    for (int32_t n = 0; n < 20; ++n)
        twenty.push_back({u"Conference " + std::u16string(1, static_cast<char16_t>(u'A' + n)), n});
    auto* big = new CDropDownListGump(window, twenty, 0);
    EXPECT_EQ(big->m_Height, 2 * border + 18 * kDropDownVisibleRows);
    EXPECT_EQ(big->m_List->LineCount(), 20);
    EXPECT_GT(big->m_List->m_MaximumScroll, 0);
    int32_t arrowWidth = 0;
    GetGumpArtSize(kScrollDownArt, arrowWidth, h);
    EXPECT_GT(big->m_Width, 2 * side + arrowWidth + 4);
    const std::vector<CDropDownItem> two{{u"Join", 1}, {u"Leave", 2}};
    auto* small = new CDropDownListGump(window, two, 0);
    EXPECT_EQ(small->m_Height, std::max(2 * border + 36, thumb + 2 * border + 2 * arrow));
    // Inside a parent too small for it.
    auto* tiny = new CRecordingWindow(60, 100);
    auto* fitted = new CDropDownListGump(tiny, twenty, 0);
    EXPECT_EQ(fitted->m_Width, 60);
    EXPECT_EQ(fitted->m_Height, 100 - border - arrow);
    tiny->m_Height = 80;
    fitted->FitToParent();
    EXPECT_EQ(fitted->m_Height, 80 - border - arrow);
}

TEST_F(UnicodeControls, AChosenRowReachesTheWindowAndARightClickCloses) {
    InstallControlArt();
    auto* window = new CRecordingWindow(400, 400);
    window->m_X = 20;
    window->m_Y = 30;
    const std::vector<CDropDownItem> items{{u"Join", 1}, {u"Leave", 2}, {u"Mute", 3}};
    auto* list = new CDropDownListGump(window, items, 0);
    // The mouse over the second row: it lights up, and the release chooses it.
    int32_t x = 0, y = 0;
    list->m_List->GetScreenPosition(x, y);
    SetMousePosition(x + 10, y + 18 + 5);
    list->m_List->OnLeftUp(10, 23);
    EXPECT_EQ(window->notified, (std::vector<std::u16string>{u"Leave"}));
    EXPECT_EQ(window->notifier, list);
    // A right click goes away once the handlers returned; the window hears of it.
    list->m_List->OnRightUp(5, 5);
    EXPECT_EQ(list->m_Visible, 0);
    RunDeferredGumpDeletes();
    EXPECT_EQ(window->closed, 1);
    EXPECT_EQ(window->m_FirstChild, nullptr);
}

TEST_F(UnicodeControls, TheScrollBarAndBordersPassTheMouseOn) {
    InstallControlArt();
    auto* window = new CRecordingWindow(300, 300);
    auto* bar = new CScrollBarGump(window);
    bar->Layout(10, 20, 150);
    int32_t trackWidth = 0, h = 0;
    GetGumpArtSize(kScrollTrackArt, trackWidth, h);
    EXPECT_EQ(bar->m_Width, trackWidth);
    EXPECT_EQ(bar->m_Height, 150);
    EXPECT_EQ(bar->m_DownButton->m_Y, 150 - bar->m_DownButton->m_Height);
    bar->SetThumbPosition(50, 100);
    const int32_t thumbY = bar->m_Thumb->m_Y;
    // A press below the thumb fires the lower arrow; its command becomes a step down.
    bar->OnLeftDown(3, thumbY + 30);
    bar->OnLeftUp(3, thumbY + 30);
    EXPECT_EQ(window->steps, (std::vector<int32_t>{1}));
    bar->OnLeftDown(3, thumbY - 5);
    bar->OnLeftUp(3, thumbY - 5);
    EXPECT_EQ(window->steps, (std::vector<int32_t>{1, 0}));
    // The thumb's drag is the window's.
    bar->m_Thumb->OnLeftDown(1, 1);
    bar->m_Thumb->OnMouseDrag(1, 11);
    ASSERT_EQ(window->moved.size(), 1u);
    // The GM chat copy is two columns wider.
    auto* gm = new CGMChatScrollBarGump(window);
    gm->Layout(0, 0, 100);
    EXPECT_EQ(gm->m_Width, trackWidth + 2);
    EXPECT_FALSE(gm->IsUnicodeWindowGump());
    EXPECT_TRUE(gm->IsGMChatWindowGump());
    // A press on a border is the window's, in its coordinates.
    auto* panel = new CBorderPanelGump(window);
    panel->SetStrip(true, kBorderSideArt, 40, 50, 100);
    int32_t side = 0;
    GetGumpArtSize(kBorderSideArt, side, h);
    EXPECT_EQ(panel->m_Width, side);
    EXPECT_EQ(panel->m_Height, 100);
    panel->OnLeftDown(2, 3);
    EXPECT_EQ(window->presses, (std::vector<std::pair<int32_t, int32_t>>{{42, 53}}));
}

TEST_F(UnicodeControls, TheGMChatListKeepsItsOwnSpaceWidth) {
    auto* window = new CRecordingWindow(300, 200);
    g_ConfigChatSpaceWidth = 15;
    auto* chat = new CTextListGump(window, 0, 0, 10, 0, 0);
    auto* gm = new CGMChatTextListGump(window, 0, 0, 10, 0, 0);
    chat->SetRect(0, 0, 200, 50);
    gm->SetRect(0, 0, 200, 50);
    chat->AddLine(u"a b", 1, 0, -1, -1, nullptr);
    gm->AddLine(u"a b", 1, 0, -1, -1, nullptr);
    const int32_t chatWidth = chat->GetEditTextWidth(), gmWidth = gm->GetEditTextWidth();
    EXPECT_EQ(chatWidth - gmWidth, 15 - 6);
    g_ConfigChatSpaceWidth = 6;
    // The translated GM chat line: "name: text", tagged with the client's language.
    g_GMChatTextList = gm;
    OnGMChatTranslated(1, 0, u"Seer", u"hello");
    OnGMChatTranslated(2, 0, nullptr, u"alone");
    OnGMChatTranslated(3, 0, u"Seer", nullptr);
    OnGMChatTranslated(4, 0, u"", u"");
    EXPECT_EQ(Texts(*gm), (std::vector<std::u16string>{u"a b", u"Seer: hello", u"alone", u"Seer: "}));
    g_GMChatTextList = nullptr;
}

} // namespace
