// The first screen of character creation: profession buttons built from "prof.txt", and for
// the custom profession three stat sliders (kept at 80), three skill sliders (kept at 100) and
// three skill labels that open the list of skills this server offers.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/choice_list.h"
#include "gump/gump.h"
#include "gump/input_control.h"

struct ProfessionInfo;
class CSliderGump;

inline constexpr int32_t kCreationEventUp = 0;
inline constexpr int32_t kCreationEventFirstLabel = 7;
inline constexpr int32_t kCreationEventSkillChosen = 10;
inline constexpr int32_t kCreationEventStats = 11;
inline constexpr int32_t kCreationEventSkills = 12;

// Told by the sliders' groups, the skill labels and the skill list.
class CCreationEventReceiver {
public:
    virtual void OnCreationEvent(int32_t event) = 0;

protected:
    ~CCreationEventReceiver() = default;
};

// Three sliders that keep their sum at a total.
class CSliderGroup {
public:
    CSliderGroup(int32_t total, int32_t event, CCreationEventReceiver* receiver)
        : m_Total(total), m_MinimumTotal(total), m_Event(event), m_Receiver(receiver) {}

    // Balances the others against the slider of that kind and reports the group's event.
    void OnSliderChanged(int32_t kind);

    int32_t m_Total = 0;
    int32_t m_MinimumTotal = 0;
    int32_t m_Event = 0;
    CCreationEventReceiver* m_Receiver = nullptr;
    int32_t m_LastKind = 0;
    std::vector<CSliderGump*> m_Sliders;
};

class CSliderKnobGump : public CGump {
public:
    explicit CSliderKnobGump(CSliderGump* owner);

    void Draw(const Rect& update) override { DrawVisibleGumpSurface(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;

    CSliderGump* m_Owner = nullptr;
    uint8_t m_Dragging = 0;
    int32_t m_GrabX = 0;
};

class CSliderGump : public CGump {
public:
    // kind 1 to 3 the stats, 4 to 6 the skill slots.
    CSliderGump(int32_t x, int32_t y, int32_t kind, CSliderGroup* group, int32_t minimum, int32_t maximum,
                int32_t value);

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }

    // The knob moved to x: the value follows and the group balances.
    void OnKnobMoved(int32_t x);
    // The value, held in the range, with the knob placed for it.
    void SetValue(int32_t value);
    void PlaceKnob();
    // The track the knob runs along: the slider's width less the knob's.
    int32_t Track() const;
    void Redraw();

    CSliderKnobGump* m_Knob = nullptr;
    int32_t m_Kind = 0;
    CSliderGroup* m_Group = nullptr;
    int32_t m_Minimum = 0;
    int32_t m_Maximum = 100;
    int32_t m_Value = 0;
    int32_t m_KnobWidth = 0;
};

// The list of offered skills: choosing a row hides it and tells the receiver.
class CScrollchoiceSkillGump : public CScrollchoiceGump {
public:
    CScrollchoiceSkillGump(CGump* owner, int32_t x, int32_t y, CCreationEventReceiver* receiver);

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    void OnChoose(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;

    CCreationEventReceiver* m_Receiver = nullptr;
    int32_t m_Event = kCreationEventSkillChosen;
    // The skill index of the chosen row; -1 before a choice.
    int32_t m_ChosenRow = -1;
};

// A skill slot's label: a release on it opens the skill list for that slot.
class CInputControlSkillGump : public CInputControlHighlightGump {
public:
    CInputControlSkillGump(int32_t x, int32_t y, int32_t event, CCreationEventReceiver* receiver);

    void OnLeftUp(int32_t x, int32_t y) override;

    CCreationEventReceiver* m_Receiver = nullptr;
    int32_t m_Event = 0;
};

class CCreationStatsGump;

class CProfessionButtonGump : public CGump {
public:
    // profession: an index into g_Professions, -1 for the custom button.
    CProfessionButtonGump(CCreationStatsGump* owner, int32_t profession, int32_t x, int32_t y);

    void Draw(const Rect& update) override { DrawGumpSurface(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    CWideString GetTooltipText(int32_t x, int32_t y) override;

    void Redraw();

    CCreationStatsGump* m_Owner = nullptr;
    int32_t m_Profession = -1;
    uint8_t m_Pressed = 0;
};

class CCreationStatsGump : public CGump, public CCreationEventReceiver {
public:
    CCreationStatsGump();
    ~CCreationStatsGump() override;

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    // The emblem goes one level up.
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnRightUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnEnterKey() override { ConfirmCreationStats(); }
    void OnEscapeKey() override { LeaveCreationStats(); }
    bool IsGameAreaRelative() const override { return true; }
    bool IsAutoClosable() const override { return false; }

    void OnCreationEvent(int32_t event) override;

    // profession: an index into g_Professions, -1 for the first level.
    void ShowProfession(int32_t profession);
    void AddProfessionButton(int32_t profession, int32_t place);
    void OnProfessionChosen(CProfessionButtonGump* button);
    void DeleteProfessionButtons();
    // The next arrow: on to the appearance screen when three different skills are chosen.
    void ConfirmCreationStats();
    // The back arrow: custom mode goes to the first level, else back to the character list.
    void LeaveCreationStats();
    void StoreNewCharacterValues();
    void ShowSliders(bool shown);
    void Redraw();

    CScrollchoiceSkillGump* m_SkillList = nullptr;
    int32_t m_ListSlot = 0;
    CInputControlSkillGump* m_SkillLabels[3] = {};
    CSliderGroup m_StatGroup;
    CSliderGump* m_StatSliders[3] = {};
    CSliderGroup m_SkillGroup;
    CSliderGump* m_SkillSliders[3] = {};
    // Skill indexes. A slot not chosen, or one a preset of fewer than three skills leaves out,
    // holds 0 and counts as skill 0; -1 only for a preset's skill the skill table does not know.
    int32_t m_ChosenSkills[3] = {};
    int32_t m_ProfessionNumber = 0;
    int32_t m_Previous = -1;
    int32_t m_Current = -1;
    std::vector<CProfessionButtonGump*> m_ProfessionButtons;
    uint8_t m_SlidersShown = 0;
};

extern bool g_CustomProfession;
