#include "gump/icon_places.h"

#include <set>
#include <utility>

namespace {
std::set<std::pair<int32_t, int32_t>> g_ClaimedPlaces;
}

void ClaimIconPlace(int32_t x, int32_t y) {
    g_ClaimedPlaces.emplace(x, y);
}

void FreeIconPlace(int32_t x, int32_t y) {
    g_ClaimedPlaces.erase({x, y});
}

bool IsIconPlaceClaimed(int32_t x, int32_t y) {
    return g_ClaimedPlaces.count({x, y}) != 0;
}
