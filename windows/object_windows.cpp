// What the windows do when world objects change: the windows that show an object close or
// forget it, containers and buy lists show new contents, property lists and spells refresh
// the windows that show them (declared in windows/window_func.h).
#include "community/mahjong.h"
#include "community/party.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "net/message_builders.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/world_objects.h"

namespace {

constexpr uint8_t kBulletinRequestMessage = 4;

} // namespace

CGump* GetOpenWindowOf(const CContainerItem* container) {
    return IsValidObject(container->m_OpenGump) ? container->m_OpenGump : nullptr;
}

void CloseMapWindowOf(CMapItem* map) {
    if (IsValidObject(map->m_MapGump)) delete map->m_MapGump;
    map->m_MapGump = nullptr;
}

void CloseContainerWindowOf(CContainerItem* container) {
    // The backpack's window takes its container with it when it closes: the container is let
    // go of first.
    CGump* window = container->m_OpenGump;
    container->m_OpenGump = nullptr;
    if (window && IsValidObject(window)) delete window;
}

// Closes every top-level gump that shows the object; a deletion starts the walk again
// from the front, as it may take other gumps of the list with it.
void CloseTopLevelWindowsOf(const CSceneObject* object) {
    for (bool restart = true; restart;) {
        restart = false;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->m_Object == object) {
                delete gump;
                restart = true;
                break;
            }
    }
}

void CloseContainerWindowsOutOfReach() {
    // Only top-level windows: a trade's panes are parts of the trade window, which stays with
    // its offers however far the player walks from its boxes. The trade goes on at the server,
    // which ends it in its own time; closing a pane would empty an offer the server still trades.
    const auto outOfReach = [](CGump* gump) {
        if (!gump->IsContainerGump()) return false;
        CSceneObject* object = gump->m_Object.Live();
        if (!object || !object->IsWorldObject() || !object->IsDynamic()) return false;
        auto* container = static_cast<CItem*>(object);
        return container->IsContainer() && !container->IsMobile() && !IsInPlayerLineOfSight(container);
    };
    // A closing container window forgets what its container holds, which closes the windows of
    // the containers inside it, and a trade box among it ends its trade: CloseTopLevel's walk
    // goes on from the window that a closing one's end leaves next, never from one that went.
    CloseTopLevel(outOfReach);
}

CGump* FindBuyListShowing(const CSceneObject* vendor) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (IsBuyListOf(gump, vendor)) return gump;
    return nullptr;
}

void BuyListsItemChanged(const CSceneObject* vendor, uint32_t serial) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (IsBuyListOf(gump, vendor)) BuyListItemChanged(gump, serial);
}

void ShowNewContent(CGump* window, const CItem* container, CItem* item) {
    if (window && window->IsSpellbookGump()) {
        RefreshSpellbookGump(window);
    } else if (window && window->IsContainerGump()) {
        PlaceInContainerGump(window, item);
    } else if (window && window->IsBulletinboardGump()) {
        uint8_t message[12];
        SendBulletinRequest(message, kBulletinRequestMessage, container->GetSerial(), item->GetSerial());
        SendBuiltMessage(message);
    }
}

void CloseMahjongBoardOf(uint32_t serial) {
    // The window goes with its model: the server hears that the player left.
    if (CMahjongBoard* board = GetMahjongBoard();
        board && board->GetSerial() == serial && g_MahjongBoardGump) {
        delete g_MahjongBoardGump;
        g_MahjongBoardGump = nullptr;
    }
}

void ReleaseAttachedWindows(CItem* item) {
    // A paperdoll never outlives its mobile, nor a sign its object. A sign is found here rather
    // than through a window slot: it would otherwise take a slot a status bar or a shop needs,
    // or find both taken and stay over a deleted object. The window's object is compared by
    // identity: a pooled item handed out again at the address of one a window still showed is
    // another object, whose going must not close that window.
    CloseTopLevel([item](CGump* gump) {
        return gump->m_Object.Live() == item &&
               (gump->IsSignGump() || (item->IsMobile() && gump->IsPaperdollGump()));
    });
    // A party member's or the player's status bar stays open, and keeps its slot. The rest goes,
    // whichever slot the bar holds: a shop, a trade or an amount picker left behind would offer
    // what the server no longer knows.
    const auto keeps = [item](CGump* gump) {
        return gump->IsStatusGump() && (g_PartyList.Contains(item->GetSerial()) ||
                                        (g_Player && g_Player->GetSerial() == item->GetSerial()));
    };
    for (CObjectHandle<CGump>* slot : {&item->m_AttachedGump, &item->m_AttachedGump2}) {
        if (!IsValidObject(*slot)) {
            *slot = nullptr;
            continue;
        }
        CGump* gump = *slot;
        if (keeps(gump)) continue;
        *slot = nullptr;
        if (gump->IsBblineGump() && IsValidObject(gump->m_Parent) && gump->m_Parent->IsBulletinboardGump())
            RemoveBulletinMessageLine(gump->m_Parent, gump);
        else if (gump->IsTradeGump()) // it must not destroy its container a second time
            static_cast<CTradeGump*>(gump)->ContainerGone(item->GetSerial());
        else
            delete gump;
    }
    // A trade whose box this is ends also when both slots held other windows as it opened.
    EndTradesOfBox(item);
    if (IsValidObject(item->m_AmountPicker)) delete item->m_AmountPicker;
    item->m_AmountPicker = nullptr;
}

bool RaiseOpenWindowOf(CSceneObject* object) {
    CGump* open = FindOpenGump(object, 0, 0, g_GumpListHead, 0);
    if (!open) return false;
    open->BringToFront(0);
    return true;
}

bool IsListedInOpenShop(uint32_t serial) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsShopGump() && ShopGumpListsSerial(gump, serial)) return true;
    return false;
}

void RefreshWindowsForProperties(uint32_t serial) {
    if (serial == GetItemPropsSerial()) RefreshItemPropsWindow(1);
    for (CGump* gump = g_GumpListHead; gump;) {
        CGump* next = gump->m_Next;
        if (gump->IsShopGump() || gump->IsBillGump()) RedrawShopOrBillGump(gump);
        gump = next;
    }
    // A seated player's name or looks may have changed on the plates.
    if (CMahjongBoard* board = GetMahjongBoard()) {
        const CMahjongPlayer* player = board->FindPlayer(serial);
        if (player && player->IsSeated()) board->RedrawGump();
    }
}
