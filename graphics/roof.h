// Roof cut-off state, and the search for the roof over the player.
#pragma once

#include <cstdint>

#include "graphics/cell_grid.h"

// The cells the roof search has visited, indexed like the cell grid.
extern uint8_t g_RoofVisited[kCellCount];

void ResetRoofState();
// Forgets the cells visited by the last search.
void ClearRoofVisited();
// Follows a roof from cell (x, y) over the neighbouring cells: a cell counts when its first
// roof piece (a world object, not a mobile, with the roof flag) lies within 6 of the height
// of the piece it was reached from. Answers the lowest height of the pieces found, or
// `lowest` when that is lower. Each cell is visited once per search.
int32_t FindRoofAbove(int32_t lowest, int32_t x, int32_t y, int32_t z);
