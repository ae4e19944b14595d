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

    uint8_t m_IsSellList = 0;
};
