#include "windows/shop_gump.h"

void CShopGump::ItemChanged(uint32_t) {}
void CShopGump::Redraw() {}
