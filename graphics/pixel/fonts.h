// Bitmap fonts.
#pragma once

void LoadFonts();
void FreeFonts();
