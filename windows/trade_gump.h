// The trade window.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CTradeGump : public CGump {
public:
    bool IsTradeGump() const override { return true; }

    // The serial of the trade's container.
    uint32_t m_ContainerSerial = 0;
    // The player's own pane: the only one that takes drops and gives items.
    CGump* m_OwnPane = nullptr;
};
