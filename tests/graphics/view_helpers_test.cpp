// View sizes, the projection, colour packing, the palette and its grey table, art with a
// fallback.
#include <gtest/gtest.h>

#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "frontend/main_menu.h"
#include "graphics/back_buffer.h"
#include "graphics/cell_grid.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/view_helpers.h"
#include "graphics/world_frame.h"
#include "gump/gump.h"
#include "support/art_fixtures.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/install_writer.h"
#include "windows/game_area.h"

namespace {

TEST(ViewHelpers, OnlyExactly800By600SelectsTheLargeView) {
    struct Case {
        int32_t width, height, expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{800, 600, 800, 600}, Case{800, 480, 640, 480}, Case{1024, 768, 640, 480},
                          Case{640, 480, 640, 480}}) {
        SetViewSize(c.width, c.height);
        EXPECT_EQ(GetViewWidth(), c.expectedWidth);
        EXPECT_EQ(GetViewHeight(), c.expectedHeight);
        EXPECT_EQ(GetViewHalfWidth(), c.expectedWidth / 2);
        EXPECT_GE(g_BackBufferWidth, c.expectedWidth); // the screen buffers follow
    }
    TearDownWorldView();
}

TEST(ViewHelpers, TileToScreenGivesTheCentreRowAtHeightZero) {
    g_MapWidth = 100;
    int32_t x = 0, y = 0;
    TileToScreen(0, 0, x, y);
    EXPECT_EQ(x, 100 * 22);
    EXPECT_EQ(y, 20);
    g_ViewScrollX = 50;
    g_ViewScrollY = 30;
    TileToScreen(3, 1, x, y);
    EXPECT_EQ(x, (100 + 2) * 22 - 50);
    EXPECT_EQ(y, 4 * 22 - 30 + 20);
    g_MapWidth = g_ViewScrollX = g_ViewScrollY = 0;
}

TEST(ViewHelpers, PackRgbAndTheGreyTable) {
    EXPECT_EQ(PackRgb(255, 255, 255), 0x7FFF);
    EXPECT_EQ(PackRgb(8, 16, 24), 1 << 10 | 2 << 5 | 3);
    BuildGreyTable();
    EXPECT_EQ(g_GreyTable[0], 0);
    const auto grey = [](uint16_t level) { return static_cast<uint16_t>(level << 10 | level << 5 | level); };
    EXPECT_EQ(g_GreyTable[0x7C00], grey((536 * 31 / 100) >> 3)); // pure red: 20
    EXPECT_EQ(g_GreyTable[0x7C00], grey(20));
    EXPECT_EQ(g_GreyTable[0x7FFF], grey(31));
    EXPECT_EQ(g_GreyTable[0x001F], grey((160 * 31 / 100) >> 3));
    EXPECT_EQ(g_GreyTable[0x0001], 0); // too dark for a level
}

TEST(ViewHelpers, ThePaletteComesFromTheInstallationOrStaysBlack) {
    CFilesTestEnvironment environment;
    const CTempFolder install;
    std::vector<PaletteColour> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(SyntheticPaletteColour(i));
    install.Write("palette.mul",
                  std::string_view(reinterpret_cast<const char*>(EncodePalette(colours).data()), 768));
    CFilesTestEnvironment::UseInstallation(install.Dir());
    CMapGump area;
    g_GameAreaGump = &area; // the load clears it
    LoadGamePalette();
    EXPECT_EQ(g_GameAreaGump, nullptr);
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(g_GamePalette[i].red, SyntheticPaletteColour(i).red);
        EXPECT_EQ(g_GamePalette[i].green, SyntheticPaletteColour(i).green);
        EXPECT_EQ(g_GamePalette[i].blue, SyntheticPaletteColour(i).blue);
    }
    EXPECT_EQ(g_DesktopPalette, nullptr); // the headless desktop has 32 bits

    // A short file leaves the rest black; a missing one the whole palette.
    install.Write("palette.mul", "\x10\x20\x30\x40");
    LoadGamePalette();
    EXPECT_EQ(g_GamePalette[0].blue, 0x30);
    EXPECT_EQ(g_GamePalette[1].red, 0x40);
    EXPECT_EQ(g_GamePalette[1].green, 0);
    std::filesystem::remove(install.Path() / "palette.mul");
    LoadGamePalette();
    EXPECT_EQ(g_GamePalette[0].blue, 0);
    FreeGamePalette();
}

TEST(ViewHelpers, ArtFallsBackToArtZero) {
    CFilesTestEnvironment environment;
    g_DataFileTable[kRowArtIdx].present = g_DataFileTable[kRowArt].present = true;
    const std::vector<uint8_t> zero = MakeStaticArt(2, 2, {1, 1, 1, 1});
    const std::vector<uint8_t> five = MakeStaticArt(3, 1, {2, 2, 2});
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 0, 0, zero, static_cast<int32_t>(zero.size())));
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 0x4005, 0, five, static_cast<int32_t>(five.size())));
    EXPECT_EQ(GetArtOrDefault(0x4005).size(), five.size());
    EXPECT_EQ(GetArtOrDefault(0xC005).size(), five.size()); // id & 0x7FFF
    EXPECT_EQ(GetArtOrDefault(0x4006).data(), GetArtData(0).data());
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 0x4005, 0, {}, -1)); // removed: art 0 again
    EXPECT_EQ(GetArtOrDefault(0x4005).data(), GetArtData(0).data());
}

} // namespace

namespace {

TEST(ViewHelpers, StartupMakesAHiddenGameAreaAndTheStartScreenOnTop) {
    CreateStartupGumps();
    ASSERT_NE(g_GameAreaGump, nullptr);
    EXPECT_EQ(g_GameAreaGump->m_Visible, 0);
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_EQ(g_GumpListHead, g_MainMenuGump);
    EXPECT_NE(g_BackBuffer, nullptr);
    delete g_MainMenuGump;
    delete g_GameAreaGump;
    g_MainMenuGump = nullptr;
    g_GameAreaGump = nullptr;
    EXPECT_EQ(g_GumpListHead, nullptr);
    TearDownWorldView();
}

} // namespace
