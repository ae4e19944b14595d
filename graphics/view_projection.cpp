/*
 * Projects tiles to view pixels, 22 pixels per tile step on each axis.
 */
#include "graphics/view_projection.h"

#include "graphics/world_frame.h"
#include "world/cell_grid.h"

void TileToScreen(int32_t tileX, int32_t tileY, int32_t& x, int32_t& y) {
    x = (g_MapWidth + tileX - tileY) * 22 - g_ViewScrollX;
    y = (tileX + tileY) * 22 - g_ViewScrollY + 20;
}
