// The drawing helpers of the login screens: gump art and labels drawn into a screen's
// own pixels, and the Unicode labels.
#pragma once

#include <cstdint>

#include "gump/gump.h"

// The art of a gump art id drawn opaque-pixel into frame 0 of a gump at x, y.
void DrawGumpArtInto(CGump& gump, int32_t art, int32_t x, int32_t y);
// A label: one line of 8-bit text in a bitmap font and hue into frame 0 of a gump, its top
// at y, cut at x + width with three dots; wrapped at width when wrap is set.
void DrawLabelInto(CGump& gump, int32_t x, int32_t y, int32_t width, int32_t font, int32_t hue,
                   const char* text, bool wrap = false);
// The same line for a UTF-16 text in a bitmap font (characters above 255 draw nothing).
void DrawWideLabelInto(CGump& gump, int32_t x, int32_t y, int32_t width, int32_t font, int32_t hue,
                       const char16_t* text);
class CUnicodeInputControlGump;
// A Unicode label of the login screens: a non-editable text control of width x 30 at x, y
// holding at most 30 characters of a localized string in a Unicode font and hue.
CUnicodeInputControlGump* MakeUnicodeLabel(int32_t x, int32_t y, int32_t width, uint16_t font, uint16_t hue,
                                           int32_t localizedId);
