#include "graphics/fonts.h"

void LoadFonts() {}
void FreeFonts() {}
