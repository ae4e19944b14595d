// Drawing flat and stretched land.
#include "world/world_objects.h"

void CLandTile::Draw(const Rect&) {
    // stand-in: flat land tiles are drawn from the land art
}
void CLandTile::UpdateScreenRect() {
    // stand-in: the land diamond's rectangle on screen
}
void CStretchedLand::Draw(const Rect&) {
    // stand-in: stretched land is drawn from its texture and corner heights
}
void CStretchedLand::UpdateScreenRect() {
    // stand-in: the stretched tile's rectangle from its corner heights
}
