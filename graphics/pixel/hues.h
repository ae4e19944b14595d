// The hue table: 3000 colour ramps of 32 colours that replace the grey (or red)
// levels of an image, loaded from "hues.mul"; and the colour texts of the settings.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int32_t kHueCount = 3000;
inline constexpr int32_t kHueGroupSize = 8;

// One 88-byte record of "hues.mul" (44 16-bit words); colour k is used for level k.
struct CHueEntry {
    uint16_t colors[32];
    uint16_t startColor;
    uint16_t endColor;
    char name[20];
};
static_assert(sizeof(CHueEntry) == 88, "a hue entry is 44 words");

extern CHueEntry g_HueTable[kHueCount];

// The one way drawing reaches a hue's colours: the hue number keeps its low 14
// bits (the flag bits that travel with hue numbers fall away) and numbers at or
// above 3000 give hue 0. Index the result with a 5-bit level only.
inline const uint16_t* HueColors(uint32_t hue) {
    hue &= 0x3FFF;
    if (hue >= static_cast<uint32_t>(kHueCount)) hue = 0;
    return g_HueTable[hue].colors;
}

// Start-up: reads "hues.mul" through the search paths; a missing file leaves every
// colour at 1 (near black) without a message.
void LoadHues();
// Steps 2 and 4 of loading, on the file's bytes: fields the bytes do not fully
// hold are not stored (those hues keep what they held), and afterwards no colour
// is 0 or has bit 15 set.
void LoadHuesFromBytes(std::span<const uint8_t> file);
// Every field of every hue back to 0, as before the first load.
void ClearHues();

// A colour text of the settings files: "#rrggbb", a decimal 0xRRGGBB value, or a
// negative decimal number that callers take as a hue number (returned as is).
int32_t ParseColorText(std::string_view text);
