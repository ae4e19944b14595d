#include "world/view_centre.h"

int32_t g_ViewX = 0;
int32_t g_ViewY = 0;
int32_t g_ViewZ = 0;
uint8_t g_ViewUnderground = 0;
int8_t g_LandCornerHeights[4] = {};

void InitViewCentre() {}
const int8_t* GetLandCornerHeights(int32_t, int32_t) {
    return g_LandCornerHeights;
}
bool LineOfSight(const TilePoint&, const TilePoint&, uint32_t) {
    return true;
}
