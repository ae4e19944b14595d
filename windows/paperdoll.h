// The paperdoll window.
#pragma once

#include "gump/gump.h"

class CMobile;

class CPaperdollGump : public CGump {
public:
    bool IsPaperdollGump() const override { return true; }
    // Redraws after an equipment change.
    void Invalidate();
    // The equipment layer drawn at a local point (side slots counted when asked), or -1.
    virtual int32_t LayerAt(int32_t x, int32_t y, int32_t sideSlots);
    // The mobile the paperdoll shows, or null.
    CMobile* GetMobile() const;

    // The free slot a held wearable would fill, drawn highlighted; -1 for none.
    int32_t m_HighlightedLayer = -1;
};
