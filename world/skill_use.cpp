/*
 * The second number sent is always 0; only remembered uses change g_LastUsedSkill.
 */
#include "world/skill_use.h"

#include <cstdio>

#include "world/game_state.h"

int32_t g_LastUsedSkill = -1;

void UseSkill(int32_t skill, bool remember) {
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", skill, 0);
    SendTextCommandNow(text, 0x24);
    if (remember) g_LastUsedSkill = skill;
}
