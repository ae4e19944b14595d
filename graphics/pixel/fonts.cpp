#include "graphics/pixel/fonts.h"

void LoadFonts() {}
void FreeFonts() {}
