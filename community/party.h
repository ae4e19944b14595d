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
