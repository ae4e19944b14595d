// Walks over the top-level gump list: finding, closing and shifting gumps.
#pragma once

#include <cstdint>

class CGump;
class CSceneObject;

// The bank-box gump: the container gump of the player's layer-29 container while it is open.
extern CGump* g_BackpackGump;

// The open paperdoll (for a mobile) or container gump (for an item) of the object
// among the top-level gumps, or null.
CGump* FindGumpForObject(CSceneObject* object);
// The open gump that shows the object, searching from first through the siblings
// and their children; null when none.
CGump* FindOpenGump(CSceneObject* object, int32_t a, int32_t b, CGump* first, int32_t c);
// The top-most visible gump under the screen point, other than exclude, or null.
CGump* GumpAtPoint(int32_t x, int32_t y, CGump* exclude, int32_t flag);

// Deletes every top-level gump that closes automatically.
void CloseAllGumps();
// Deletes every top-level gump except the world view, the speech line, the
// game-area edge and the pointer gump.
void CloseGameGumps();
void CloseMissileGumps();
// Moves every missile gump by the view's scroll.
void ShiftMissileGumps(int32_t dx, int32_t dy);
