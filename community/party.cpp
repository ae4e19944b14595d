#include "community/party.h"

CPartyList g_PartyList;
uint32_t g_PartyInviter = 0;
uint8_t g_PartyInvitePending = 0;
uint8_t g_PartyLootAllowed = 0;
uint8_t g_IsPartyLeader = 0;
CPartyGump* g_PartyGump = nullptr;
CPartyChatGump* g_PartyChatGump = nullptr;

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

const CPartyList::Entry* CPartyList::Find(uint32_t serial) const {
    for (const Entry& entry : m_Entries)
        if (serial != 0 && entry.serial == serial) return &entry;
    return nullptr;
}

void CPartyList::Clear() {
    for (Entry& entry : m_Entries)
        entry = Entry{};
}

CPartyGump::~CPartyGump() {
    if (g_PartyGump == this) g_PartyGump = nullptr;
}

void CPartyGump::AddKickButtons() {
    // stand-in: the ten kick buttons are made beside the member rows
    m_HasKickButtons = 1;
}

void CPartyGump::AddAddMemberButton() {
    // stand-in: the add-member button is made
    m_HasAddMemberButton = 1;
}

void CPartyGump::RemoveKickButtons() {
    m_HasKickButtons = 0;
}

void CPartyGump::RemoveAddMemberButton() {
    m_HasAddMemberButton = 0;
}

CPartyChatGump::~CPartyChatGump() {
    if (g_PartyChatGump == this) g_PartyChatGump = nullptr;
}

void CPartyChatGump::AddLine(const char16_t* line) {
    // stand-in: the chat window's text pane shows the line
    m_Lines.emplace_back(line ? line : u"");
}
