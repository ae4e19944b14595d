// Skill names, the player's skill tables and the skills window.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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

class CSkillGump : public CGump {
public:
    struct Row {
        uint16_t value = 0;
        uint16_t base = 0;
        uint8_t lock = 0;
        uint16_t cap = 0;
    };
    CSkillGump(int32_t x, int32_t y);
    ~CSkillGump() override;
    bool IsSkillGump() const override { return true; }
    void SetSkill(int32_t index, uint16_t value, uint16_t base, uint8_t lock, uint16_t cap);
    // Whether the caps column shows.
    void SetCapsKnown(int32_t known) { m_CapsKnown = known; }
    // -1 redraws every row.
    void Redraw(int32_t row);

    Row m_Rows[kSkillCount];
    int32_t m_CapsKnown = 0;
    // A window of a list the server sent apart from the player's own skills.
    uint8_t m_SeparateList = 0;
    int32_t m_RedrawCount = 0;
};

// The player's skills window, or null.
extern CSkillGump* g_SkillGump;
// The system text that tells the player a skill changed.
void ReportSkillChange(int32_t index, uint16_t value);
