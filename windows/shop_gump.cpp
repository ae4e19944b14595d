#include "windows/shop_gump.h"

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
