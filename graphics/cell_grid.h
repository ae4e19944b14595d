// The 64x64 ring of cells around the view centre.
#pragma once

#include <cstdint>

void ClearCellGrid();

void InvalidateLandTiles(int32_t artId);
// Relinks every object that shows the graphic (its art changed).
void RelinkObjectsByGraphic(int32_t graphic);
