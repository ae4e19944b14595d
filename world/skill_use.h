// Using a skill: the request to the server and the skill last used.
#pragma once

#include <cstdint>

// The skill last used by an icon or a macro, -1 for none (skill 0 is a real skill).
extern int32_t g_LastUsedSkill;

// Sends the text command 0x24 "<skill> 0"; remember makes it the last skill used.
void UseSkill(int32_t skill, bool remember);
