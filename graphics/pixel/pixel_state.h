// The drawing state the pixel core keeps between calls, back to what it was at program start
// in one call: the client that starts over, and the tests between their cases.
#pragma once

// No hues loaded, RGB555 packing, hue 0, the blend table the program starts with, the
// checker phase and the censored-blood colour at 0, no art target and no fonts. The tables
// built from constants (blend, sine, land rows) never change and stay.
void ResetPixelState();
