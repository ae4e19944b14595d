// The party list.
#pragma once

#include <cstdint>

class CPartyList {
public:
    struct Entry {
        uint32_t serial = 0;
        char name[32] = {};
    };
    // Whether a serial is among the ten entries.
    bool Contains(uint32_t serial) const;

    Entry m_Entries[10];
};

extern CPartyList g_PartyList;
// The leader whose invitation is pending.
extern uint32_t g_PartyInviter;
extern uint8_t g_PartyInvitePending;
// Party members may loot the player's corpse.
extern uint8_t g_PartyLootAllowed;
extern uint8_t g_IsPartyLeader;

class CGump;
// The open party chat window, or null.
extern CGump* g_PartyChatGump;
// Open or raise the party window and the party chat window (the latter only
// while the player is in the party list).
void OpenPartyGump();
void OpenPartyChatGump();
