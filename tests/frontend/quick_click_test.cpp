// Clicks quicker than a frame: a press and its release that reach the window before the game
// tick's next mouse update act as a click on every control that acts on its frame tick while
// the button is held.
#include <functional>
#include <string>
#include <vector>

#include "front_end_support.h"
#include "frontend/creation_stats.h"
#include "frontend/server_list.h"
#include "graphics/pixel/art.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/list_box.h"
#include "gump/mouse.h"
#include "gump/thumb.h"
#include "support/scripted_input.h"
#include "windows/journal_gump.h"
#include "windows/macro_editor.h"
#include "windows/server_windows.h"
#include "windows/text_pane_gump.h"
#include "world/journal.h"

namespace quick_click_test {

using platform::EventKind;

// The owner of a creation skill list: the events it hears.
class CSkillListOwner : public CGump, public CCreationEventReceiver {
public:
    void OnCreationEvent(int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
};

// The owner of a colour panel: the children it hears of.
class CPanelOwner : public CGump {
public:
    void OnChildChanged(CGump* child) override { changed.push_back(child); }
    std::vector<CGump*> changed;
};

// Each test starts with a fresh mouse state and an empty journal. Controls are opened as top-level
// windows, so the gump list holds them and the tests keep only plain pointers, which must not be
// followed once the windows are closed.
class QuickClickTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        InitMouseState();
        InitJournal();
    }
    void TearDown() override {
        // The windows go before the journal: the journal window and the text pane keep pointers to
        // its lines in m_FirstVisible, which would dangle if the lines were freed first.
        CloseTopLevel([](CGump*) { return true; });
        FreeJournal();
        InitMouseState();
        FrontEndTest::TearDown();
    }

    // A screen point of a control: its local point moved by its screen position.
    static void ScreenPoint(const CGump* gump, int32_t localX, int32_t localY, int32_t& x, int32_t& y) {
        // GetScreenPosition fills x and y with the control's corner and the local point is added
        // onto them, so whatever the caller had in them is overwritten.
        gump->GetScreenPosition(x, y);
        x += localX;
        y += localY;
    }
    static void AddJournalLines(int32_t count) {
        for (int32_t n = 1; n <= count; ++n)
            AddJournalLine(("line " + std::to_string(n)).c_str(), 0);
    }
    static std::vector<std::string> Lines(int32_t count) {
        std::vector<std::string> lines;
        for (int32_t n = 0; n < count; ++n)
            lines.push_back("line " + std::to_string(n));
        return lines;
    }
};

// One control: it opens it, names the screen point of its click, and tells what the click did.
struct QuickClickCase {
    const char* control;
    // Has to set both x and y, since the click goes to whatever they hold afterwards.
    std::function<void(int32_t& x, int32_t& y)> open;
    // Runs after the click but before the windows are closed, because it reads the controls
    // themselves.
    std::function<std::string()> done;
};

// The pointers below are shared by the two halves of a case: open fills them, and done reads them
// after the click. Results are turned into text so that controls with quite different effects fit
// one table.
TEST_F(QuickClickTest, APressAndItsReleaseWithinOneFrameActOnEveryTickActingControl) {
    CSkillListOwner* skillOwner = nullptr;
    CScrollchoiceSkillGump* skills = nullptr;
    CInputControlGump* colourEntry = nullptr;
    CTextGump* journal = nullptr;
    const JournalLine* journalFirst = nullptr;
    CTipsGump* tips = nullptr;
    CTextPaneGump* pane = nullptr;
    const JournalLine* paneFirst = nullptr;
    const QuickClickCase cases[] = {
        {"a server list row",
         [](int32_t& x, int32_t& y) {
             ResetLoginState();
             for (uint16_t id : {7, 9}) {
                 const int32_t i = g_ServerCount++;
                 g_ServerIds[i] = id;
                 g_ServerNames[i] = id == 7 ? "Seven" : "Nine";
                 g_ServerAddresses[i] = 0x7F000001;
                 g_ServerPingTargets[i] = -1;
             }
             g_ServerListGump = new CServerListGump;
             CGump::Attach(g_ServerListGump, nullptr, 0);
             const CScrollchoiceGump* list = g_ServerListGump->m_List;
             // The row is looked up by its id instead of trusting the order of insertion: if row 0
             // holds 9 it is row 0, otherwise the other of the two.
             const int32_t row = list->Rows().Row(0).id == 9 ? 0 : 1;
             ScreenPoint(list, list->m_TextLeft + 4, list->m_TextTop + row * list->LineHeight() + 2, x, y);
         },
         [] { return std::to_string(g_SelectedServerId) + (g_ServerListGump ? " list open" : ""); }},
        {"a creation skill",
         [&](int32_t& x, int32_t& y) {
             skillOwner = new CSkillListOwner;
             CGump::Attach(skillOwner, nullptr, 0);
             // The owner is passed twice, once as a gump and once as the receiver of creation
             // events. It is a top-level window of its own, so it is still there when the events
             // are read.
             skills = new CScrollchoiceSkillGump(skillOwner, 100, 60, skillOwner);
             for (int32_t skill : {4, 11, 25})
                 skills->AddItem(skill, ("skill " + std::to_string(skill)).c_str(), 0, nullptr, nullptr);
             skills->Redraw();
             CGump::Attach(skills, nullptr, 0);
             // One line height below the top of the text lands on the second of the three rows,
             // skill 11.
             ScreenPoint(skills, skills->m_TextLeft + 4, skills->m_TextTop + skills->LineHeight() + 2, x, y);
         },
         [&] {
             // The chosen row holds the skill's number and not its index, so the second row gives
             // 11 and not 1. The 1 that follows is the comparison: exactly one event was heard,
             // and it was the right one.
             return std::to_string(skills->m_ChosenRow) + " " +
                    std::to_string(skillOwner->events == std::vector<int32_t>{kCreationEventSkillChosen});
         }},
        {"an appearance colour panel",
         [&](int32_t& x, int32_t& y) {
             auto* owner = new CPanelOwner;
             CGump::Attach(owner, nullptr, 0);
             colourEntry = new CInputControlGump(0, 0, 0, 100, 20, kInputTextMode, 30, 1, 902, 0, 0, 0);
             // The entry is a child of the owner and not of the panel, so its text can be read
             // whatever the click does to the panel.
             CGump::Attach(colourEntry, owner, 0);
             auto* panel = new CPanelChoiceGump(200, 200, 120, 60, owner, colourEntry, 0, false);
             panel->AddItem(8, "Green", 0);
             panel->Redraw();
             CGump::Attach(panel, nullptr, 0);
             ScreenPoint(panel, 5, 2, x, y);
         },
         [&] { return colourEntry->GetText(); }},
        {"the journal's scroll column",
         [&](int32_t& x, int32_t& y) {
             AddJournalLines(40);
             journal = new CTextGump(100, 40);
             CGump::Attach(journal, nullptr, 0);
             // Remembered before the click. Comparing the pointers afterwards tells only that the
             // view moved, not how far or which way.
             journalFirst = journal->m_FirstVisible;
             ScreenPoint(journal, journal->m_Width - 30, journal->m_TextArea.top + 2, x, y);
         },
         [&] {
             return std::to_string(journal->FollowState()) +
                    (journal->m_FirstVisible != journalFirst ? " moved" : "");
         }},
        {"the tips window's scroll column",
         [&](int32_t& x, int32_t& y) {
             tips = new CTipsGump(200, 100, Lines(45), 1, false);
             CGump::Attach(tips, nullptr, 0);
             // Two pixels above the bottom of the text area, in the scroll column; this single
             // click has to bring line index 10 to the top of the 45 lines.
             ScreenPoint(tips, tips->m_Width - 36, tips->m_TextRect.bottom - 2, x, y);
         },
         [&] { return std::to_string(tips->m_FirstLine); }},
        {"the mahjong pane's track",
         [&](int32_t& x, int32_t& y) {
             AddJournalLines(60);
             pane = new CTextPaneGump(nullptr, 50, 50);
             CGump::Attach(pane, nullptr, 0);
             pane->PlaceThumb();
             // Taken after PlaceThumb, so that only a move made by the click itself counts.
             paneFirst = pane->m_FirstVisible;
             ScreenPoint(pane, pane->m_Width - 30, pane->m_TextArea.top + 1, x, y);
         },
         [&] {
             return std::to_string(pane->FollowState()) + (pane->m_FirstVisible != paneFirst ? " moved" : "");
         }},
    };
    // One result for each case, in the same order. The plain "9" also says that the server list
    // has closed, or " list open" would follow it; "1 moved" is the follow state and then the
    // changed first line.
    const std::string expected[] = {"9", "11 1", "Green", "1 moved", "10", "1 moved"};
    // Results are matched to cases by index alone, so a case added without its result stops the
    // build instead of reading past the end.
    static_assert(std::size(cases) == std::size(expected));
    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].control);
        int32_t x = 0, y = 0;
        cases[n].open(x, y);
        QuickClickAt(x, y);
        EXPECT_EQ(cases[n].done(), expected[n]);
        EXPECT_EQ(g_CaptureGump, nullptr) << "the release gives the mouse back";
        // Back to a clean start for the next case, windows first and then the lines they point to.
        // Without the new journal the pane would open on 100 lines, the earlier 40 and its own 60.
        CloseTopLevel([](CGump*) { return true; });
        FreeJournal();
        InitJournal();
        InitMouseState();
    }
}

// The macro page's drop-downs open under a press; one let go at once keeps the list open for the
// click that chooses, and a click away from its rows closes it unchanged.
TEST_F(QuickClickTest, AQuickClickOpensASelectionDropDownAndTheNextChooses) {
    auto* row = new CMacroCmdGump(60, 60, 400, 26, 0, 0, nullptr);
    CGump::Attach(row, nullptr, 0);
    // An open list is a top-level window and not a child of the row, so it is searched for in the
    // gump list; hidden list boxes are passed over.
    auto openList = [] {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsListBoxControlGump() && gump->m_Visible)
                return static_cast<CListBoxControlGump*>(gump);
        // The lambda's return type is deduced, so both returns must have the same type and a bare
        // nullptr would not compile.
        return static_cast<CListBoxControlGump*>(nullptr);
    };
    int32_t x = 0, y = 0;
    ScreenPoint(row->m_ActionChooser, 5, 5, x, y);
    QuickClickAt(x, y);
    CListBoxControlGump* list = openList();
    ASSERT_NE(list, nullptr) << "a quick click opens the list";
    // Unlike the controls of the first test, the list keeps the mouse after the release, since it
    // is still waiting for the click that chooses or dismisses it.
    EXPECT_EQ(g_CaptureGump, list);

    // The next click on the third row chooses it.
    ASSERT_GT(list->RowCount(), 3);
    int32_t listX = 0, listY = 0;
    list->GetScreenPosition(listX, listY);
    // The rows start below one height of the background art. Skipping two rows and going 3 pixels
    // further lands inside the third, which has index 2.
    const int32_t rowY = listY + GetGumpArtHeight(list->m_BackgroundArt) + 2 * kListBoxRowHeight + 3;
    // Read now, because the list is gone by the time the choice has been made.
    const int32_t third = list->RowValue(2);
    // The move gets a frame to itself, so the highlight can be checked before any button is
    // pressed.
    PlayMouseFrame({MouseEvent(EventKind::MouseMove, listX + list->m_Width / 2, rowY)});
    EXPECT_EQ(list->m_HighlightedRow, 2) << "the row under the pointer lights up";
    QuickClickAt(listX + list->m_Width / 2, rowY);
    EXPECT_EQ(row->GetAction(), third);
    // Deletes are deferred, so they are run before looking for the list again; from here on the
    // old list pointer must not be used.
    RunDeferredGumpDeletes();
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(g_CaptureGump, nullptr);

    // Opened again and clicked away from it: closed, the choice kept.
    const int32_t chosen = row->GetAction();
    // The chooser's point is worked out anew, and the list is looked up again because the second
    // opening need not give the same object.
    ScreenPoint(row->m_ActionChooser, 5, 5, x, y);
    QuickClickAt(x, y);
    ASSERT_NE(openList(), nullptr);
    QuickClickAt(600, 460);
    RunDeferredGumpDeletes();
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(row->GetAction(), chosen);
    EXPECT_EQ(g_CaptureGump, nullptr);
}

} // namespace quick_click_test
