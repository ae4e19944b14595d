#include "windows/container_gump.h"

void CContainerGump::RenderItems(const CRect&) {}
void CContainerGump::PlaceItem(CItem*) {}
