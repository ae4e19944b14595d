#include "world/player.h"

#include "world/object_lists.h"

CPlayerMobile* g_Player = nullptr;
uint32_t g_PlayerSerial = 0;
uint32_t g_CombatOpponentSerial = 0;

bool PlayerIsGhost() {
    return g_Player && g_Player->IsGhost();
}

CPlayerMobile::CPlayerMobile(uint32_t serial, uint16_t body, int8_t graphicOffset)
    : CMobile(serial, body, graphicOffset) {}

CPlayerMobile::~CPlayerMobile() {
    if (g_Player == this) g_Player = nullptr;
}

void CPlayerMobile::SetNotoriety(int32_t notoriety) {
    m_Notoriety = notoriety;
    // Highlight colours of every mobile depend on the player's notoriety.
    for (CMobile* mobile = g_Mobiles.Head(); mobile; mobile = mobile->m_MobileNext)
        InvalidateSceneObject(mobile);
}
