// What the world model asks of the house designer. Declarations only: the bodies are in
// housing/, so that the model never includes the designer.
#pragma once

#include <cstdint>

// A design tool is set and the player stands inside the house being designed: the player
// then walks on the designer's floors, whatever stands there.
bool IsPlayerInHouseDesign();
// While a design tool places pieces, the height they stand on at the tile; false when no
// designer is open or its tool does not place.
bool GetDesignToolPlacementHeight(int32_t x, int32_t y, int32_t& height);
// The player took a step inside the house being designed: the floor markers follow.
void FollowPlayerInHouseDesign();
