// The 64 x 64 cell grid of the world view.
#pragma once

#include <cstdint>

// Marks every land tile of an art id dirty.
void InvalidateLandTiles(int32_t artId);
// Relinks every object that shows the graphic (its art changed).
void RelinkObjectsByGraphic(int32_t graphic);
