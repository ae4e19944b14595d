/*
 * Returns the view's globals to their starting values, partly by direct assignment and partly
 * through the reset and free functions of the modules that own them.
 */
#include "graphics/view_state.h"

#include "graphics/animated_art.h"
#include "graphics/animating_objects.h"
#include "graphics/death_fade.h"
#include "graphics/dirty_rects.h"
#include "graphics/lighting.h"
#include "graphics/roof.h"
#include "graphics/transparency_circle.h"
#include "graphics/weather.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/palette.h"
#include "gump/present.h"
#include "world/cell_grid.h"
#include "world/view_size.h"

void ResetViewState() {
    KillCursorTimer();
    g_DeathFadeFrame = 0;
    g_FullRepaintPending = 0;
    g_DirtyRectCount = 0;
    ForgetDirtyBlocks();
    g_WideDirtyRectLimit = 0;
    ForgetPointerPicks();
    DestroyBackBuffer();
    g_BackBufferWidth = g_BackBufferHeight = 0;
    SetRingOffset(0);
    g_GameAreaOffsetX = g_GameAreaOffsetY = 0;
    g_ViewScrollX = g_ViewScrollY = 0;
    g_FullScreenActive = g_FlipChain = g_Surface565 = false;
    g_ViewWidth = 640;
    g_ViewHeight = 480;
    ClearCellGrid();
    g_MapWidth = 0;
    ResetRoofState();
    ClearRoofVisited();
    // A fresh object brings back radius 64 and centre (320, 240) with matching derived fields.
    g_TransparencyCircle = CTransparencyCircle{};
    // Must precede InitWeather, which only empties the slots: particles still open would stay on
    // screen with nothing left to remove them.
    ShutdownWeather();
    InitWeather();
    FreeAnimData();
    FreeLights();
    FreeGamePalette();
}
