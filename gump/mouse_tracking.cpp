#include "gump/mouse_tracking.h"

#include "graphics/view_size.h"
#include "graphics/world_frame.h"
#include "gump/mouse.h"

namespace {
constexpr int64_t kNearPlayerLimit = 409600;
}

bool IsPointNearGameAreaCentre(int32_t dx, int32_t dy) {
    const int64_t x = dx;
    const int64_t y = dy;
    return 9 * x * x + 16 * y * y <= kNearPlayerLimit;
}

bool IsMouseNearPlayer() {
    int32_t x = 0;
    int32_t y = 0;
    GetMousePosition(x, y);
    return IsPointNearGameAreaCentre(x - (g_GameAreaOffsetX + GetViewWidth() / 2),
                                     y - (g_GameAreaOffsetY + GetViewHeight() / 2));
}

void ScreenPointToTile(int32_t, int32_t, int32_t& tileX, int32_t& tileY) {
    // stand-in: the point becomes the land tile under it
    tileX = -1;
    tileY = -1;
}

void UpdateMouse() {
    // stand-in: drags and hover notifications per interface step
}
void SingleClickObject(CSceneObject*) {
    // stand-in: the single click asks for the name or shows the properties
}
