// Where a tile appears in the game view.
#pragma once

#include <cstdint>

// The view pixel of a tile's centre row at height 0.
void TileToScreen(int32_t tileX, int32_t tileY, int32_t& x, int32_t& y);
