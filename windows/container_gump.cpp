#include "windows/container_gump.h"

void CContainerGump::RenderItems(const Rect&) {
    // stand-in: the container window redraws its items
}
void CContainerGump::PlaceItem(CItem*) {
    // stand-in: the container window places the new item
}
