// Drawing flat and stretched land.
#include "world/world_objects.h"

void CLandTile::Draw(const CRect&) {}
void CLandTile::UpdateScreenRect() {}
void CStretchedLand::Draw(const CRect&) {}
void CStretchedLand::UpdateScreenRect() {}
