#include "gump/gump_manager.h"

#include "graphics/present.h"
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


