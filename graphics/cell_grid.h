// The 64x64 ring of cells around the view centre.
#pragma once

void ClearCellGrid();
