// Drawing flat and stretched land.
#include "world/world_objects.h"

void CLandTile::Draw(const Rect&) {}
void CLandTile::UpdateScreenRect() {}
void CStretchedLand::Draw(const Rect&) {}
void CStretchedLand::UpdateScreenRect() {}
