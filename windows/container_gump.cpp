#include "windows/container_gump.h"

void CContainerGump::RenderItems(const Rect&) {}
void CContainerGump::PlaceItem(CItem*) {}
