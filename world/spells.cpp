#include "world/spells.h"

void BuildSpellTable() {
    // stand-in: the spell table's entries are built
}

void OpenSpellbookBySchool(int32_t) {
    // stand-in: the text command that opens a school's spellbook
}

int32_t GetSpellbookSchool(uint16_t graphic) {
    switch (graphic) {
    case 3643:
    case 3834:
        return 1;
    case 8787:
        return 2;
    case 8786:
        return 3;
    case 9100:
        return 5;
    case 9120:
        return 6;
    default:
        return 0;
    }
}
