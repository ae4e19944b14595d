/*
 * Keeps g_Player, the object of the player: it is created with g_PlayerSerial when first needed,
 * put back on the ground at the view centre when something holds it, and the pointer is cleared
 * when that object is destroyed.
 */
#include "world/player.h"

#include "world/object_lists.h"
#include "world/view_centre.h"

CPlayerMobile* g_Player = nullptr;
uint32_t g_PlayerSerial = 0;
uint32_t g_CombatOpponentSerial = 0;

void EnsurePlayerObject() {
    if (!g_Player) g_Player = new CPlayerMobile(g_PlayerSerial);
}

void LetGoOfHeldPlayer() {
    if (!g_Player || !g_Player->m_Parent) return;
    g_Player->RemoveFromWorld();
    g_Player->PlaceInWorld(PackPosition(g_ViewX, g_ViewY), static_cast<int16_t>(g_ViewZ));
}

bool PlayerIsGhost() {
    return g_Player && g_Player->IsGhost();
}

CPlayerMobile::CPlayerMobile(uint32_t serial, uint16_t body, int8_t graphicOffset)
    : CMobile(serial, body, graphicOffset) {}

CPlayerMobile::~CPlayerMobile() {
    // Another object of this class may end without taking g_Player with it.
    if (g_Player == this) g_Player = nullptr;
}

void CPlayerMobile::SetNotoriety(int32_t notoriety) {
    m_Notoriety = notoriety;
    // Highlight colours of every mobile depend on the player's notoriety.
    for (CMobile* mobile = g_Mobiles.Head(); mobile; mobile = mobile->m_MobileNext)
        InvalidateSceneObject(mobile);
}
