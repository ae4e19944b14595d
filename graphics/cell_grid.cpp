/*
 * Defines the map width, 0 at start, and grid calls with empty bodies.
 */
#include "graphics/cell_grid.h"

int32_t g_MapWidth = 0;

void ClearCellGrid() {}
void InvalidateLandTiles(uint16_t) {}
void RelinkObjectsByGraphic(uint16_t) {}
