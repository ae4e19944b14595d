#include "windows/shop_gump.h"

#include <utility>

#include "windows/window_func.h"
#include "world/world_objects.h"

CShopGump::CShopGump(int32_t x, int32_t y, CSceneObject* vendor, std::vector<ShopSellRecord> records)
    : m_IsSellList(1), m_EntryCount(static_cast<int32_t>(records.size())), m_SellRecords(std::move(records)) {
    m_TypeName = "shop gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_Object = vendor;
    // stand-in: the shop window lays out its lines and scroll bar
    m_Bill = new CBillGump(this);
    CGump::Attach(m_Bill, nullptr, 0);
}

CShopGump::~CShopGump() {
    if (CBillGump* bill = m_Bill) {
        m_Bill = nullptr;
        bill->m_Shop = nullptr;
        delete bill;
    }
}

CBillGump::CBillGump(CShopGump* shop) : m_Shop(shop) {
    m_TypeName = "bill gump";
    if (shop) m_Object = shop->m_Object;
    // stand-in: the bill window lays out its lines and buttons
}

CBillGump::~CBillGump() {
    if (m_Shop && m_Shop->m_Bill == this) m_Shop->m_Bill = nullptr;
}

void CBillGump::Redraw() {
    // stand-in: the bill window rebuilds its lines
    ++m_RedrawCount;
}

void CShopGump::ItemChanged(uint32_t) {
    // stand-in: the shop window updates the item's line
}
void CShopGump::Redraw() {
    // stand-in: the shop window rebuilds its lines
    ++m_RedrawCount;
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
    if (gump->IsBillGump()) static_cast<CBillGump*>(gump)->Redraw();
}
