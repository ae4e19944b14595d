/*
 * Shows a macro's actions as editable rows and offers the choices for each. The list gump holds
 * one row gump per action; a row has an action chooser and, depending on the action, a second
 * chooser or a text entry. Activating a chooser opens its drop-down list. When a choice changes,
 * the row rebuilds its argument control or asks to be removed, and then tells the list, which may
 * add an empty row and passes the news to its own parent. GetMacroArgumentKind decides which
 * control and which choices apply, so an action with a new argument starts there.
 */
#include "windows/macro_editor.h"

#include <algorithm>
#include <cstdio>

#include "base/tick.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "windows/macros.h"
#include "windows/skills.h"
#include "world/spells.h"

namespace {

constexpr uint16_t kChooserFont = 1;
constexpr uint16_t kChooserHue = 902;
constexpr int32_t kChooserLength = 16;
constexpr int32_t kActionArt = 2445;
constexpr int32_t kArgumentArt = 2446;
// The background column of the choosers' drop-down lists.
constexpr int32_t kChoiceListArt = 2485;

// The index is the stored argument, and the order is that of kDirectionNames in
// windows/macros.cpp, so both tables have to change together: argument 2 is shown here as "NE
// (right)" and saved there as "NE".
constexpr const char* kDirectionChoices[8] = {"NW (top)",        "N (topright)", "NE (right)",
                                              "E (bottomright)", "SE (bottom)",  "S (bottomleft)",
                                              "SW (left)",       "W (topleft)"};
// Windows Minimize and Maximize cannot act on.
constexpr bool kResizableWindow[kMacroWindowCount] = {true, true, true,  true,  true,  true,
                                                      true, true, false, false, false, false,
                                                      true, true, true,  true,  true,  false};
// Hands count from one, so index 0 answers to argument 1. ArmDisarm takes 1 as left and 2 as
// right, which leaves 0 free for a line without a choice.
constexpr const char* kHandChoices[2] = {"Left Hand", "Right Hand"};
constexpr const char* kVirtueChoices[3] = {"Honor", "Sacrifice", "Valor"};

// A text argument refuses what "macros.txt" cannot hold.
class CMacroTextEntryGump : public CUnicodeInputControlGump {
public:
    using CUnicodeInputControlGump::CUnicodeInputControlGump;

protected:
    bool PassesFilters(char16_t ch) const override {
        return IsMacroTextUnitStorable(ch) && CUnicodeInputControlGump::PassesFilters(ch);
    }
};

// Searches upward through the skill table and gives -1 when no usable skill is left. If skills 3
// and 4 are not usable and 5 is, a start of 3 gives 5. A negative start is raised to 0.
int32_t FirstUsableSkillFrom(int32_t skill) {
    for (int32_t n = std::max(skill, 0); n < g_SkillCount; ++n)
        if (IsSkillUsable(n)) return n;
    return -1;
}

CInputControlGump* MakeChooser(int32_t x, int32_t art) {
    return new CInputControlGump(kSizedFromArt, x, 4, 0, art, 0, kInputSelectionMode, kChooserLength,
                                 kChooserFont, kChooserHue, 0, 1, 0);
}

void SetChooser(CInputControlGump* chooser, const CMacroChoiceRow& row) {
    chooser->m_Number = row.value;
    chooser->SetText(row.text.c_str());
    chooser->Redraw();
}

} // namespace

MacroArgumentKind GetMacroArgumentKind(int32_t action) {
    switch (action) {
    case kMacroSay:
    case kMacroEmote:
    case kMacroWhisper:
    case kMacroYell:
    case kMacroDelay:
    case kMacroCommand:
    case kMacroSetUpdateRange:
    case kMacroModifyUpdateRange:
        return MacroArgumentKind::Text;
    case kMacroWalk:
        return MacroArgumentKind::Direction;
    case kMacroOpen:
    case kMacroClose:
    case kMacroMinimize:
    case kMacroMaximize:
        return MacroArgumentKind::Window;
    case kMacroUseSkill:
        return MacroArgumentKind::Skill;
    case kMacroCastSpell:
        return MacroArgumentKind::Spell;
    case kMacroArmDisarm:
        return MacroArgumentKind::Hand;
    case kMacroInvokeVirtue:
        return MacroArgumentKind::Virtue;
    default:
        return MacroArgumentKind::None;
    }
}

std::vector<CMacroChoiceRow> GetMacroActionChoices() {
    std::vector<CMacroChoiceRow> rows;
    for (int32_t action = 1; action <= kMacroActionTypeCount; ++action) {
        if (action == kMacroCommand) continue;
        const char* name = GetMacroActionName(action);
        char missing[32];
        std::snprintf(missing, sizeof missing, "%d missing name", action);
        rows.push_back({action, name ? name : missing});
    }
    rows.push_back({kMacroChoiceNone, "(NONE)"});
    return rows;
}

std::vector<CMacroChoiceRow> GetMacroArgumentChoices(int32_t action) {
    std::vector<CMacroChoiceRow> rows;
    switch (GetMacroArgumentKind(action)) {
    case MacroArgumentKind::Direction:
        for (int32_t i = 0; i < 8; ++i)
            rows.push_back({i, kDirectionChoices[i]});
        break;
    case MacroArgumentKind::Window: {
        // Open and Close offer the whole window table, while these two lose Overview, Mail,
        // PartyManifest, PartyChat and Guild. The value stays the window number, so it can differ
        // from the row's position.
        const bool resizing = action == kMacroMinimize || action == kMacroMaximize;
        for (int32_t i = 0; i < kMacroWindowCount; ++i)
            if (!resizing || kResizableWindow[i]) rows.push_back({i, GetMacroWindowName(i)});
        break;
    }
    case MacroArgumentKind::Skill:
        for (int32_t i = 0; i < g_SkillCount; ++i)
            if (IsSkillUsable(g_SkillOrder[i]))
                rows.push_back({g_SkillOrder[i], g_SkillNames[g_SkillOrder[i]]});
        break;
    case MacroArgumentKind::Spell:
        // n is only a position in the spell table; the row carries the spell id, which is what a
        // macro stores and CastSpell gets.
        for (int32_t n = 0; n < GetSpellCount(); ++n)
            rows.push_back({GetSpellIdAt(n), GetSpellName(GetSpellIdAt(n))});
        break;
    case MacroArgumentKind::Hand:
        rows = {{1, kHandChoices[0]}, {2, kHandChoices[1]}};
        break;
    case MacroArgumentKind::Virtue:
        rows = {{1, kVirtueChoices[0]}, {2, kVirtueChoices[1]}, {3, kVirtueChoices[2]}};
        break;
    default:
        break;
    }
    return rows;
}

CMacroChoiceRow GetMacroArgumentChoice(int32_t action, int32_t argument) {
    switch (GetMacroArgumentKind(action)) {
    case MacroArgumentKind::Direction:
        if (argument >= 0 && argument < 8) return {argument, kDirectionChoices[argument]};
        break;
    // The resizable filter is not applied here, so a stored Minimize Mail still shows its name
    // although the list does not offer it.
    case MacroArgumentKind::Window:
        if (const char* name = GetMacroWindowName(argument)) return {argument, name};
        break;
    case MacroArgumentKind::Skill: {
        // A skill without a use button shows the next one that has one.
        const int32_t skill = FirstUsableSkillFrom(argument);
        // The value becomes the skill found, not the one stored. A negative argument is refused
        // separately, since the search would raise it to 0 and show the first usable skill.
        if (skill >= 0 && argument >= 0) return {skill, g_SkillNames[skill]};
        break;
    }
    case MacroArgumentKind::Spell:
        if (IsKnownSpell(argument)) return {argument, GetSpellName(argument)};
        break;
    case MacroArgumentKind::Hand:
        if (argument == 1 || argument == 2) return {argument, kHandChoices[argument - 1]};
        break;
    case MacroArgumentKind::Virtue:
        if (argument >= 1 && argument <= 3) return {argument, kVirtueChoices[argument - 1]};
        break;
    default:
        break;
    }
    return {argument, ""};
}

CMacroCmdGump::CMacroCmdGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t action,
                             int32_t argument, const char16_t* text)
    : CGump(x, y, 0, nullptr, 1, width, height) {
    m_TypeName = "macro cmd gump";
    CreateSurface(width, height);
    m_ActionChooser = MakeChooser(4, kActionArt);
    m_ActionChooser->m_Number = action;
    if (action != 0) {
        const char* name = GetMacroActionName(action);
        char missing[32];
        std::snprintf(missing, sizeof missing, "%d missing name", action);
        m_ActionChooser->SetText(name ? name : missing);
    }
    m_ActionChooser->Redraw();
    CGump::Attach(m_ActionChooser, this, 0);
    BuildArgument(action, argument, text);
}

void CMacroCmdGump::BuildArgument(int32_t action, int32_t argument, const char16_t* text) {
    // The old control goes before the new one is made, and both pointers are cleared, as at most
    // one of them is set afterwards. GetArgument and GetText rely on that: with a null pointer
    // they give 0 and an empty text.
    if (m_ArgumentChooser) delete m_ArgumentChooser;
    if (m_TextEntry) delete m_TextEntry;
    m_ArgumentChooser = nullptr;
    m_TextEntry = nullptr;
    const int32_t x = m_ActionChooser->m_X + m_ActionChooser->m_Width + 4;
    const MacroArgumentKind kind = GetMacroArgumentKind(action);
    if (kind == MacroArgumentKind::None) return;
    if (kind == MacroArgumentKind::Text) {
        m_TextEntry = new CMacroTextEntryGump(kSizedFromArt, x, 4, 0, kArgumentArt, 0, kInputTextMode,
                                              kMacroTextLimit, kChooserFont, kChooserHue, 1, 0, 0);
        // A stored text keeps only what the entry would have let through.
        std::u16string kept;
        // The limit counts the units kept, not those read, and a null text gives an empty entry.
        for (const char16_t* c = text; c && *c && static_cast<int32_t>(kept.size()) < kMacroTextLimit; ++c)
            if (IsMacroTextUnitStorable(*c)) kept += *c;
        m_TextEntry->SetText(kept.c_str());
        m_TextEntry->Redraw();
        CGump::Attach(m_TextEntry, this, 0);
        return;
    }
    m_ArgumentChooser = MakeChooser(x, kArgumentArt);
    SetChooser(m_ArgumentChooser, GetMacroArgumentChoice(action, argument));
    CGump::Attach(m_ArgumentChooser, this, 0);
}

int32_t CMacroCmdGump::GetAction() const {
    return m_ActionChooser ? m_ActionChooser->m_Number : 0;
}

int32_t CMacroCmdGump::GetArgument() const {
    return m_ArgumentChooser ? m_ArgumentChooser->m_Number : 0;
}

std::u16string CMacroCmdGump::GetText() const {
    return m_TextEntry ? m_TextEntry->GetText() : std::u16string();
}

std::vector<CMacroChoiceRow> CMacroCmdGump::GetChoicesOf(const CGump* chooser) const {
    if (chooser && chooser == m_ActionChooser) return GetMacroActionChoices();
    // The null test matters because m_ArgumentChooser is null on lines without one and would
    // compare equal to a null chooser.
    if (chooser && chooser == m_ArgumentChooser) return GetMacroArgumentChoices(GetAction());
    return {};
}

void CMacroCmdGump::OnChildActivate(CGump* child) {
    const std::vector<CMacroChoiceRow> choices = GetChoicesOf(child);
    if (choices.empty()) return;
    auto* chooser = static_cast<CInputControlGump*>(child);
    // The direction and window lists show every row; the others scroll ten at a time.
    const MacroArgumentKind kind =
        child == m_ArgumentChooser ? GetMacroArgumentKind(GetAction()) : MacroArgumentKind::None;
    const int32_t rows = kind == MacroArgumentKind::Direction || kind == MacroArgumentKind::Window ? 0 : 10;
    int32_t x = 0, y = 0;
    chooser->GetScreenPosition(x, y);
    // The list opens one pixel under the chooser and two pixels wider on either side: a chooser at
    // 50, 100 that measures 120 by 20 gets a list at 48, 121 of width 124.
    auto* box = new CListBoxControlGump(x - 2, y + chooser->m_Height + 1, kChoiceListArt,
                                        chooser->m_Width + 4, 0, kChooserFont, kChooserHue, rows);
    for (const CMacroChoiceRow& row : choices)
        box->AddRow(row.value, row.text.c_str());
    OpenListBoxForField(box, chooser);
}

void CMacroCmdGump::OnChildChanged(CGump* child) {
    CGump* list = m_Parent && IsValidObject(m_Parent) ? m_Parent : nullptr;
    if (child && child == m_ActionChooser) {
        const int32_t action = m_ActionChooser->m_Number;
        if (action == kMacroChoiceNone) {
            // RemoveRow deletes this line, so the list is held in a local and no member is touched
            // after the call. The null child then reports a change without naming a line that is
            // gone.
            if (CMacroListGump* rows = m_List; rows && rows == list) {
                rows->RemoveRow(this);
                rows->OnChildChanged(nullptr);
            }
            return;
        }
        int32_t argument = 0;
        // The argument starts at the first usable skill, at spell 1, or at 0, which is NW for a
        // direction and Configuration for a window. With no usable skill the -1 becomes 0 and the
        // chooser stays empty.
        switch (GetMacroArgumentKind(action)) {
        case MacroArgumentKind::Skill:
            argument = std::max(FirstUsableSkillFrom(0), 0);
            break;
        case MacroArgumentKind::Spell:
            argument = 1;
            break;
        default:
            break;
        }
        // The old text is not carried over: switching from Say to Yell starts with an empty entry.
        BuildArgument(action, argument, nullptr);
        // Arm/Disarm and InvokeVirtue start without a choice.
        if (action == kMacroArmDisarm || action == kMacroInvokeVirtue) SetChooser(m_ArgumentChooser, {0, ""});
    }
    if (list) list->OnChildChanged(this);
}

void CMacroCmdGump::OnLeftDown(int32_t, int32_t) {
    m_Pressed = 1;
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->BringToFront(0);
}

void CMacroCmdGump::OnLeftUp(int32_t, int32_t) {
    m_Pressed = 0;
    SetMouseCapture(nullptr);
}

void CMacroCmdGump::OnRightUp(int32_t x, int32_t y) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(x + m_X, y + m_Y);
}

CMacroListGump::CMacroListGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t art, int32_t rows)
    : CGump(x, y, 0, nullptr, 1, width, height), m_RowLimit(rows) {
    m_TypeName = "macro list gump";
    CreateSurface(width, height);
    m_ArtId = art;
    auto* up =
        new CButtonGump(width - 8, 4, 0, kRepeatButton, 0,
                        static_cast<GumpCallback>(&CMacroListGump::MacroListUpCallback), 2435, 2435, 0);
    up->m_HoverArt = 2436;
    up->m_Visible = 0;
    auto* down =
        new CButtonGump(width - 8, height - 14, 0, kRepeatButton, 0,
                        static_cast<GumpCallback>(&CMacroListGump::MacroListDownCallback), 2437, 2437, 0);
    down->m_HoverArt = 2438;
    down->m_Visible = 0;
    CGump::Attach(up, this, 0);
    CGump::Attach(down, this, 0);
    m_ScrollUpButton = up;
    m_ScrollDownButton = down;
}

// The scroll buttons are children too, and child order need not be the order on screen, hence the
// filter and the sort by m_Y. The result is a separate vector, so callers may move rows while
// looping.
std::vector<CMacroCmdGump*> CMacroListGump::GetRows() const {
    std::vector<CMacroCmdGump*> rows;
    for (CGump* child = m_FirstChild; child; child = child->m_Next)
        if (child->IsMacroCmdGump()) rows.push_back(static_cast<CMacroCmdGump*>(child));
    std::sort(rows.begin(), rows.end(), [](const CGump* a, const CGump* b) { return a->m_Y < b->m_Y; });
    return rows;
}

CMacroCmdGump* CMacroListGump::LowestRow() const {
    const std::vector<CMacroCmdGump*> rows = GetRows();
    return rows.empty() ? nullptr : rows.back();
}

int32_t CMacroListGump::RowCount() const {
    return static_cast<int32_t>(GetRows().size());
}

// Places the new row one line height under the lowest one: the first sits at 14, the next at 40,
// then 66. Rows scrolled to 0 or above are not considered.
CMacroCmdGump* CMacroListGump::AddRow(int32_t action, int32_t argument, const char16_t* text) {
    int32_t lowest = 0;
    for (const CMacroCmdGump* row : GetRows())
        if (row->m_Y > 0) lowest = std::max(lowest, row->m_Y);
    const int32_t y = lowest > 0 ? lowest + kMacroLineHeight : 14;
    auto* row = new CMacroCmdGump(10, y, kMacroLineWidth, kMacroLineHeight, action, argument, text);
    // A row is shown only if it fits whole between 8 and the list's height: with a height of 100,
    // a row at 66 ends at 92 and shows, one at 92 ends at 118 and does not.
    row->m_Visible = (y < 8 || y + kMacroLineHeight > m_Height) ? 0 : 1;
    row->m_List = this;
    CGump::Attach(row, this, 0);
    if (lowest > 0 && m_ScrollDownButton) m_ScrollDownButton->m_Visible = 1;
    return row;
}

// Null or a row of another list is ignored. Otherwise the row is deleted, and the caller must not
// use the pointer again.
void CMacroListGump::RemoveRow(CMacroCmdGump* row) {
    if (!row || row->m_Parent != this) return;
    const bool wasLowest = row == LowestRow();
    const int32_t count = RowCount();
    // The oldest line is the one attached first: the back-most child.
    const CMacroCmdGump* oldest = nullptr;
    for (CGump* child = m_LastChild; child && !oldest; child = child->m_Prev)
        if (child->IsMacroCmdGump()) oldest = static_cast<const CMacroCmdGump*>(child);
    // Read before the delete, as the oldest row may be the one removed.
    const bool oldestHadAction = oldest && oldest->GetAction() != 0;
    // Closes the gap: of rows at 14, 40 and 66, removing the one at 40 brings 66 up to 40. Rows
    // above stay where they are, and a moved row that now fits becomes visible.
    for (CMacroCmdGump* other : GetRows()) {
        if (other->m_Y <= row->m_Y) continue;
        other->m_Y -= kMacroLineHeight;
        if (other->m_Y >= 8 && other->m_Y + kMacroLineHeight <= m_Height) other->m_Visible = 1;
    }
    delete row;
    // An empty line is added when the lowest row goes, or when a full list loses a row, since
    // OnChildChanged appends none at the limit; the second case also needs an action on the oldest
    // row.
    if (wasLowest || (count == kMacroActionLimit && oldestHadAction)) AddRow(0, 0, nullptr);
}

void CMacroListGump::OnChildChanged(CGump* child) {
    // A change on the lowest row means it is in use, so a new empty row follows it while there is
    // room. A null child, as sent after a removal, skips this and only the parent is told.
    if (child && child == LowestRow() && RowCount() <= kMacroActionLimit - 1) AddRow(0, 0, nullptr);
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnChildChanged(this);
}

// Moves the rows by the same distance, which keeps their spacing, and derives row visibility and
// both buttons from the new positions: a button shows while a row is cut off on its side.
void CMacroListGump::MoveRows(int32_t dy) {
    bool above = false, below = false;
    for (CMacroCmdGump* row : GetRows()) {
        row->m_Y += dy;
        row->m_Visible = (row->m_Y < 8 || row->m_Y + kMacroLineHeight > m_Height) ? 0 : 1;
        above = above || row->m_Y < 8;
        below = below || row->m_Y + kMacroLineHeight > m_Height;
    }
    if (m_ScrollUpButton) m_ScrollUpButton->m_Visible = above ? 1 : 0;
    if (m_ScrollDownButton) m_ScrollDownButton->m_Visible = below ? 1 : 0;
}

void CMacroListGump::MacroListUpCallback() {
    const std::vector<CMacroCmdGump*> rows = GetRows();
    // Scrolling stops once the top row is at 8 or lower: a top row at -12 moves to 14, and the
    // next press does nothing.
    if (!rows.empty() && rows.front()->m_Y < 8) MoveRows(kMacroLineHeight);
}

void CMacroListGump::MacroListDownCallback() {
    const std::vector<CMacroCmdGump*> rows = GetRows();
    if (!rows.empty() && rows.back()->m_Y + kMacroLineHeight > m_Height) MoveRows(-kMacroLineHeight);
}

void CMacroListGump::OnLeftDown(int32_t x, int32_t y) {
    m_PressX = x;
    m_PressY = y;
    m_PressFlag = 1;
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->BringToFront(0);
    RecordPress(m_ClickCount, m_ClickTime, g_TickSource());
}

void CMacroListGump::OnMouseTick() {
    LoneClickWaitOver(m_ClickCount, m_ClickTime, g_TickSource());
}

void CMacroListGump::OnLeftUp(int32_t, int32_t) {
    m_PressFlag = 0;
    if (m_ClickCount == 2) m_ClickCount = 0;
    SetMouseCapture(nullptr);
}

void CMacroListGump::OnRightUp(int32_t x, int32_t y) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(x + m_X, y + m_Y);
}
