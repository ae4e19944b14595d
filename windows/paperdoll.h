// The paperdoll window.
#pragma once

#include "gump/gump.h"

class CPaperdollGump : public CGump {
public:
    bool IsPaperdollGump() const override { return true; }
    // Redraws after an equipment change.
    void Invalidate();
};
