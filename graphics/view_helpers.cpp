/*
 * Holds the view size, initially 640 x 480, and empty palette and gump functions.
 */
#include "graphics/view_helpers.h"

void LoadGamePalette() {}
void FreeGamePalette() {}
void CreateStartupGumps() {}

int32_t g_ViewWidth = 640;
int32_t g_ViewHeight = 480;
