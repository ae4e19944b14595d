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
    // The entry of a listed serial, or null.
    const Entry* Find(uint32_t serial) const;
    // Every entry free.
    void Clear();

    Entry m_Entries[10];
};

extern CPartyList g_PartyList;
// The leader whose invitation is pending.
extern uint32_t g_PartyInviter;
extern uint8_t g_PartyInvitePending;
// Party members may loot the player's corpse.
extern uint8_t g_PartyLootAllowed;
extern uint8_t g_IsPartyLeader;

#include <string>
#include <vector>

#include "gump/gump.h"

// The party window; the leader's kick buttons and add-member button come and go with the
// leadership.
class CPartyGump : public CGump {
public:
    ~CPartyGump() override;
    bool IsPartyGump() const override { return true; }
    void AddKickButtons();
    void AddAddMemberButton();
    void RemoveKickButtons();
    void RemoveAddMemberButton();

    uint8_t m_HasKickButtons = 0;
    uint8_t m_HasAddMemberButton = 0;
};

// The party chat window.
class CPartyChatGump : public CGump {
public:
    ~CPartyChatGump() override;
    void AddLine(const char16_t* line);

    std::vector<std::u16string> m_Lines;
};

// The open party window and party chat window, or null.
extern CPartyGump* g_PartyGump;
extern CPartyChatGump* g_PartyChatGump;
// Open or raise the party window and the party chat window (the latter only
// while the player is in the party list).
void OpenPartyGump();
void OpenPartyChatGump();
