/*
 * Reads the game's 256 colours, copies them for an 8-bit desktop only, and makes grey levels and
 * packed pixels with the current channel shifts. The red and green shifts must be set before
 * LoadGamePalette, because BuildGreyTable stores finished pixels; after a change of shifts the
 * table has to be built again.
 */
#include "gump/palette.h"

#include <span>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "graphics/pixel/pixel_buffer.h"
#include "platform/window.h"
#include "windows/window_func.h"

CPaletteColour g_GamePalette[kPaletteColours];
bool g_DesktopIs8Bit = false;
std::unique_ptr<CDesktopPalette> g_DesktopPalette;
uint16_t g_GreyTable[kGreyTableSize];

void LoadGamePalette() {
    uint8_t bytes[kPaletteFileSize] = {};
    ReadWholeFile("palette.mul", std::span<uint8_t>(bytes));
    for (int32_t i = 0; i < kPaletteColours; ++i)
        g_GamePalette[i] = CPaletteColour{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    g_DesktopIs8Bit = platform::GetDesktopBitsPerPixel() == 8;
    if (g_DesktopIs8Bit) {
        g_DesktopPalette = std::make_unique<CDesktopPalette>();
        for (int32_t i = 0; i < kPaletteColours; ++i)
            (*g_DesktopPalette)[i] =
                CDesktopPaletteEntry{g_GamePalette[i].red, g_GamePalette[i].green, g_GamePalette[i].blue, 0};
    }
    BuildGreyTable();
    ForgetGameAreaGump();
    LoadAnimInfo();
}

void FreeGamePalette() {
    g_DesktopPalette.reset();
}

void BuildGreyTable() {
    g_GreyTable[0] = 0;
    for (int32_t value = 1; value < kGreyTableSize; ++value) {
        const int32_t r = (value >> 10) & 31, g = (value >> 5) & 31, b = value & 31;
        // The weights add up to 800, which keeps the level within 0 to 31: white gives 24800 / 100
        // = 248, and 248 >> 3 = 31.
        const int32_t level = ((536 * r + 104 * g + 160 * b) / 100) >> 3;
        g_GreyTable[value] = static_cast<uint16_t>(level << g_RedShift | level << g_GreenShift | level);
    }
}

uint16_t PackRgb(uint8_t red, uint8_t green, uint8_t blue) {
    // Each channel keeps its top five bits, so 255 becomes 31 and 7 becomes 0.
    return static_cast<uint16_t>((red / 8) << g_RedShift | (green / 8) << g_GreenShift | (blue >> 3));
}
