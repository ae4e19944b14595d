/*
 * Ties a mobile's lifetime to the global lists and counters that refer to it. The constructor
 * enters it in the list of mobiles, and the destructor undoes each link in turn: cell, animation,
 * trade window, highlight, follow state, worn items and effects.
 */
#include "world/mobile.h"

#include <utility>

#include "base/tick.h"
#include "graphics/view_func.h"
#include "net/network_poll.h"
#include "windows/window_func.h"
#include "world/death_links.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/player.h"

CMobile::CMobile(uint32_t serial, uint16_t body, int8_t graphicOffset)
    : CContainerItem(serial, body, graphicOffset, 1) {
    g_Mobiles.PushFront(this);
    m_LastUpdate = g_TickSource ? g_TickSource() : 0;
    ++g_MobileCount;
}

CMobile::~CMobile() {
    // A sequence waiting on this mobile's action moves on only once the mobile has left the
    // list of mobiles, so that its next records cannot find it.
    CEffectSequence* waiting = std::exchange(m_EffectSequence, nullptr);
    RemoveDeathLink(0, m_Serial, 1);
    if (m_Linked) UnlinkFromCell();
    if (!g_SuppressDisconnect) RemoveAnimatingObject(this, 1);
    CancelTradeGump(m_TradeGump);
    m_TradeGump = nullptr;
    if (HighlightNode* node = FindHighlight(this)) RemoveHighlight(node);
    // The player would otherwise go on following a serial whose mobile is gone.
    if (g_Player && g_Player != this && g_Player->m_Following && g_Player->m_FollowSerial == m_Serial)
        g_Player->m_Following = 0;
    if (!m_Removed) CItem::RemoveFromWorld();
    for (CItem*& worn : m_Layers) {
        if (!worn) continue;
        CItem* item = worn;
        // The player object must outlive a mobile that holds it in a slot, so it is released here
        // instead of destroyed.
        if (item == g_Player)
            LetGoOfHeldPlayer();
        else
            item->Destroy(); // takes itself out of the slot
        worn = nullptr;
    }
    g_Mobiles.Remove(this);
    DeleteEffectsOfMobile(this);
    if (waiting) AdvanceEffectSequence(waiting);
    ForgetHoveredObject(this);
    --g_MobileCount;
}

CItem* CMobile::GetLayer(int32_t layer) const {
    if (layer < 0 || layer >= kLayerCount) return nullptr;
    return m_Layers[layer];
}

void CMobile::SetNotoriety(int32_t notoriety) {
    m_Notoriety = notoriety;
    // The new value is stored first, so the redraw this asks for sees it.
    InvalidateSceneObject(this);
}
