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
