#include "housing/housing_state.h"

#include "housing/design_cache.h"
#include "housing/house_designer.h"

void ResetHousingState() {
    delete g_HouseDesigner;
    g_HouseDesigner = nullptr;
    g_HouseDesignCache = CHouseDesignCache{};
}
