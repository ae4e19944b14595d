#include "housing/house_designer.h"

CHouseDesigner* g_HouseDesigner = nullptr;

int32_t CHouseDesigner::GetCursorHeightOffset() const {
    return 0;
}
bool CHouseDesigner::IsPlayerInDesign() const {
    return false;
}
