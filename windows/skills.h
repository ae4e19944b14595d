// Skill names, the player's skill tables and the skills window.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gump/button.h"
#include "gump/gump.h"
#include "windows/window_func.h"

inline constexpr int kSkillCount = 54;
inline constexpr int kSkillNameSize = 80;
inline constexpr uint16_t kUnknownSkillCap = 1000;

// Fills the table from entries 0 to 53 of the skills files; entries without data leave no
// slot.
void LoadSkillNames();

// The skill name table: at most 54 names from the skills files or the server (0x3A).
extern int32_t g_SkillCount;
extern char g_SkillNames[kSkillCount][kSkillNameSize];
extern uint8_t g_SkillUsable[kSkillCount];
// Skill numbers in ascending byte order of their names.
extern uint8_t g_SkillOrder[kSkillCount];
// True for a skill number below g_SkillCount whose use bit is set.
bool IsSkillUsable(int32_t skill);

// The player's groups of skills, kept per character in "skillgrp.mul". Group 0 is always
// "Miscellaneous" and holds every skill no other group claims.
inline constexpr int32_t kSkillGroupLimit = 12;
inline constexpr int32_t kSkillGroupNameSize = 17;
extern int32_t g_SkillGroupCount;
extern char g_SkillGroupNames[kSkillGroupLimit][kSkillGroupNameSize];
extern int32_t g_SkillGroupOfSkill[kSkillCount];
// LoadSkillGroups is in windows/window_func.h: the window framework loads them at its start.
// Back to the one default group holding every skill.
void ResetSkillGroups();
// Writes the groups where LoadSkillGroups reads them first, else to the plain file.
void SaveSkillGroups();
// The reading of LoadSkillGroups on a file's bytes: false (nothing changed) when they are no
// groups file.
bool ParseSkillGroups(std::span<const uint8_t> bytes);
// The bytes SaveSkillGroups writes (always the 8-bit form).
std::string EncodeSkillGroups();

// The player's skills by 0-based index, in tenths of a point; locks 0 up, 1 down, 2 locked.
extern uint16_t g_SkillValues[kSkillCount];
extern uint16_t g_SkillBaseValues[kSkillCount];
extern uint16_t g_SkillCaps[kSkillCount];
extern uint8_t g_SkillLocks[kSkillCount];
// Every table entry back to 0.
void ClearSkillTables();

// The skills window's art: its scroll (8000, two middle pieces and the bottom; the journal's
// scroll when the installation lacks it), ornaments, group arrows, rows' buttons and controls.
inline constexpr int32_t kSkillsArt = 8000;
inline constexpr int32_t kSkillsFallbackArt = 2080;
inline constexpr int32_t kSkillsUpArt = 2084;
inline constexpr int32_t kSkillsDownArt = 2085;
inline constexpr int32_t kSkillsGroupOpenArt = 2086;
inline constexpr int32_t kSkillsGroupClosedArt = 2087;
inline constexpr int32_t kSkillsThumbArt = 2088;
inline constexpr int32_t kSkillsSideArt = 2091;
inline constexpr int32_t kSkillsLockedArt = 2092;
inline constexpr int32_t kSkillsMinimizeArt = 2093;
inline constexpr int32_t kSkillsResizeArt = 2094;
inline constexpr int32_t kSkillsResizeHoverArt = 2095;
inline constexpr int32_t kSkillsHeadingArt = 2100;
inline constexpr int32_t kSkillsRuleArt = 2101;
inline constexpr int32_t kSkillsFooterArt = 2102;
inline constexpr int32_t kSkillsUseArt = 2103;
inline constexpr int32_t kSkillsUseHoverArt = 2104;
inline constexpr int32_t kSkillsMinimizedArt = 2105;
inline constexpr int32_t kSkillsToggleArt = 2360;
inline constexpr int32_t kSkillsToggleOnArt = 2361;
inline constexpr int32_t kSkillLockUpArt = 2436;
inline constexpr int32_t kSkillLockDownArt = 2438;
inline constexpr int32_t kSkillLockedArt = kSkillsLockedArt;
inline constexpr int32_t kSkillsNewGroupArt = 2445;
inline constexpr int32_t kSkillsNewGroupCaptionColour = 7;
inline constexpr int32_t kSkillsLeastHeight = 300;
// The skill change reports and the window's notices.
inline constexpr int32_t kSkillReportHue = 88;
inline constexpr int32_t kSkillReportFont = 3;

class CButtonGump;
class CInputControlGump;
class CThumbGump;
class CToggleControlGump;

// Whether the server lets the player see the skill (the later skills ride on feature bits and
// the character list's extended flags, or on a direct edit server).
bool IsSkillShown(int32_t skill);
// The change of each skill, in tenths, not yet told to the player.
extern int32_t g_SkillChangeSum[kSkillCount];

// The lock button of a skill row: its art is the lock it shows (up, down, locked).
class CSkillLockButtonGump : public CButtonGump {
public:
    // A button of a separate list shows that list's lock and never writes the player's table.
    CSkillLockButtonGump(int32_t x, int32_t y, int32_t skill, uint8_t lock, bool separateList);
    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override;
    bool HitTest(int32_t x, int32_t y) override { return HitTestInterior(x, y); }
    // Sends 0x3A: the next lock of the player's skill, or (in a separate list) the player's
    // lock as it stands.
    void OnLeftUp(int32_t x, int32_t y) override;
    bool IsAutoClosable() const override { return false; }
    bool IsSkillLockButtonGump() const override { return true; }
    // The art of the lock shown now.
    void RefreshArt();
    // The row it stands on shows another skill.
    void SetSkill(int32_t skill, uint8_t lock);

    int32_t m_Skill = 0;
    uint8_t m_Lock = 0;
    uint8_t m_SeparateList = 0;
};

inline constexpr int32_t kSkillRowHeight = 17;
inline constexpr int32_t kSkillNoGroup = -2;

class CSkillGump : public CGump {
public:
    struct Row {
        uint16_t value = 0;
        uint16_t base = 0;
        uint8_t lock = 0;
        uint16_t cap = 0;
    };
    // One line of the list: a group's header, or a skill (its position in g_SkillOrder) shown in
    // a group.
    struct ListRow {
        bool header = false;
        int32_t group = 0;
        int32_t position = -1;
        int32_t skill = -1;
    };
    // A separate list (0x3A types 1 and 3) has its own values and takes no desktop place.
    CSkillGump(int32_t x, int32_t y, bool separateList = false);
    ~CSkillGump() override;
    // A rename in progress is kept.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t, int32_t) override { CloseOnRightUp(); }
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    int32_t GetLeastHeight() const override { return kSkillsLeastHeight; }
    void OnKey(int32_t key) override;
    void OnChildChanged(CGump* child) override;
    void OnEnterKey() override { EndEditing(); }
    bool AcceptsDrop() override { return true; }
    bool IsSkillGump() const override { return true; }

    void SetSkill(int32_t index, uint16_t value, uint16_t base, uint8_t lock, uint16_t cap);
    void SetSeparateList(int32_t flag) { m_SeparateList = flag ? 1 : 0; }
    // Whether the caps column shows.
    void SetCapsKnown(int32_t known) { m_CapsKnown = known; }
    // Draws the list again (-1 every row) and lays out the row buttons.
    void Redraw(int32_t row);
    // Commits a rename in progress: a non-empty text names the group.
    void EndEditing();
    void BeginRename(int32_t group);
    void SingleClick(int32_t x, int32_t y);
    void DoubleClick();
    // The row under a point of the list, or false.
    bool RowAt(int32_t x, int32_t y, ListRow& row) const;
    // Every row from the first group's header down, the dragged skill in its target group.
    std::vector<ListRow> AllRows() const;
    // The rows drawn now, from the first shown row.
    std::vector<ListRow> ShownRows() const;
    void LayoutRowControls();
    // Deletes a group other than 0: its skills go to group 0, the later groups move up.
    void DeleteGroup(int32_t group);
    // Ends a skill drag without dropping.
    void CancelDrag();
    // Scrolls one row (negative up).
    void ScrollRows(int32_t rows);

    void AddSkillGroupCallback();
    void SkillScrollUpCallback();
    void SkillScrollDownCallback();
    void UseSkillCallback();

    Row m_Rows[kSkillCount];
    int32_t m_CapsKnown = 0;
    // A window of a list the server sent apart from the player's own skills.
    uint8_t m_SeparateList = 0;
    int32_t m_RedrawCount = 0;
    uint8_t m_ShowReal = 0;
    uint8_t m_ShowCaps = 0;
    int32_t m_GroupOpen[kSkillGroupLimit] = {};
    int32_t m_HeaderPressed = 0;
    int32_t m_SkillPressed = 0;
    int32_t m_Renaming = 0;
    // The first shown row: a header (its group) or a skill (its position in g_SkillOrder).
    int32_t m_FirstRow = 0;
    int32_t m_FirstIsHeader = 1;
    int32_t m_PressedGroup = -1;
    int32_t m_PressedPosition = -1;
    int32_t m_DraggedPosition = -1;
    int32_t m_DropGroup = kSkillNoGroup;
    // The first shown row's index among all rows, and the number of rows.
    int32_t m_FirstRowIndex = 0;
    int32_t m_RowCount = 0;
    int32_t m_SelectedGroup = -1;
    int32_t m_RenameGroup = -1;
    int32_t m_DraggingSkill = 0;
    int32_t m_MouseDown = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    uint32_t m_ClickTime = 0;
    int32_t m_ClickState = 0;
    // Set while a press moves the window.
    int32_t m_MovingWindow = 0;
    Rect m_List{};
    // The first piece of the scroll behind the list.
    int32_t m_BackgroundArt = kSkillsArt;
    CInputControlGump* m_NameField = nullptr;
    CThumbGump* m_Thumb = nullptr;
    CToggleControlGump* m_ShowRealToggle = nullptr;
    CToggleControlGump* m_ShowCapsToggle = nullptr;
    // The buttons of the shown rows, kept per row so that a button's own handler never sees
    // itself deleted by the layout it causes.
    std::vector<CSkillLockButtonGump*> m_LockButtons;
    std::vector<CButtonGump*> m_UseButtons;

private:
    void BuildFrame();
    // The field's text names the group (when not empty) and the groups are saved; the field,
    // no longer the window's, is returned.
    CInputControlGump* CommitRename();
    void PaintRows();
    // The index of the first shown row among all rows after a change; it stays on screen.
    void SettleFirstRow(const std::vector<ListRow>& rows);
    void SetFirstRow(const ListRow& row, int32_t index);
    void PlaceThumb();
    // A held press that moved or outlasted a click: a pressed skill is dragged, anything else
    // moves the window.
    void StartDragging();
    void Drop();
    // Skill values as the window shows them.
    uint16_t ShownValue(int32_t skill) const;
    uint16_t TotalValue(int32_t skill) const;
    uint8_t LockOf(int32_t skill) const;
    int32_t GroupShownFor(int32_t skill) const;
    // The skills shown in the group, open or closed.
    int32_t CountGroupSkills(int32_t group) const;
    int32_t RowTop(int32_t shownIndex) const { return m_List.top + 2 + shownIndex * kSkillRowHeight; }
};

// The player's skills window, or null.
extern CLivePointer<CSkillGump> g_SkillGump;
// The system text that tells the player a skill changed.
void ReportSkillChange(int32_t index, uint16_t value);
