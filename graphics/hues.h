// The hue table from "hues.mul".
#pragma once

#include <cstdint>
#include <string_view>

void LoadHues();

// A colour text of the settings files ("#rrggbb", a decimal 0xRRGGBB, or "-n" for
// a hue number) as a 15-bit colour.
int32_t ParseColorText(std::string_view text);
