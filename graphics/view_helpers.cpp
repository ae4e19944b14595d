#include "graphics/view_helpers.h"

void LoadGamePalette() {}
void FreeGamePalette() {}
void CreateStartupGumps() {}
