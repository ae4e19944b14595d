// The projection, colour packing and the grey table, art with a fallback (the
// palette's load is in the windows suite, as it drops the game-area gump).
#include <gtest/gtest.h>

#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "graphics/art_fallback.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/view_projection.h"
#include "graphics/view_state.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump.h"
#include "gump/palette.h"
#include "support/art_fixtures.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/install_writer.h"
#include "world/cell_grid.h"
#include "world/view_size.h"

namespace {

// Checks three independent helpers against values worked out by hand: tile projection, 15-bit
// colour packing with its grey table, and art lookup with a fallback. The projection reads the map
// width and scroll from globals, so they are set before each call. The grey table must be built
// before it is read, and the art test patches its own entries into the data files.
TEST(ViewHelpers, TileToScreenGivesTheCentreRowAtHeightZero) {
    g_MapWidth = 100;
    int32_t x = 0, y = 0;
    TileToScreen(0, 0, x, y);
    EXPECT_EQ(x, 100 * 22);
    EXPECT_EQ(y, 20);
    g_ViewScrollX = 50;
    g_ViewScrollY = 30;
    TileToScreen(3, 1, x, y);
    // Columns run with x - y and rows with x + y: tile (3, 1) gives (100 + 2) * 22 - 50 = 2194 and
    // 4 * 22 - 30 + 20 = 78.
    EXPECT_EQ(x, (100 + 2) * 22 - 50);
    EXPECT_EQ(y, 4 * 22 - 30 + 20);
    ResetViewState();
}

TEST(ViewHelpers, PackRgbAndTheGreyTable) {
    EXPECT_EQ(PackRgb(255, 255, 255), 0x7FFF);
    // Each channel drops its low three bits, so 8, 16 and 24 become 1, 2 and 3.
    EXPECT_EQ(PackRgb(8, 16, 24), 1 << 10 | 2 << 5 | 3);
    BuildGreyTable();
    EXPECT_EQ(g_GreyTable[0], 0);
    const auto grey = [](uint16_t level) { return static_cast<uint16_t>(level << 10 | level << 5 | level); };
    EXPECT_EQ(g_GreyTable[0x7C00], grey((536 * 31 / 100) >> 3)); // pure red: 20
    EXPECT_EQ(g_GreyTable[0x7C00], grey(20));
    EXPECT_EQ(g_GreyTable[0x7FFF], grey(31));
    // 160 * 31 / 100 is 49 in whole numbers, and 49 >> 3 gives level 6.
    EXPECT_EQ(g_GreyTable[0x001F], grey((160 * 31 / 100) >> 3));
    EXPECT_EQ(g_GreyTable[0x0001], 0); // too dark for a level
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
    // Comparing pointers shows that the fallback hands out art 0's own data, not merely equal
    // bytes.
    EXPECT_EQ(GetArtOrDefault(0x4006).data(), GetArtData(0).data());
    // The same id returned its own art a moment ago, so the fallback must follow the current data
    // rather than an earlier answer.
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 0x4005, 0, {}, -1)); // removed: art 0 again
    EXPECT_EQ(GetArtOrDefault(0x4005).data(), GetArtData(0).data());
}

} // namespace
