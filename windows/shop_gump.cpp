#include "windows/shop_gump.h"

#include "windows/window_func.h"
#include "world/world_objects.h"

void CShopGump::ItemChanged(uint32_t) {
    // stand-in: the shop window updates the item's line
}
void CShopGump::Redraw() {
    // stand-in: the shop window rebuilds its lines
}
int32_t CShopGump::GetListedAmount(uint32_t) const {
    // stand-in: the shop window's vendor list gives the amount
    return 0;
}
int32_t CShopGump::GetChosenAmount(uint32_t) const {
    // stand-in: the shop window's shopping list gives the amount
    return 0;
}

bool IsBuyListOf(const CGump* gump, const CSceneObject* vendor) {
    return vendor && gump->IsShopGump() && gump->m_Object == vendor &&
           !static_cast<const CShopGump*>(gump)->m_IsSellList;
}

void BuyListItemChanged(CGump* list, uint32_t serial) {
    if (!list || !list->IsShopGump()) return;
    auto* shop = static_cast<CShopGump*>(list);
    shop->ItemChanged(serial);
    shop->Redraw();
}

bool ShopGumpListsSerial(const CGump* gump, uint32_t serial) {
    if (!gump || !gump->IsShopGump()) return false;
    const auto* shop = static_cast<const CShopGump*>(gump);
    return shop->GetListedAmount(serial) != 0 || shop->GetChosenAmount(serial) != 0;
}

void RedrawShopOrBillGump(CGump* gump) {
    if (!gump) return;
    if (gump->IsShopGump()) static_cast<CShopGump*>(gump)->Redraw();
    if (gump->IsBillGump()) {
        // stand-in: the bill window rebuilds its lines
    }
}
