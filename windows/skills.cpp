#include "windows/skills.h"

#include <cstring>

int32_t g_SkillCount = 0;
char g_SkillNames[kSkillCount][kSkillNameSize] = {};
uint8_t g_SkillUsable[kSkillCount] = {};
uint16_t g_SkillValues[kSkillCount] = {};
uint16_t g_SkillBaseValues[kSkillCount] = {};
uint16_t g_SkillCaps[kSkillCount] = {};
uint8_t g_SkillLocks[kSkillCount] = {};
CSkillGump* g_SkillGump = nullptr;

namespace {
int32_t g_SkillGumpRequested = 0;
}

void LoadSkillNames() {
    // stand-in: the skill names are read from the skills files
}

void ClearSkillTables() {
    std::memset(g_SkillValues, 0, sizeof g_SkillValues);
    std::memset(g_SkillBaseValues, 0, sizeof g_SkillBaseValues);
    std::memset(g_SkillCaps, 0, sizeof g_SkillCaps);
    std::memset(g_SkillLocks, 0, sizeof g_SkillLocks);
}

CSkillGump::CSkillGump(int32_t x, int32_t y) {
    m_TypeName = "skill gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    // stand-in: the skills window lays out its groups, rows and lock buttons
}

CSkillGump::~CSkillGump() {
    if (g_SkillGump == this) g_SkillGump = nullptr;
}

void CSkillGump::SetSkill(int32_t index, uint16_t value, uint16_t base, uint8_t lock, uint16_t cap) {
    if (index < 0 || index >= kSkillCount) return;
    m_Rows[index] = {value, base, lock, cap};
}

void CSkillGump::Redraw(int32_t) {
    // stand-in: the skills window draws its rows again
    ++m_RedrawCount;
}

bool IsSkillGumpRequested() {
    return g_SkillGumpRequested != 0;
}

void ReportSkillChange(int32_t, uint16_t) {
    // stand-in: the skill-change system text ("Your skill in ... has increased by ...")
}
