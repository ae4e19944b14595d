// Roof cut-off and hidden objects: the heights above which the floors and roofs over the
// player are hidden, the search for the roof over the player, and the trees that turn
// see-through in front of the player. The objects' IsHidden rules live in roof.cpp.
#pragma once

#include <cstdint>

#include "world/cell_grid.h"

// The height meaning "nothing cut".
inline constexpr int32_t kNoRoof = 127;

// The lowest roof found above the player, or kNoRoof.
extern int32_t g_RoofZ;
// Objects at or above this height are hidden; kNoRoof when nothing is cut.
extern int32_t g_RoofCutZ;
// Set while UpdateRoofCutoff re-evaluates foliage; foliage answers its cached state otherwise.
extern int32_t g_RecheckFoliage;

// The cells the roof search has visited, indexed like the cell grid.
extern uint8_t g_RoofVisited[kCellCount];

// Start-up: the underground flag is cleared.
void ResetRoofState();
// Recomputes g_RoofZ and g_RoofCutZ around the player and the foliage in front of it; a
// change of either height repaints the whole view. Called after every move of the player.
void UpdateRoofCutoff();
// Forgets the cells visited by the last search.
void ClearRoofVisited();
// Follows a roof from cell (x, y) over the neighbouring cells: a cell counts when its first
// roof piece (a world object, not a mobile, with the roof flag) lies within 6 of the height
// of the piece it was reached from. Answers the lowest height of the pieces found, or
// `lowest` when that is lower. Each cell is visited once per search.
int32_t FindRoofAbove(int32_t lowest, int32_t x, int32_t y, int32_t z);
// The tree a static graphic is a piece of (its first graphic), or -1 for none.
int32_t GetTreeRangeStart(int32_t graphic);
