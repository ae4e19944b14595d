#include "windows/course_gump.h"

#include <algorithm>

#include "world/world_objects.h"

CCourseGump::CCourseGump(int32_t x, int32_t y, int32_t artId, CMapItem* map, int32_t left, int32_t top,
                         int32_t right, int32_t bottom, int32_t width, int32_t height) {
    m_TypeName = "course gump";
    m_X = x;
    m_Y = y;
    m_ArtId = artId;
    m_Object = map;
    m_AreaLeft = left;
    m_AreaTop = top;
    m_AreaRight = right;
    m_AreaBottom = bottom;
    // stand-in: the course map draws the mapped area and its pins
    CreateSurface(std::clamp(width, 0, 2048), std::clamp(height, 0, 2048));
    if (map) map->m_MapGump = this;
}
