/*
 * Hands out screen positions for icons by scanning a fixed grid against one global list of
 * positions in use. A position stays taken until it is given back or the list is reset, so a
 * caller must return the same x and y it received.
 */
#include "gump/icon_places.h"

#include <algorithm>

std::vector<MinimizedPlace> g_MinimizedPlaces;

namespace {

constexpr int32_t kGridStart = 16;
constexpr int32_t kColumnStep = 96;
constexpr int32_t kRowStep = 64;
constexpr int32_t kRightMargin = 112;
constexpr int32_t kBottomMargin = 80;

} // namespace

bool FindFreeMinimizedPlace(int32_t screenWidth, int32_t screenHeight, int32_t& x, int32_t& y) {
    // On a 640 x 480 screen columns run from 16 to 496, below 528, and rows from 16 to 336, below
    // 400: 36 places.
    if (screenWidth - kRightMargin <= kGridStart) return false;
    // Only free grid places are appended, so the list never holds more entries than the grid.
    for (int32_t column = kGridStart; column < screenWidth - kRightMargin; column += kColumnStep)
        for (int32_t row = kGridStart; row < screenHeight - kBottomMargin; row += kRowStep) {
            if (IsMinimizedPlaceTaken(column, row)) continue;
            g_MinimizedPlaces.push_back({column, row});
            x = column;
            y = row;
            return true;
        }
    return false;
}

void FreeMinimizedPlace(int32_t x, int32_t y) {
    const auto found =
        std::find_if(g_MinimizedPlaces.begin(), g_MinimizedPlaces.end(),
                     [&](const MinimizedPlace& place) { return place.x == x && place.y == y; });
    if (found != g_MinimizedPlaces.end()) g_MinimizedPlaces.erase(found);
}

bool IsMinimizedPlaceTaken(int32_t x, int32_t y) {
    return std::any_of(g_MinimizedPlaces.begin(), g_MinimizedPlaces.end(),
                       [&](const MinimizedPlace& place) { return place.x == x && place.y == y; });
}

void ResetMinimizedPlaces() {
    g_MinimizedPlaces.clear();
}
