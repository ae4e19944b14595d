/*
 * Returns housing globals to their start state, deleting the designer without calling EndDesign
 * first.
 */
#include "housing/housing_state.h"

#include "housing/design_cache.h"
#include "housing/design_catalogs.h"
#include "housing/house_designer.h"

void ResetHousingState() {
    delete g_HouseDesigner;
    g_HouseDesigner = nullptr;
    g_HouseDesignCache = CHouseDesignCache{};
    g_DesignCatalogs.Clear();
}
