// Status windows and bars.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CStatusGump : public CGump {
public:
    bool IsStatusGump() const override { return true; }
    void Redraw(int name, int hits, int mana, int stamina);

    uint32_t m_Serial = 0;
};
