// The game palette from "palette.mul", the desktop palette of an 8-bit desktop, the grey
// table of the grey drawing routines, and colour packing in the current pixel format.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

inline constexpr int32_t kPaletteColours = 256;
inline constexpr size_t kPaletteFileSize = 768;
inline constexpr int32_t kGreyTableSize = 32768;

struct CPaletteColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
// All black while "palette.mul" is missing.
extern CPaletteColour g_GamePalette[kPaletteColours];

struct CDesktopPaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};
using CDesktopPalette = std::array<CDesktopPaletteEntry, kPaletteColours>;
// The desktop has 8 bits per pixel.
extern bool g_DesktopIs8Bit;
// Made from the game palette on an 8-bit desktop, else none.
extern std::unique_ptr<CDesktopPalette> g_DesktopPalette;

// Per 15-bit pixel value: its grey level in all three channels (0 for 0).
extern uint16_t g_GreyTable[kGreyTableSize];

// Start-up: the palette, the desktop palette on an 8-bit desktop, the grey table, no game
// area gump yet, then "animinfo.mul".
void LoadGamePalette();
// Exit handler: deletes the desktop palette.
void FreeGamePalette();
// Fills g_GreyTable with the current red and green shifts.
void BuildGreyTable();
// 8-bit channels to a pixel in the current format.
uint16_t PackRgb(uint8_t red, uint8_t green, uint8_t blue);
