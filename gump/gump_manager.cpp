#include "gump/gump_manager.h"

#include "graphics/animating_objects.h"
#include "graphics/back_buffer.h"
#include "graphics/present.h"
#include "graphics/world_frame.h"

void InitGumpSystem() {
    // stand-in: the gump layer's buffer and manager state are set up
}
void ShutdownGumpSystem() {
    // stand-in: every gump and the gump layer's buffer are freed
}

CGump* g_FocusGump = nullptr;
int32_t g_LastOpenGumpArtRequest = 0;
int32_t g_DesktopSaveCount = 0;
bool g_AllNamesShown = false;

CGump* OpenGumpByArt(CWorldObject*, int32_t artId, int32_t, int32_t, int32_t) {
    // stand-in: the gump factory opens or raises the window of the art id
    g_LastOpenGumpArtRequest = artId;
    return nullptr;
}

void SaveDesktop() {
    // stand-in: the desktop layout file and the macros are saved
    ++g_DesktopSaveCount;
}

void ShowAllNames(bool on) {
    // stand-in: name labels over the nearby objects
    g_AllNamesShown = on;
}

void ResetGumpDC() {
    DestroyBackBuffer();
    ResizeBackBuffer();
    // Keep the game area inside the new buffer.
    if (g_GameAreaOffsetX < 0 || g_GameAreaOffsetX >= g_BackBufferWidth) g_GameAreaOffsetX = 0;
    if (g_GameAreaOffsetY < 0 || g_GameAreaOffsetY >= g_BackBufferHeight) g_GameAreaOffsetY = 0;
}
