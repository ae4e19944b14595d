// Container windows.
#pragma once

#include "graphics/pixel/rect.h"
#include "gump/gump.h"

class CItem;

class CContainerGump : public CGump {
public:
    bool IsContainerGump() const override { return true; }
    // Redraws part of the window (container pixels).
    void RenderItems(const Rect& area);
    // Places a newly added item in the window.
    void PlaceItem(CItem* item);
    // The serial of the item drawn at a local point, or 0.
    uint32_t ItemAt(int32_t x, int32_t y) const;
};
