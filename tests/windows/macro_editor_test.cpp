// The macro editor: lines added and removed as the choosers change, at most 10 actions with
// one empty line to fill, and the rows each chooser offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gump/input_control.h"
#include "windows/macro_editor.h"
#include "windows/macros.h"
#include "windows/skills.h"
#include "world/spells.h"

namespace {

// The options window's part: it hears of every change.
class COptionsStandIn : public CGump {
public:
    COptionsStandIn() : CGump(0, 0, 0, nullptr, 1, 640, 480) {}
    // Counts the notices that reach the list's parent, so a test can tell that a choice was passed
    // on, and how often.
    void OnChildChanged(CGump*) override { ++changes; }
    int32_t changes = 0;
};

class MacroEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildSpellTable();
        m_Options = new COptionsStandIn;
        m_List = new CMacroListGump(130, 220, 314, 70, 0, 10);
        CGump::Attach(m_List, m_Options, 0);
    }
    void TearDown() override {
        delete m_Options;
        // The skill count is a global that some tests raise; back at 0, it keeps their skill names
        // out of the next test.
        g_SkillCount = 0;
    }
    // What the drop-down list does with a chosen row: the chooser takes it and tells its line.
    static void Choose(CMacroCmdGump* line, CInputControlGump* chooser, int32_t value) {
        // The row is looked up by value, so a value that the chooser does not offer fails the test
        // instead of being forced in. Number and text are set before the line is told, because the
        // line reacts to what the chooser then holds. Choosing "(NONE)" takes the line out of the
        // list, so nothing touches the line or its chooser after the call.
        for (const CMacroChoiceRow& row : line->GetChoicesOf(chooser))
            if (row.value == value) {
                chooser->m_Number = value;
                chooser->SetText(row.text.c_str());
                line->OnChildChanged(chooser);
                return;
            }
        ADD_FAILURE() << "no row " << value;
    }
    std::vector<int32_t> Actions() const {
        std::vector<int32_t> actions;
        for (const CMacroCmdGump* row : m_List->GetRows())
            actions.push_back(row->GetAction());
        return actions;
    }
    static std::vector<std::string> Texts(const std::vector<CMacroChoiceRow>& rows) {
        std::vector<std::string> texts;
        for (const CMacroChoiceRow& row : rows)
            texts.push_back(row.text);
        return texts;
    }
    COptionsStandIn* m_Options = nullptr;
    CMacroListGump* m_List = nullptr;
};

// Lines stand 26 pixels apart: 14, 40, 66. The list is 70 high, so the third would have just 4
// pixels of room and is hidden until the list is scrolled.
TEST_F(MacroEditorTest, LinesStackAndScrollAppearsBelowTheList) {
    CMacroCmdGump* first = m_List->AddRow(kMacroSay, 0, u"hail");
    CMacroCmdGump* second = m_List->AddRow(kMacroWalk, 3, nullptr);
    CMacroCmdGump* third = m_List->AddRow(0, 0, nullptr);
    EXPECT_EQ(first->m_Y, 14);
    EXPECT_EQ(second->m_Y, 40);
    EXPECT_EQ(third->m_Y, 66);
    EXPECT_EQ(first->m_Visible, 1);
    EXPECT_EQ(second->m_Visible, 1);
    EXPECT_EQ(third->m_Visible, 0);
    EXPECT_EQ(m_List->m_ScrollDownButton->m_Visible, 1);
    EXPECT_EQ(m_List->m_ScrollUpButton->m_Visible, 0);
    EXPECT_EQ(first->GetText(), u"hail");
    EXPECT_EQ(second->GetArgument(), 3);
    // Directions count from 0 at NW, so 3 is E: NW, N, NE, E.
    EXPECT_EQ(second->m_ArgumentChooser->GetText(), "E (bottomright)");
    // One press scrolls by one line: the third goes from 66 to 40, and the first leaves through
    // the top and is hidden.
    m_List->MacroListDownCallback();
    EXPECT_EQ(third->m_Y, 40);
    EXPECT_EQ(third->m_Visible, 1);
    EXPECT_EQ(first->m_Visible, 0);
    EXPECT_EQ(m_List->m_ScrollUpButton->m_Visible, 1);
    m_List->MacroListUpCallback();
    EXPECT_EQ(first->m_Y, 14);
}

TEST_F(MacroEditorTest, ChoosingNoneRemovesALineAndTheRestMoveUp) {
    m_List->AddRow(kMacroBow, 0, nullptr);
    CMacroCmdGump* second = m_List->AddRow(kMacroSalute, 0, nullptr);
    m_List->AddRow(kMacroWarPeace, 0, nullptr);
    m_List->AddRow(0, 0, nullptr);
    // The line removed stood at 40. The two below it, at 66 and 92, move up by 26 each.
    Choose(second, second->m_ActionChooser, kMacroChoiceNone);
    EXPECT_EQ(Actions(), (std::vector<int32_t>{kMacroBow, kMacroWarPeace, 0}));
    const std::vector<CMacroCmdGump*> rows = m_List->GetRows();
    EXPECT_EQ(rows[1]->m_Y, 40);
    EXPECT_EQ(rows[2]->m_Y, 66);
    // One choice is one notice to the parent, although two other lines moved as well.
    EXPECT_EQ(m_Options->changes, 1);
}

TEST_F(MacroEditorTest, FillingTheEmptyLineAddsAnotherUpToTenActions) {
    CMacroCmdGump* line = m_List->AddRow(0, 0, nullptr);
    // Filling the empty line appends a new one, so the last row is fetched again after each
    // choice. After the tenth choice nothing is appended and the last row is the tenth action
    // itself.
    for (int32_t i = 0; i < 10; ++i) {
        Choose(line, line->m_ActionChooser, kMacroBow);
        line = m_List->GetRows().back();
    }
    // Ten actions leave no empty line.
    EXPECT_EQ(Actions(), std::vector<int32_t>(10, kMacroBow));
    // Removing one brings the empty line back.
    CMacroCmdGump* third = m_List->GetRows()[2];
    // Nine actions are left, which is below the limit, so the list ends in an empty line (action
    // 0) again.
    Choose(third, third->m_ActionChooser, kMacroChoiceNone);
    std::vector<int32_t> expected(9, kMacroBow);
    expected.push_back(0);
    EXPECT_EQ(Actions(), expected);
}

TEST_F(MacroEditorTest, ANewActionTakesItsDefaultArgument) {
    g_SkillCount = 3;
    const char* names[] = {"Cooking", "Tracking", "Archery"};
    for (int32_t i = 0; i < 3; ++i) {
        std::snprintf(g_SkillNames[i], kSkillNameSize, "%s", names[i]);
        g_SkillUsable[i] = i == 0 ? 0 : 1;
    }
    // The skill numbers in order of name: Archery 2, Cooking 0, Tracking 1.
    const uint8_t order[] = {2, 0, 1};
    std::copy(std::begin(order), std::end(order), g_SkillOrder);
    // One line goes through all the cases, so each also checks that the controls of the action
    // before it are replaced. For skills, number 0 (Cooking) has no use button, so the next
    // number, 1 (Tracking), becomes the argument. Spells start at 1, not 0.
    CMacroCmdGump* line = m_List->AddRow(0, 0, nullptr);
    const struct {
        int32_t action;
        int32_t argument;
        const char* text;
        bool textEntry;
    } cases[] = {
        {kMacroWalk, 0, "NW (top)", false},
        {kMacroOpen, 0, "Configuration", false},
        {kMacroUseSkill, 1, "Tracking", false},
        {kMacroCastSpell, 1, "Clumsy", false},
        {kMacroArmDisarm, 0, "", false},
        {kMacroInvokeVirtue, 0, "", false},
        {kMacroDelay, 0, "", true},
        {kMacroBow, 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Choose(line, line->m_ActionChooser, c.action);
        EXPECT_EQ(line->GetArgument(), c.argument);
        EXPECT_EQ(line->m_TextEntry != nullptr, c.textEntry);
        // An action may have no argument chooser, and then the text column is not compared.
        if (line->m_ArgumentChooser) {
            EXPECT_EQ(line->m_ArgumentChooser->GetText(), c.text);
        }
    }
    EXPECT_EQ(line->m_ArgumentChooser, nullptr);
}

TEST_F(MacroEditorTest, ChooserRows) {
    const std::vector<CMacroChoiceRow> actions = GetMacroActionChoices();
    // 48 actions and the closing "(NONE)" row. The command action can be read from a macro file
    // but is not offered here.
    ASSERT_EQ(actions.size(), 49u);
    EXPECT_EQ(actions.front(), (CMacroChoiceRow{1, "Say"}));
    EXPECT_EQ(actions.back(), (CMacroChoiceRow{kMacroChoiceNone, "(NONE)"}));
    EXPECT_EQ(
        std::count_if(actions.begin(), actions.end(), [](const auto& r) { return r.value == kMacroCommand; }),
        0);
    const std::vector<std::string> minimize = Texts(GetMacroArgumentChoices(kMacroMinimize));
    EXPECT_EQ(minimize.size(), 13u);
    EXPECT_EQ(std::count(minimize.begin(), minimize.end(), "Overview"), 0);
    EXPECT_EQ(std::count(minimize.begin(), minimize.end(), "Guild"), 0);
    EXPECT_EQ(GetMacroArgumentChoices(kMacroOpen).size(), 18u);
    EXPECT_EQ(GetMacroArgumentChoices(kMacroWalk).size(), 8u);
    EXPECT_EQ(GetMacroArgumentChoices(kMacroCastSpell).size(), 105u);
    EXPECT_EQ(Texts(GetMacroArgumentChoices(kMacroInvokeVirtue)),
              (std::vector<std::string>{"Honor", "Sacrifice", "Valor"}));
    EXPECT_TRUE(GetMacroArgumentChoices(kMacroBow).empty());
}

TEST_F(MacroEditorTest, SkillsAreOfferedUsableOnlyInByteOrder) {
    g_SkillCount = 4;
    const char* names[] = {"anatomy", "Anatomy", "Alchemy", "Cooking"};
    for (int32_t i = 0; i < 4; ++i) {
        std::snprintf(g_SkillNames[i], kSkillNameSize, "%s", names[i]);
        g_SkillUsable[i] = i == 3 ? 0 : 1;
    }
    // Byte order puts capitals before small letters, so "anatomy" comes last, after "Cooking".
    // Cooking has no use button and drops out of the rows.
    const uint8_t order[] = {2, 1, 3, 0};
    std::copy(std::begin(order), std::end(order), g_SkillOrder);
    EXPECT_EQ(GetMacroArgumentChoices(kMacroUseSkill),
              (std::vector<CMacroChoiceRow>{{2, "Alchemy"}, {1, "Anatomy"}, {0, "anatomy"}}));
    // A stored skill without a use button shows the next usable one; none after it shows nothing.
    EXPECT_EQ(GetMacroArgumentChoice(kMacroUseSkill, 3), (CMacroChoiceRow{3, ""}));
    g_SkillUsable[3] = 0;
    g_SkillUsable[2] = 0;
    EXPECT_EQ(GetMacroArgumentChoice(kMacroUseSkill, 2), (CMacroChoiceRow{2, ""}));
    g_SkillUsable[2] = 1;
    g_SkillUsable[1] = 0;
    // The value changes along with the text: skill 1 is off, so skill 2 is returned, although
    // Alchemy comes before Anatomy in the list.
    EXPECT_EQ(GetMacroArgumentChoice(kMacroUseSkill, 1), (CMacroChoiceRow{2, "Alchemy"}));
    // Values past the end come back unchanged with an empty text: there are 4 skills, 8 directions
    // (0 to 7) and 18 windows to open (0 to 17).
    EXPECT_EQ(GetMacroArgumentChoice(kMacroUseSkill, 60), (CMacroChoiceRow{60, ""}));
    EXPECT_EQ(GetMacroArgumentChoice(kMacroWalk, 9), (CMacroChoiceRow{9, ""}));
    EXPECT_EQ(GetMacroArgumentChoice(kMacroOpen, 18), (CMacroChoiceRow{18, ""}));
}

TEST_F(MacroEditorTest, TextEntriesRefuseLineEndBytes) {
    // The high byte of 0x0A41 is a line feed and that of 0x0D41 a carriage return. Written to the
    // macro file byte by byte, either would break the line, so both ways in, a given text and a
    // typed key, must drop them.
    CMacroCmdGump* line = m_List->AddRow(kMacroSay, 0, u"a\u0a41b");
    EXPECT_EQ(line->GetText(), u"ab");
    line->m_TextEntry->OnKey(0x0D41);
    EXPECT_EQ(line->GetText(), u"ab");
}

} // namespace
