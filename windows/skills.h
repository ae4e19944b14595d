// The skill name table, read from the skills data files, and the skills window.
#pragma once

#include <cstdint>

inline constexpr int32_t kMaxSkills = 54;
inline constexpr int32_t kSkillNameSize = 80;

// Skills read, at most 54; slot n names skill n (at most 79 characters, zero-ended).
extern int32_t g_SkillCount;
extern char g_SkillNames[kMaxSkills][kSkillNameSize];
// Bit 0: the skill has a use button.
extern uint8_t g_SkillUsable[kMaxSkills];
// Skill numbers in ascending byte order of their names.
extern uint8_t g_SkillOrder[kMaxSkills];

// Fills the table from entries 0 to 53 of the skills files; entries without data leave no
// slot.
void LoadSkillNames();
// True for a skill number below g_SkillCount whose use bit is set.
bool IsSkillUsable(int32_t skill);
