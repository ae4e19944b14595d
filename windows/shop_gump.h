// The vendor's shop window.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CShopGump : public CGump {
public:
    bool IsShopGump() const override { return true; }
    // An item's amount changed or the item went away.
    void ItemChanged(uint32_t serial);
    void Redraw();
    // The amount of a serial in the vendor list and on the shopping list; 0 when absent.
    int32_t GetListedAmount(uint32_t serial) const;
    int32_t GetChosenAmount(uint32_t serial) const;

    uint8_t m_IsSellList = 0;
};
