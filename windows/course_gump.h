// The course map window of a map item: the mapped area drawn from the map art, with the
// course pins of the item.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CMapItem;

class CCourseGump : public CGump {
public:
    // At (x, y): the gump art, the map item, the mapped area's corners and the drawing's size.
    CCourseGump(int32_t x, int32_t y, int32_t artId, CMapItem* map, int32_t left, int32_t top, int32_t right,
                int32_t bottom, int32_t width, int32_t height);
    bool IsCourseGump() const override { return true; }

    int32_t m_AreaLeft = 0;
    int32_t m_AreaTop = 0;
    int32_t m_AreaRight = 0;
    int32_t m_AreaBottom = 0;
};
