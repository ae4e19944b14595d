#include "windows/spellbook_gump.h"

void CSpellbookGump::RefreshContent() {}
