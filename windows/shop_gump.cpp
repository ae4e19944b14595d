#include "windows/shop_gump.h"

void CShopGump::ItemChanged(uint32_t) {}
void CShopGump::Redraw() {}
int32_t CShopGump::GetListedAmount(uint32_t) const {
    return 0;
}
int32_t CShopGump::GetChosenAmount(uint32_t) const {
    return 0;
}
