// The 64x64 ring of cells around the view centre.
#pragma once

#include <cstdint>

// Width in tiles of the current facet's map; the column key of every linked object.
extern int32_t g_MapWidth;

void ClearCellGrid();
// Marks dirty every linked land object of the land id.
void InvalidateLandTiles(uint16_t landId);
// Links again every linked world object (not a mobile) whose graphic plus offset is the
// graphic, so that its draw priority is computed from the tile data anew.
void RelinkObjectsByGraphic(uint16_t graphic);
