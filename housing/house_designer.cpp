#include "housing/house_designer.h"

#include "housing/housing_func.h"

CHouseDesigner* g_HouseDesigner = nullptr;

int32_t CHouseDesigner::GetCursorHeightOffset() const {
    // stand-in: the designer's cursor height from the player's floor
    return 0;
}
bool CHouseDesigner::IsPlayerInDesign() const {
    // stand-in: true while designing with the player inside the house
    return false;
}
void CHouseDesigner::GetFloorZRange(int32_t& low, int32_t& high, int32_t) const {
    // stand-in: the floor's heights from the designed house's floors
    low = high = 0;
}
bool CHouseDesigner::CanPlaceAt(int32_t, int32_t) const {
    // stand-in: the support rules of the current component at the tile
    return false;
}
void CHouseDesigner::ApplyFloorVisibility() {
    // stand-in: the designer's floors are shown or hidden as its floor buttons say
}
void CHouseDesigner::CountComponents() {
    // stand-in: the designed house's components, doors and teleporters are counted
}
void CHouseDesigner::RebuildFloorMarkers() {
    // stand-in: the floor markers of the designed house are made again
}

bool IsPlayerInHouseDesign() {
    return g_HouseDesigner && g_HouseDesigner->IsPlayerInDesign();
}

bool GetDesignToolPlacementHeight(int32_t x, int32_t y, int32_t& height) {
    if (!g_HouseDesigner) return false;
    int32_t low = 0, high = 0;
    const int32_t mode = g_HouseDesigner->m_ToolMode;
    if (mode == 0 || mode == 2 || mode == 3) {
        g_HouseDesigner->GetFloorZRange(low, high, -1);
        height = low;
        return true;
    }
    if (mode == 4) {
        if (g_HouseDesigner->CanPlaceAt(x, y)) {
            g_HouseDesigner->GetFloorZRange(low, high, 0);
            height = low;
            return true;
        }
        g_HouseDesigner->GetFloorZRange(low, high, -1);
        height = high;
        return true;
    }
    return false;
}
