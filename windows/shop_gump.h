// The vendor's shop window and its bill.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class CBillGump;

// One line of a sell list (message 0x9E).
struct ShopSellRecord {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
    uint16_t amount = 0;
    uint16_t price = 0;
    std::string name;
};

class CShopGump : public CGump {
public:
    CShopGump() = default;
    // The sell-mode window of the vendor at x, y with its records; it makes its bill.
    CShopGump(int32_t x, int32_t y, CSceneObject* vendor, std::vector<ShopSellRecord> records);
    // The bill goes with the window.
    ~CShopGump() override;
    bool IsShopGump() const override { return true; }
    // An item's amount changed or the item went away.
    void ItemChanged(uint32_t serial);
    void Redraw();
    // The amount of a serial in the vendor list and on the shopping list; 0 when absent.
    int32_t GetListedAmount(uint32_t serial) const;
    int32_t GetChosenAmount(uint32_t serial) const;

    uint8_t m_IsSellList = 0;
    int32_t m_EntryCount = 0;
    std::vector<ShopSellRecord> m_SellRecords;
    CBillGump* m_Bill = nullptr;
    int32_t m_RedrawCount = 0;
};

// The list of what the player chose to buy or sell.
class CBillGump : public CGump {
public:
    explicit CBillGump(CShopGump* shop);
    ~CBillGump() override;
    bool IsBillGump() const override { return true; }
    void Redraw();

    CShopGump* m_Shop = nullptr;
    int32_t m_RedrawCount = 0;
};
