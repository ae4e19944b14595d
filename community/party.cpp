#include "community/party.h"

CPartyList g_PartyList;
uint32_t g_PartyInviter = 0;
uint8_t g_PartyInvitePending = 0;
uint8_t g_PartyLootAllowed = 0;
uint8_t g_IsPartyLeader = 0;
CGump* g_PartyChatGump = nullptr;

void OpenPartyGump() {
    // stand-in: the party window opens or is raised
}
void OpenPartyChatGump() {
    // stand-in: the party chat window opens or is raised
}

bool CPartyList::Contains(uint32_t serial) const {
    for (const Entry& entry : m_Entries)
        if (serial != 0 && entry.serial == serial) return true;
    return false;
}
