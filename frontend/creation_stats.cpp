/*
 * Runs the choice of profession, stats and skills for a new character. Profession buttons lead
 * down a tree of categories; a preset fills the sliders and tries to go straight on to the
 * appearance screen, while the custom button opens the sliders for editing. A knob drag passes
 * from knob to slider to group, which balances its sliders and sends an event to the screen, as
 * the skill labels and the skill list do. Each event ends by copying the state to g_NewCharacter
 * and redrawing. SetValue does not notify the group, so code can set sliders without starting
 * another round of balancing.
 */
#include "frontend/creation_stats.h"

#include <algorithm>
#include <string>

#include "base/cliloc.h"
#include "base/languages.h"
#include "base/string_tables.h"
#include "frontend/char_creation_gump.h"
#include "frontend/character_creation.h"
#include "frontend/character_list.h"
#include "frontend/front_end_controls.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_steps.h"
#include "frontend/professions.h"
#include "frontend/server_list.h"
#include "graphics/pixel/art.h"
#include "gump/button.h"
#include "gump/control_text.h"
#include "gump/focus.h"
#include "gump/gump_entry.h"
#include "gump/gump_list.h"
#include "net/message_builders.h"
#include "net/transport/traffic_cipher.h"
#include "windows/skills.h"
#include "world/feature_flags.h"

// True from a click on the custom button until ShowProfession runs again; LeaveCreationStats reads
// it to choose between the first level and leaving the screen.
bool g_CustomProfession = false;

namespace {

constexpr int32_t kFrameArt = 2600;
constexpr int32_t kEmblemArt = 5545;
constexpr int32_t kSliderLeftArt = 213;
constexpr int32_t kSliderMiddleArt = 214;
constexpr int32_t kSliderRightArt = 215;
constexpr int32_t kKnobArt = 216;
constexpr int32_t kButtonFrameArt = 3000;
constexpr int32_t kCustomButtonArt = 5504;
constexpr int32_t kCustomButtonPressedArt = 5506;
constexpr int32_t kTitleCliloc = 3000326;
// The limits and totals fit together: one stat at 60 leaves 10 and 10 for the others (80), and two
// skills at 50 leave 0 for the third (100).
constexpr int32_t kStatMinimum = 10;
constexpr int32_t kStatMaximum = 60;
constexpr int32_t kSkillMaximum = 50;
constexpr int32_t kStatTotal = 80;
constexpr int32_t kSkillTotal = 100;
constexpr uint16_t kButtonTextColour = 0x8000;
constexpr NoticeStyle kLargeNotice{true, false, true};
constexpr const char* kClickHere = "Click here";

// Keeps characters below 256 as one byte and turns the others into '?': U+00E9 stays byte 0xE9,
// U+0416 becomes '?'. Null text gives an empty string.
std::string ToEightBit(const CWideString& text) {
    std::string out;
    if (const char16_t* p = text.GetText())
        for (; *p; ++p)
            out.push_back(*p < 256 ? static_cast<char>(*p) : '?');
    return out;
}

// Null for -1 or an index past the table; callers take that null to mean the custom button or the
// first level.
const ProfessionInfo* ProfessionAt(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < g_Professions.size()
               ? &g_Professions[static_cast<size_t>(index)]
               : nullptr;
}

bool DirectGameServer() {
    return g_EditServerAddress != 0;
}

} // namespace

// ---- sliders ----------------------------------------------------------------------------

void CSliderGroup::OnSliderChanged(int32_t kind) {
    // The list's size serves as "not found". A kind that matches no slider skips the balancing,
    // but the receiver still hears of the event.
    size_t moved = m_Sliders.size();
    for (size_t i = 0; i < m_Sliders.size(); ++i)
        if (m_Sliders[i]->m_Kind == kind) moved = i;
    if (moved < m_Sliders.size()) {
        std::vector<int32_t> values;
        for (CSliderGump* slider : m_Sliders)
            values.push_back(slider->m_Value);
        const CSliderGump& first = *m_Sliders.front();
        // The first slider's range is used for the whole group, so the sliders of a group must
        // share one minimum and maximum.
        BalanceSliders(values, moved, m_Total, first.m_Minimum, first.m_Maximum);
        // Writing back also puts the moved slider's knob at the exact place for its value.
        // SetValue does not call this method again, so there is no recursion.
        for (size_t i = 0; i < m_Sliders.size(); ++i)
            m_Sliders[i]->SetValue(values[i]);
    }
    if (m_Receiver) m_Receiver->OnCreationEvent(m_Event);
    m_LastKind = kind;
}

CSliderKnobGump::CSliderKnobGump(CSliderGump* owner) : m_Owner(owner) {
    m_TypeName = "slidergump";
    int32_t width = 0, height = 0;
    GetGumpArtSize(kKnobArt, width, height);
    AllocateFrames(1);
    CPixelBuffer* frame = CreateSurface(std::max(width, 1), std::max(height, 1));
    if (frame) DrawGumpArt(CopySpan, kKnobArt, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
}

void CSliderKnobGump::OnLeftDown(int32_t x, int32_t) {
    m_Dragging = 1;
    // The point where the knob was grabbed, kept so that the knob does not jump under the pointer
    // when a drag begins.
    m_GrabX = x;
    SetMouseCapture(this);
}

void CSliderKnobGump::OnLeftUp(int32_t, int32_t) {
    m_Dragging = 0;
    ReleaseGumpCapture();
}

void CSliderKnobGump::OnMouseDrag(int32_t x, int32_t) {
    if (!m_Dragging || !m_Owner) return;
    // Pointer positions are relative to the knob: at m_X 40, grabbed at 5 and now at 12, it goes
    // to 47. The inner max keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    const int32_t moved = std::clamp(m_X + x - m_GrabX, 0, std::max(m_Owner->Track(), 0));
    if (moved == m_X) return;
    m_X = moved;
    m_Y = 0;
    const CGumpEntry entry(m_Owner);
    m_Owner->OnKnobMoved(moved);
}

CSliderGump::CSliderGump(int32_t x, int32_t y, int32_t kind, CSliderGroup* group, int32_t minimum,
                         int32_t maximum, int32_t value)
    : m_Kind(kind), m_Group(group), m_Minimum(minimum), m_Maximum(maximum) {
    m_TypeName = "slidergump";
    m_X = x;
    m_Y = y;
    const int32_t width = GetGumpArtWidth(kSliderLeftArt) + 3 * GetGumpArtWidth(kSliderMiddleArt) +
                          GetGumpArtWidth(kSliderRightArt);
    const int32_t height = GetGumpArtHeight(kSliderRightArt);
    AllocateFrames(1);
    CreateSurface(std::max(width, 1), std::max(height, 1));
    Redraw();
    m_Knob = new CSliderKnobGump(this);
    // The knob and its width must be in place before SetValue below, which needs Track to position
    // the knob.
    m_KnobWidth = m_Knob->m_Width;
    CGump::Attach(m_Knob, this, 0);
    // The group holds plain pointers, in the order the sliders are built.
    if (group) group->m_Sliders.push_back(this);
    SetValue(value);
}

int32_t CSliderGump::Track() const {
    return m_Width - m_KnobWidth;
}

void CSliderGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    int32_t x = 0;
    const auto piece = [&](int32_t art) {
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(art), x, 0, frame->Pixels(), frame->Width(),
                    frame->Height());
        x += GetGumpArtWidth(art);
    };
    piece(kSliderLeftArt);
    for (int32_t i = 0; i < 3; ++i)
        piece(kSliderMiddleArt);
    piece(kSliderRightArt);
}

// Sets the value without telling the group, so values given by code are only clamped, not balanced
// against each other.
void CSliderGump::SetValue(int32_t value) {
    m_Value = std::clamp(value, m_Minimum, m_Maximum);
    PlaceKnob();
}

void CSliderGump::PlaceKnob() {
    if (!m_Knob) return;
    m_Knob->m_X = SliderKnobX(m_Value, m_Minimum, m_Maximum, Track());
    m_Knob->m_Y = 0;
}

// The knob's position is turned into a value, then the knob is placed again from that value, by
// the group's SetValue calls or by PlaceKnob here. It therefore comes to rest only at positions
// that stand for a value.
void CSliderGump::OnKnobMoved(int32_t x) {
    m_Value = SliderValueAt(x, m_Minimum, m_Maximum, Track());
    if (m_Group)
        m_Group->OnSliderChanged(m_Kind);
    else
        PlaceKnob();
}

// ---- the skill list and labels ----------------------------------------------------------

CScrollchoiceSkillGump::CScrollchoiceSkillGump(CGump* owner, int32_t x, int32_t y,
                                               CCreationEventReceiver* receiver)
    : CScrollchoiceGump(owner, kButtonFrameArt, x, y, 200, 215, nullptr, false, false), m_Receiver(receiver) {
    m_Quiet = true;
    m_BackToStart = false;
}

void CScrollchoiceSkillGump::OnChoose(int32_t x, int32_t y) {
    const int32_t row = RowAt(x, y);
    if (row < 0) return;
    m_Visible = 0;
    // The row's id is the skill index given to AddItem, not its position in the list. It is stored
    // before the event because the receiver reads it from here.
    m_ChosenRow = Rows().Row(row).id;
    ReleaseGumpCapture();
    if (m_Receiver) m_Receiver->OnCreationEvent(m_Event);
}

// Closes without an event, so the slot keeps the skill it had.
void CScrollchoiceSkillGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    if (m_ClosableByRightClick) m_Visible = 0;
}

CInputControlSkillGump::CInputControlSkillGump(int32_t x, int32_t y, int32_t event,
                                               CCreationEventReceiver* receiver)
    : CInputControlHighlightGump(x, y, 0, 175, 25, kInputTextMode, 30, 1, 902, 0, 0, 0), m_Receiver(receiver),
      m_Event(event) {
    m_TooltipId = -1;
    SetText(kClickHere);
    Redraw();
}

// The event number carries the slot: 7, 8 and 9 open the list for slots 0, 1 and 2.
void CInputControlSkillGump::OnLeftUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    if (m_Receiver) m_Receiver->OnCreationEvent(m_Event);
}

// ---- profession buttons -----------------------------------------------------------------

CProfessionButtonGump::CProfessionButtonGump(CCreationStatsGump* owner, int32_t profession, int32_t x,
                                             int32_t y)
    : m_Owner(owner), m_Profession(profession) {
    m_TypeName = "profession button";
    m_X = x;
    m_Y = y;
    AllocateFrames(1);
    CreateSurface(195, 60);
    Redraw();
}

void CProfessionButtonGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    const int32_t a = kButtonFrameArt;
    DrawFrame(10, 13, 175, 34, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
    const ProfessionInfo* profession = ProfessionAt(m_Profession);
    const int32_t art = profession ? profession->buttonArt + (m_Pressed ? 1 : 0)
                                   : (m_Pressed ? kCustomButtonPressedArt : kCustomButtonArt);
    if (art >= 0)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(art), 130, 0, frame->Pixels(), frame->Width(),
                    frame->Height());
    CWideString name;
    if (profession) {
        name = GetProfessionNameText(profession->number);
    } else if (const char* code = GetLanguageCode()) {
        // The custom button has no profession record, so its name is the first string of this
        // table. Without a language code or a table the button is drawn without a name.
        if (CStringTable* table = OpenStringTable("professn", code, "professn", false, false, false))
            if (const CWideString* first = table->GetString(0)) name = *first;
    }
    if (name.GetText())
        DrawWrappedUnicodeText(*frame, Rect{17, 20, 17 + 145, 60}, 1, name.GetText(), kButtonTextColour);
}

void CProfessionButtonGump::OnLeftDown(int32_t, int32_t) {
    m_Pressed = 1;
    Redraw();
}

void CProfessionButtonGump::OnLeftUp(int32_t, int32_t) {
    if (!m_Pressed) return;
    // Reset and redrawn before the owner is told, as the owner may queue this button for deletion.
    m_Pressed = 0;
    Redraw();
    ReleaseGumpCapture();
    if (m_Owner) {
        const CGumpEntry entry(m_Owner);
        m_Owner->OnProfessionChosen(this);
    }
}

CWideString CProfessionButtonGump::GetTooltipText(int32_t, int32_t) {
    const ProfessionInfo* profession = ProfessionAt(m_Profession);
    return GetProfessionDescriptionText(profession ? profession->number : 0);
}

// ---- the screen -------------------------------------------------------------------------

CCreationStatsGump::CCreationStatsGump()
    : m_StatGroup(kStatTotal, kCreationEventStats, this),
      m_SkillGroup(kSkillTotal, kCreationEventSkills, this) {
    m_TypeName = "normal gump";
    m_TooltipId = -1;
    AddFrontEndButtons(this);
    AllocateFrames(1);
    CreateSurface(640, 480);
    // The professions must be loaded before their parents can be linked, and both must be done
    // before ShowProfession at the end reads the table.
    LoadProfessions();
    LinkProfessionParents();
    static constexpr int32_t kStatY[3] = {191, 271, 351};
    // The values start at the group's total, 60 + 10 + 10 = 80, since construction does not
    // balance them; the skills below do the same with 50 + 50 + 0 = 100.
    static constexpr int32_t kStatValue[3] = {60, 10, 10};
    for (int32_t i = 0; i < 3; ++i) {
        m_StatSliders[i] =
            new CSliderGump(160, kStatY[i], i + 1, &m_StatGroup, kStatMinimum, kStatMaximum, kStatValue[i]);
        m_StatSliders[i]->m_Visible = 0;
        CGump::Attach(m_StatSliders[i], this, 0);
    }
    static constexpr int32_t kSkillY[3] = {201, 281, 361};
    static constexpr int32_t kSkillValue[3] = {50, 50, 0};
    for (int32_t i = 0; i < 3; ++i) {
        m_SkillSliders[i] =
            new CSliderGump(340, kSkillY[i], i + 4, &m_SkillGroup, 0, kSkillMaximum, kSkillValue[i]);
        m_SkillSliders[i]->m_Visible = 0;
        CGump::Attach(m_SkillSliders[i], this, 0);
        m_SkillLabels[i] =
            new CInputControlSkillGump(340, kSkillY[i] - 30, kCreationEventFirstLabel + i, this);
        m_SkillLabels[i]->m_Visible = 0;
        CGump::Attach(m_SkillLabels[i], this, 0);
    }
    // g_SkillCount must be set before the list is filled, or the loop below adds nothing.
    if (g_SkillCount == 0) LoadSkillNames();
    m_SkillList = new CScrollchoiceSkillGump(this, 320, 168, this);
    m_SkillList->m_Font = 9;
    for (int32_t i = 0; i < g_SkillCount; ++i) {
        const int32_t skill = g_SkillOrder[i];
        if (IsSkillOffered(skill)) m_SkillList->AddItem(skill, GetSkillNameAt(skill), 0, nullptr, nullptr);
    }
    m_SkillList->Redraw();
    m_SkillList->m_Visible = 0;
    CGump::Attach(m_SkillList, this, 0);
    CGump::Attach(MakeFrontEndButton(610, 445, 5540, 5541, 5542,
                                     static_cast<GumpCallback>(&CCreationStatsGump::ConfirmCreationStats),
                                     -1),
                  this, 0);
    CGump::Attach(MakeFrontEndButton(586, 445, 5537, 5538, 5539,
                                     static_cast<GumpCallback>(&CCreationStatsGump::LeaveCreationStats), -1),
                  this, 0);
    // m_Current is still -1 here, so this opens the first level. It comes last because it uses the
    // sliders and labels made above.
    ShowProfession(m_Current);
}

CCreationStatsGump::~CCreationStatsGump() {
    if (g_CreationStatsGump == this) g_CreationStatsGump = nullptr;
}

void CCreationStatsGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    const int32_t a = kFrameArt;
    DrawFrame(100, 80, 470, 372, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
    DrawGumpArtInto(*this, 1419, 213, 57);
    DrawGumpArtInto(*this, 1417, 290, 44);
    DrawGumpArtInto(*this, 5546, 299, 53);
    DrawLabelInto(*this, 155, 124, 400, 2, 847, ToEightBit(GetLocalizedString(kTitleCliloc)).c_str());
    // The numbers below are painted into this gump's own surface, not the sliders', so they follow
    // a slider only when this method runs again.
    if (!m_SlidersShown) return;
    DrawLabelInto(*this, 160, 181, 120, 1, 1, "Strength");
    DrawLabelInto(*this, 160, 261, 120, 1, 1, "Dexterity");
    DrawLabelInto(*this, 160, 341, 120, 1, 1, "Intelligence");
    static constexpr int32_t kStatValueY[3] = {181, 261, 341};
    static constexpr int32_t kSkillValueY[3] = {211, 291, 371};
    for (int32_t i = 0; i < 3; ++i) {
        DrawLabelInto(*this, 285, kStatValueY[i], 40, 1, 1,
                      std::to_string(m_StatSliders[i]->m_Value).c_str());
        DrawLabelInto(*this, 495, kSkillValueY[i], 35, 1, 1,
                      std::to_string(m_SkillSliders[i]->m_Value).c_str());
    }
}

void CCreationStatsGump::ShowSliders(bool shown) {
    for (int32_t i = 0; i < 3; ++i) {
        m_StatSliders[i]->m_Visible = shown;
        m_SkillSliders[i]->m_Visible = shown;
        m_SkillLabels[i]->m_Visible = shown;
    }
    m_SlidersShown = shown;
}

// Shows one of three things: a preset's sliders, a category's children, or, for no profession, the
// top level with the custom button last. It does not remove old buttons, so callers do that first;
// a return from custom mode has none left.
void CCreationStatsGump::ShowProfession(int32_t index) {
    ShowSliders(false);
    g_CustomProfession = false;
    const ProfessionInfo* p = ProfessionAt(index);
    if (p && !p->category) {
        ShowSliders(true);
        // Set one by one with no balancing: the total is whatever the preset holds, within each
        // slider's range, so a strength of 65 would become 60.
        m_StatSliders[0]->SetValue(p->strength);
        m_StatSliders[1]->SetValue(p->dexterity);
        m_StatSliders[2]->SetValue(p->intelligence);
        // A preset with fewer than three skills leaves the rest at skill 0, never read past its
        // list; a name the skill table lacks stays -1.
        for (size_t i = 0; i < 3; ++i) {
            const bool has = i < p->skills.size();
            m_SkillSliders[i]->SetValue(has ? p->skills[i].value : 0);
            m_ChosenSkills[i] = has ? p->skills[i].skill : 0;
        }
        Redraw();
        m_ProfessionNumber = p->number;
        return;
    }
    if (p) {
        int32_t place = 0;
        for (const std::string& child : p->children) {
            const int32_t found = FindProfessionByName(child);
            if (found < 0) {
                const std::string text = "Couldn't find Profession " + child +
                                         " in profession.txt.  Please insure that QM is fully installed on "
                                         "your computer.";
                OpenNotice(text, nullptr, kLargeNotice);
                return;
            }
            AddProfessionButton(found, place++);
        }
    } else {
        int32_t place = 0;
        for (size_t i = 0; i < g_Professions.size(); ++i)
            if (g_Professions[i].topLevel) AddProfessionButton(static_cast<int32_t>(i), place++);
        AddProfessionButton(-1, place);
    }
    Redraw();
}

// Places fill two columns from left to right, 70 pixels a row: place 3 is the right column of the
// second row, at 330, 225.
void CCreationStatsGump::AddProfessionButton(int32_t profession, int32_t place) {
    auto* button =
        new CProfessionButtonGump(this, profession, place % 2 == 0 ? 135 : 330, 155 + 70 * (place / 2));
    m_ProfessionButtons.push_back(button);
    CGump::Attach(button, this, 0);
}

void CCreationStatsGump::DeleteProfessionButtons() {
    // A button's own release may have brought us here: each goes once no handler runs.
    for (CProfessionButtonGump* button : m_ProfessionButtons)
        DeleteGumpLater(button);
    m_ProfessionButtons.clear();
}

void CCreationStatsGump::OnProfessionChosen(CProfessionButtonGump* button) {
    const int32_t index = button->m_Profession;
    if (const ProfessionInfo* p = ProfessionAt(index)) {
        // Professions 4 and 5 need bit 0x10 and either the extended flag or a direct server; 6 and
        // 7 need bit 0x40 and either the later flag or a direct server. A refusal comes before
        // anything is removed, so the buttons stay as they were.
        const bool extended = g_ExtendedFeatures || DirectGameServer();
        const bool later = g_LaterExtendedFeatures || DirectGameServer();
        if ((p->number == 4 || p->number == 5) && !(HasFeature(0x10) && extended)) {
            OpenLocalizedNotice(1062042, nullptr, kLargeNotice);
            return;
        }
        if ((p->number == 6 || p->number == 7) && !(HasFeature(0x40) && later)) {
            OpenLocalizedNotice(1063016, nullptr, kLargeNotice);
            return;
        }
        DeleteProfessionButtons();
        ShowProfession(index);
        m_Previous = m_Current;
        m_Current = index;
        // A category only leads to its children: there is nothing to confirm yet.
        if (!p->category) ConfirmCreationStats();
    } else {
        // ShowProfession is not used here, since it would clear this flag and hide the sliders.
        // The sliders keep the values they last had, while the three skills start afresh.
        g_CustomProfession = true;
        DeleteProfessionButtons();
        ShowSliders(true);
        m_ProfessionNumber = 0;
        for (int32_t i = 0; i < 3; ++i) {
            m_ChosenSkills[i] = 0;
            m_SkillLabels[i]->SetText(kClickHere);
            m_SkillLabels[i]->Redraw();
        }
    }
    Redraw();
}

void CCreationStatsGump::OnLeftDown(int32_t x, int32_t y) {
    int32_t width = 0, height = 0;
    GetGumpArtSize(kEmblemArt, width, height);
    if (x >= 231 && y >= 51 && x < 231 + width && y < 51 + height) OnCreationEvent(kCreationEventUp);
}

void CCreationStatsGump::OnCreationEvent(int32_t event) {
    if (event == kCreationEventUp) {
        // Moves to the parent level; at the first level there is no current profession and the
        // same buttons are built anew.
        if (const ProfessionInfo* current = ProfessionAt(m_Current)) m_Current = current->parent;
        DeleteProfessionButtons();
        ShowProfession(m_Current);
    } else if (event >= kCreationEventFirstLabel && event < kCreationEventFirstLabel + 3) {
        // The slot is remembered because the list reports only that a skill was chosen, not for
        // which label.
        m_ListSlot = event - kCreationEventFirstLabel;
        m_SkillList->m_Visible = 1;
        m_SkillList->BringToFront(0);
    } else if (event == kCreationEventSkillChosen) {
        const int32_t skill = m_SkillList->m_ChosenRow;
        if (const char* name = GetSkillNameAt(skill)) {
            m_ChosenSkills[m_ListSlot] = skill;
            m_SkillLabels[m_ListSlot]->SetText(name);
            m_SkillLabels[m_ListSlot]->Redraw();
        }
    }
    // The slider events, 11 and 12, match no branch above and need just these two steps.
    StoreNewCharacterValues();
    Redraw();
}

void CCreationStatsGump::StoreNewCharacterValues() {
    for (int32_t i = 0; i < 3; ++i) {
        g_NewCharacter.skillValues[i] = static_cast<uint8_t>(std::clamp(m_SkillSliders[i]->m_Value, 0, 255));
        // An unchosen slot holds skill 0 and goes as that skill; only a preset's unknown skill
        // (-1) is refused before anything is sent, and is kept as 0 meanwhile.
        g_NewCharacter.skillIds[i] = static_cast<uint8_t>(std::clamp(m_ChosenSkills[i], 0, 255));
    }
    // Held to 10 through 255 before the cast, so that a value cannot wrap round in the byte.
    const auto stat = [](int32_t value) { return static_cast<uint8_t>(std::clamp(value, 10, 255)); };
    g_NewCharacter.strength = stat(m_StatSliders[0]->m_Value);
    g_NewCharacter.dexterity = stat(m_StatSliders[1]->m_Value);
    g_NewCharacter.intelligence = stat(m_StatSliders[2]->m_Value);
    g_NewCharacterProfession = m_ProfessionNumber;
}

void CCreationStatsGump::ConfirmCreationStats() {
    // A slot not chosen holds skill 0 and counts as that skill. A preset's skill that the
    // table does not know (-1) is none: the request could not carry it.
    const int32_t* s = m_ChosenSkills;
    const bool chosen = s[0] >= 0 && s[1] >= 0 && s[2] >= 0;
    // All three pairs must differ. Skills 25, 40 and 0 pass, even if the 0 is an untouched slot;
    // 25, 0 and 0 do not.
    if (chosen && s[0] != s[1] && s[0] != s[2] && s[1] != s[2]) {
        if (g_CharCreationGump) {
            g_CharCreationGump->m_Visible = 1;
        } else {
            g_CharCreationGump = new CCharCreationGump;
            CGump::Attach(g_CharCreationGump, nullptr, 0);
        }
        m_Visible = 0;
        // Stored again here because a preset gets this far without an event.
        StoreNewCharacterValues();
        return;
    }
    OpenNotice("You must have three unique skills chosen!", this, kLargeNotice);
    m_Visible = 0;
}

void CCreationStatsGump::LeaveCreationStats() {
    if (g_CustomProfession) {
        ShowProfession(-1);
        return;
    }
    // With characters on the list the login gump is shown again; with none, or with no login gump,
    // the client reconnects to the login server.
    if (g_LoginGump && g_LoginGump->GetCharacterCount() > 0)
        g_LoginGump->m_Visible = 1;
    else
        ReconnectLoginServer(g_LoginGump);
    // Cleared now because the gump lives on until the delayed deletion, and the global must not
    // lead to it meanwhile.
    if (g_CreationStatsGump == this) g_CreationStatsGump = nullptr;
    DeleteGumpLater(this);
}
