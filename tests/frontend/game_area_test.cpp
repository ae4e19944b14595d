// The game-area gump's life: made hidden at start-up under the start screen, and dropped
// when the palette loads (with the palette's own checks).
#include <gtest/gtest.h>

#include <vector>

#include "base/files_test_environment.h"
#include "frontend/main_menu.h"
#include "frontend/startup_gumps.h"
#include "gump/back_buffer.h"
#include "gump/gump.h"
#include "gump/palette.h"
#include "support/art_fixtures.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/install_writer.h"
#include "windows/game_area.h"
#include "windows/windows_state.h"

namespace {

TEST(GameArea, ThePaletteComesFromTheInstallationOrStaysBlack) {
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

TEST(GameArea, StartupMakesAHiddenGameAreaAndTheStartScreenOnTop) {
    CreateStartupGumps();
    ASSERT_NE(g_GameAreaGump, nullptr);
    EXPECT_EQ(g_GameAreaGump->m_Visible, 0);
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_EQ(g_GumpListHead, g_MainMenuGump);
    EXPECT_NE(g_BackBuffer, nullptr);
    delete g_MainMenuGump;
    g_MainMenuGump = nullptr;
    ResetWindowsState();
    EXPECT_EQ(g_GumpListHead, nullptr);
    TearDownWorldView();
}

} // namespace
