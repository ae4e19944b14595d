#include "housing/house_designer.h"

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
