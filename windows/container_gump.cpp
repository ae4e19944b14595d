#include "windows/container_gump.h"

#include "windows/window_func.h"
#include "world/world_objects.h"

void CContainerGump::RenderItems(const Rect&) {
    // stand-in: the container window redraws its items
}
void CContainerGump::PlaceItem(CItem*) {
    // stand-in: the container window places the new item
}

uint32_t CContainerGump::ItemAt(int32_t, int32_t) const {
    // stand-in: the container window finds the item drawn at the point
    return 0;
}

void RedrawContainerGumpsOf(const CItem* container, const Rect& area) {
    const auto redraw = [container, &area](CGump* gump) {
        if (gump->IsContainerGump() && gump->m_Object == container)
            static_cast<CContainerGump*>(gump)->RenderItems(area);
    };
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        redraw(gump);
        for (CGump* child = gump->m_FirstChild; child; child = child->m_Next)
            redraw(child);
    }
}

void PlaceInContainerGump(CGump* window, CItem* item) {
    if (window && window->IsContainerGump()) static_cast<CContainerGump*>(window)->PlaceItem(item);
}
