// Placing world objects in the world, in containers and on mobiles; distances and reach.
// The operations themselves are members of the world-object classes (world/world_objects.h).
#pragma once

#include <cstdint>

class CStaticObject;

// The light level of the whole world (message 0x4F).
extern uint8_t g_OverallLightLevel;
// The light the player's own light sources add, 0 to 31.
extern int32_t g_PersonalLightLevel;

// Adds to the personal light level, keeping it within 0 to 31.
void AddPersonalLight(int32_t delta);

// Absolute differences between (x, y) and the object's effective position: 0 and 0 for the
// player; a mobile's last queued step; a held item's outermost holder.
void GetDistanceToObject(CStaticObject* object, int32_t x, int32_t y, int32_t& dx, int32_t& dy);
// The reach test for containers and dragged items: within 3 of the view centre and a line
// of sight to the player.
bool IsInPlayerLineOfSight(CStaticObject* object);
// The height on which a thing placed at (x, y) stands.
int32_t GetSurfaceTopZ(int32_t x, int32_t y);

// After a tile-data patch changed light-source or animated bits: builds both lists anew.
void RebuildLightAndAnimatedLists();
