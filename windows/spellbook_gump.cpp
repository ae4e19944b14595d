#include "windows/spellbook_gump.h"

#include "windows/window_func.h"

void CSpellbookGump::RefreshContent() {}
int32_t CSpellbookGump::GetBookType() const {
    return 0;
}
void CSpellbookGump::TurnToLastSpell() {}

void RefreshSpellbookGump(CGump* window) {
    if (window && window->IsSpellbookGump()) static_cast<CSpellbookGump*>(window)->RefreshContent();
}
