#include "windows/spellbook_gump.h"

void CSpellbookGump::RefreshContent() {}
int32_t CSpellbookGump::GetBookType() const {
    return 0;
}
void CSpellbookGump::TurnToLastSpell() {}
