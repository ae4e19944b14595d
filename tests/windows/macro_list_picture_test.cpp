// A picture of the macro editor's list with three lines (a text, a chooser and the empty line
// to fill) against the committed one.
#include <gtest/gtest.h>

#include <vector>

#include "gump/control_fonts.h"
#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "windows/macro_editor.h"
#include "windows/macros.h"
#include "world/spells.h"

namespace macro_list_picture_test {
namespace {

// Packs three channels of five bits, red highest. Each must be 0 to 31, since a larger value would
// spill into its neighbour. Rgb(28, 24, 10) is 28672 + 768 + 10 = 29450.
constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

using MacroListPicture = GumpTest;

TEST_F(MacroListPicture, ThreeLines) {
    InstallControlFonts();
    BuildSpellTable();
    InstallPlainGumpArt(2445, 84, 18, Rgb(6, 9, 14));
    InstallPlainGumpArt(2446, 150, 18, Rgb(9, 12, 18));
    InstallPlainGumpArt(2435, 6, 8, Rgb(28, 24, 10));
    InstallPlainGumpArt(2437, 6, 8, Rgb(28, 24, 10));

    auto* list = new CMacroListGump(130, 220, 314, 100, 0, 10);
    CGump::Attach(list, nullptr, 0);
    list->AddRow(kMacroSay, 0, u"Hail and well met");
    list->AddRow(kMacroCastSpell, 18, nullptr);
    list->AddRow(0, 0, nullptr);

    RepaintGumps(Rect{0, 0, 640, 480}, 0);
    const std::vector<uint16_t> screen = ScreenPixels();
    // The list's rectangle with a margin of 6 on each side: 130 - 6 = 124, 220 - 6 = 214, 314 + 12
    // = 326, 100 + 12 = 112. A change to the list's place or size above needs the same change
    // here.
    constexpr int32_t kLeft = 124, kTop = 214, kWidth = 326, kHeight = 112;
    std::vector<uint16_t> crop(static_cast<size_t>(kWidth) * kHeight);
    // The screen is 640 pixels wide, so the crop's first pixel comes from index 214 * 640 + 124 =
    // 137084.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            crop[static_cast<size_t>(y) * kWidth + x] =
                screen[static_cast<size_t>(y + kTop) * 640 + x + kLeft];
    RemoveControlFonts();
    EXPECT_TRUE(MatchesCommittedPicture("macro_list", kWidth, kHeight, PixelsToRgb(crop, false)));
}

} // namespace
} // namespace macro_list_picture_test
