#include "graphics/cell_grid.h"

void ClearCellGrid() {}

void InvalidateLandTiles(int32_t) {}
void RelinkObjectsByGraphic(int32_t) {}
