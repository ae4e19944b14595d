#include "community/party.h"

CPartyList g_PartyList;

bool CPartyList::Contains(uint32_t serial) const {
    for (const Entry& entry : m_Entries)
        if (serial != 0 && entry.serial == serial) return true;
    return false;
}
