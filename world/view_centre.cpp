#include "world/view_centre.h"

int32_t g_ViewX = 0;
int32_t g_ViewY = 0;
int32_t g_ViewZ = 0;
uint8_t g_ViewUnderground = 0;
int32_t g_UndergroundCutZ = 0;
int8_t g_LandCornerHeights[4] = {};

void InitViewCentre() {
    ResetViewCentre();
    // stand-in: the view centre starts at the first facet with no terrain loaded
}
void ResetViewCentre() {
    g_ViewX = g_ViewY = g_ViewZ = 0;
    g_ViewUnderground = 0;
    g_UndergroundCutZ = 0;
    for (int8_t& height : g_LandCornerHeights)
        height = 0;
}
const int8_t* GetLandCornerHeights(int32_t, int32_t) {
    // stand-in: the corner heights are read from the map
    return g_LandCornerHeights;
}
bool LineOfSight(const TilePoint&, const TilePoint&, uint32_t) {
    // stand-in: the line-of-sight test over terrain and statics
    return true;
}
void MoveViewCentre(int32_t dx, int32_t dy, int32_t z) {
    // stand-in: the terrain streaming wraps the view centre and loads the land around it
    g_ViewX += dx;
    g_ViewY += dy;
    g_ViewZ = z;
}
