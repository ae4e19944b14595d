#include "windows/spellbook_gump.h"

#include "windows/icon_gump.h"
#include "windows/window_func.h"
#include "world/spells.h"
#include "world/world_objects.h"

void CSpellbookGump::RefreshContent() {
    // stand-in: the spellbook window shows its spells again
}
int32_t CSpellbookGump::GetBookType() const {
    if (!m_Object || !IsValidObject(m_Object) || !m_Object->IsDynamic()) return 0;
    return GetSpellbookSchool(static_cast<const CItem*>(m_Object.Get())->m_Graphic);
}
void CSpellbookGump::TurnToLastSpell() {
    // stand-in: the spellbook turns to the last cast spell
}

void RefreshSpellbookGump(CGump* window) {
    if (window && window->IsSpellbookGump()) static_cast<CSpellbookGump*>(window)->RefreshContent();
}

void TurnSpellbookToLastSpell(CGump* window) {
    if (window && window->IsSpellbookGump()) static_cast<CSpellbookGump*>(window)->TurnToLastSpell();
}

void RebuildCombatBookPages(CGump*) {
    // stand-in: the combat ability book window (CCombatAbilityBookGump) rebuilds its pages
}

void RefreshSpellbookWindows() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (!gump->IsSpellbookGump()) continue;
        TurnSpellbookToLastSpell(gump);
        RefreshSpellbookGump(gump);
    }
}

void RefreshSpellWindows(int32_t id) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (gump->IsSpellbookGump()) {
            RefreshSpellbookGump(gump);
        } else if (gump->IsSpelliconGump()) {
            auto* icon = static_cast<CSpelliconGump*>(gump);
            if (icon->m_Id == id) icon->RefreshArt();
        }
    }
}

void RefreshAbilityWindows() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (gump->IsCombatAbilityBookGump())
            RebuildCombatBookPages(gump);
        else if (gump->IsAbilityiconGump())
            static_cast<CAbilityiconGump*>(gump)->RefreshArt();
    }
}
