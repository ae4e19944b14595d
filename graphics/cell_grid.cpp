#include "graphics/cell_grid.h"

void ClearCellGrid() {}
