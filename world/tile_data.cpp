#include "world/tile_data.h"

void InitTiledata() { LoadTiledata(); }
void LoadTiledata() {}
void FreeTiledata() {}
