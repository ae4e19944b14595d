#include "windows/status_gump.h"

#include "gump/gump_list.h"
#include "windows/window_func.h"
#include "world/world_objects.h"

void CStatusGump::Redraw(int, int, int, int) {
    // stand-in: the status window redraws its parts
    ++m_RedrawCount;
}

void CStatusGump::RefreshStatLocks() {
    // stand-in: the three lock buttons take the art of their lock and redraw
    ++m_LockRefreshCount;
}

void CStatusGump::ClaimPartySlot() {
    // stand-in: the bar moves into its place among the party bars
    m_PartySlotClaimed = 1;
}

bool CStatusGump::Shows(const CSceneObject* object, uint32_t serial) const {
    if (object && m_Object == object) return true;
    return serial != 0 && (m_ObjectSerial == serial || m_Serial == serial);
}

void CItem::RefreshHealthBars(uint16_t type, uint8_t) {
    if (type != 1 && type != 2) return;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsStatusGump() && static_cast<CStatusGump*>(gump)->Shows(this, m_Serial))
            static_cast<CStatusGump*>(gump)->Redraw(0, 1, 0, 0);
}

void RedrawStatusGumps() {
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump->IsStatusGump()) static_cast<CStatusGump*>(gump)->Redraw(1, 1, 1, 1);
}
