// The macro tab's editor: a list of action lines, each with a chooser for the action and a
// chooser or a text entry for its argument; and the rows the choosers offer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class CInputControlGump;
class CMacroListGump;
class CUnicodeInputControlGump;

// The action chooser's row that removes a line.
inline constexpr int32_t kMacroChoiceNone = 99;
inline constexpr int32_t kMacroLineHeight = 26;
inline constexpr int32_t kMacroLineWidth = 270;
// Characters a text argument holds.
inline constexpr int32_t kMacroTextLimit = 80;

enum class MacroArgumentKind { None, Text, Direction, Window, Skill, Spell, Hand, Virtue };
MacroArgumentKind GetMacroArgumentKind(int32_t action);

struct CMacroChoiceRow {
    int32_t value = 0;
    std::string text;
    bool operator==(const CMacroChoiceRow&) const = default;
};
// The action chooser's rows: every action but Command, then "(NONE)".
std::vector<CMacroChoiceRow> GetMacroActionChoices();
// The argument chooser's rows for an action; empty for an action without a chooser.
std::vector<CMacroChoiceRow> GetMacroArgumentChoices(int32_t action);
// What the argument chooser shows for a stored argument (its value may move to the skill
// shown); empty text for an argument outside its table.
CMacroChoiceRow GetMacroArgumentChoice(int32_t action, int32_t argument);

class CMacroCmdGump : public CGump {
public:
    CMacroCmdGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t action, int32_t argument,
                  const char16_t* text);

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnChildChanged(CGump* child) override;
    void OnChildActivate(CGump* child) override;
    bool IsMacroCmdGump() const override { return true; }

    int32_t GetAction() const;
    int32_t GetArgument() const;
    std::u16string GetText() const;
    // The rows the chooser's drop-down list offers.
    std::vector<CMacroChoiceRow> GetChoicesOf(const CGump* chooser) const;

    int32_t m_Pressed = 0;
    CInputControlGump* m_ActionChooser = nullptr;
    CInputControlGump* m_ArgumentChooser = nullptr;
    CGump* m_UnusedArgumentA = nullptr;
    CGump* m_UnusedArgumentB = nullptr;
    CUnicodeInputControlGump* m_TextEntry = nullptr;
    // The list that made the line (its parent), or null.
    CMacroListGump* m_List = nullptr;

private:
    // Replaces the argument control by the one of the action's kind.
    void BuildArgument(int32_t action, int32_t argument, const char16_t* text);
};

class CMacroListGump : public CGump {
public:
    CMacroListGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t art, int32_t rows);

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnChildChanged(CGump* child) override;

    CMacroCmdGump* AddRow(int32_t action, int32_t argument, const char16_t* text);
    void RemoveRow(CMacroCmdGump* row);
    // The lines from top to bottom.
    std::vector<CMacroCmdGump*> GetRows() const;
    void MacroListUpCallback();
    void MacroListDownCallback();

    CGump* m_ScrollUpButton = nullptr;
    CGump* m_ScrollDownButton = nullptr;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    int32_t m_PressFlag = 0;
    int32_t m_ClickCount = 0;
    uint32_t m_ClickTime = 0;
    int32_t m_RowLimit = 0;

private:
    CMacroCmdGump* LowestRow() const;
    int32_t RowCount() const;
    void MoveRows(int32_t dy);
};
