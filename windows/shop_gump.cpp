#include "windows/shop_gump.h"

#include "windows/window_func.h"
#include "world/world_objects.h"

void CShopGump::ItemChanged(uint32_t) {}
void CShopGump::Redraw() {}
int32_t CShopGump::GetListedAmount(uint32_t) const {
    return 0;
}
int32_t CShopGump::GetChosenAmount(uint32_t) const {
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
