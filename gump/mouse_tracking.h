// The mouse's per-tick work and where the pointer lies relative to the player.
#pragma once

#include "gump/gump_func.h"
#include <cstdint>

class CSceneObject;

// True when a point (dx, dy) pixels from the game area's centre lies inside the
// ellipse 9 dx^2 + 16 dy^2 <= 409600.
bool IsPointNearGameAreaCentre(int32_t dx, int32_t dy);
// The world x, y of the land tile under a game-area point (nearest tile centre),
// or -1, -1.
void ScreenPointToTile(int32_t x, int32_t y, int32_t& tileX, int32_t& tileY);
// The gump under a screen point, as GumpAtPoint finds it (no gump excluded), looked up again
// only when the point, the top-level windows (order, places, sizes, states), the modal box or,
// by the window layer's last frame, anything drawn in a window changed, or input came since.
CGump* HoverGumpAt(int32_t x, int32_t y, int32_t attachedBarksOnly);
// Input that may change what lies under a resting pointer before the next frame shows it.
void ForgetHoverLookup();
// Per interface step: hover help, the captured gump's drag, hover changes and mouse ticks.
void UpdateMouse();
// The gump that took a left release keeps its mouse tick for twice the double-click time,
// wherever the pointer goes, so that a lone click it waits to settle is not held back.
void NoteLeftRelease(CGump* gump);
// A single click on a world object: the name request or the item properties.
void SingleClickObject(CSceneObject* object);
