// The player's own mobile.
#pragma once

#include <cstdint>

class CPlayerMobile {
public:
    explicit CPlayerMobile(uint32_t serial) : m_Serial(serial) {}
    virtual ~CPlayerMobile() = default;
    uint32_t m_Serial = 0;
};
extern CPlayerMobile* g_Player;
extern uint32_t g_PlayerSerial;
