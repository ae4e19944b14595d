#include "windows/skills.h"

void LoadSkillNames() {
    // stand-in: the skill names are read from the skills files
}
