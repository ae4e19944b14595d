#include "graphics/pixel/fonts.h"

void LoadFonts() {
    // stand-in: the bitmap fonts are read from fonts.mul
}
void FreeFonts() {
    // stand-in: the bitmap fonts are freed
}
