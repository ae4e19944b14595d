/*
 * Returns the hues, pixel packing, span-routine globals, art target and fonts to their starting
 * values, by plain assignments and by calls to the owning modules' reset functions.
 */
#include "graphics/pixel/pixel_state.h"

#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"

void ResetPixelState() {
    ClearHues();
    ApplyUse565Setting("off");
    g_DrawHue = 0;
    g_BlendTable = g_RenderModeTables[7];
    g_CheckerPhase = 0;
    g_ConfigCensoredBloodColor = 0;
    SetArtTarget(nullptr, 0, 0, 0);
    FreeFonts();
    ResetUnicodeFonts();
}
