#include "gump/gump_manager.h"

#include "app/present.h"
#include "graphics/animating_objects.h"
#include "graphics/back_buffer.h"
#include "graphics/world_frame.h"

void InitGumpSystem() {}
void ShutdownGumpSystem() {}

CGump* g_FocusGump = nullptr;
int32_t g_LastOpenGumpArtRequest = 0;
int32_t g_DesktopSaveCount = 0;
bool g_AllNamesShown = false;

CGump* OpenGumpByArt(CWorldObject*, int32_t artId, int32_t, int32_t, int32_t) {
    g_LastOpenGumpArtRequest = artId;
    return nullptr;
}

void SaveDesktop() { ++g_DesktopSaveCount; }

void ShowAllNames(bool on) { g_AllNamesShown = on; }

void ResetGumpDC() {
    DestroyBackBuffer();
    ResizeBackBuffer();
    // Keep the game area inside the new buffer.
    if (g_GameAreaOffsetX < 0 || g_GameAreaOffsetX >= g_BackBufferWidth) g_GameAreaOffsetX = 0;
    if (g_GameAreaOffsetY < 0 || g_GameAreaOffsetY >= g_BackBufferHeight) g_GameAreaOffsetY = 0;
}

// Least bodies until the gump layer lands: no gumps to draw, so the frame only steps the
// animations and is presented.
void RepaintGumps(const Rect&, int32_t present) {
    StepAnimations();
    if (present) PresentFrame();
}

CGump* GumpAtPoint(int32_t, int32_t, CGump*, int32_t) { return nullptr; }

void ScreenPointToTile(int32_t, int32_t, int32_t& tileX, int32_t& tileY) { tileX = tileY = -1; }
