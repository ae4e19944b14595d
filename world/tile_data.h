// Tile data from "tiledata.mul".
#pragma once

// Allocates the land and static rows and loads them.
void InitTiledata();
void LoadTiledata();
void FreeTiledata();
