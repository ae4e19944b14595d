// Skill names and the skills window.
#pragma once

void LoadSkillNames();
