#include "world/spells.h"

void BuildSpellTable() {
    // stand-in: the spell table's entries are built
}

void OpenSpellbookBySchool(int32_t) {
    // stand-in: the text command that opens a school's spellbook
}
