#include "world/tile_data.h"

LandTiledata* g_LandTiledata = nullptr;
StaticTiledata* g_StaticTiledata = nullptr;

void InitTiledata() {
    LoadTiledata();
}
void LoadTiledata() {}
void FreeTiledata() {}
