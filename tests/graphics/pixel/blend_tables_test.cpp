// The lookup tables by their rules and the turned-art blitters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/span_routines.h"
#include "support/art_fixtures.h"

namespace {

TEST(BlendTables, Trigonometry) {
    EXPECT_EQ(g_SineTable[64], 65536);
    EXPECT_EQ(g_CosineTable[64], 0);
    EXPECT_EQ(g_CosineTable[0], 65536);
    EXPECT_EQ(g_SineTable[0], 0);
    EXPECT_EQ(g_CosineTable[128], -65536);
    EXPECT_EQ(g_SineTable[192], -65536);
    EXPECT_EQ(g_SineTable[32], 46340); // sin 45 degrees * 65536, truncated
}

// Only the low four bits of a mode count: 0x31 selects the same table as mode 1. Modes 0 to 7 run
// through the tables backwards (7 - mode), while 8 and 15 share table 6 with mode 1.
TEST(BlendTables, RenderModesSelectTheirTables) {
    struct {
        int32_t mode;
        int table;
    } cases[] = {{0, 7}, {1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}, {7, 0}, {8, 6}, {15, 6}, {0x31, 6}};
    for (const auto& c : cases) {
        // The call is also made for its side effect: it points g_BlendTable at the chosen table,
        // which the next check reads.
        EXPECT_EQ(GetRenderModeTable(c.mode), c.mode & 0xF);
        EXPECT_EQ(g_BlendTable, g_RenderModeTables[c.table]) << c.mode;
    }
    // 0x10 has a low nibble of 0, so the higher bits do not stop it from being plain.
    EXPECT_TRUE(IsPlainRenderMode(0x10));
    EXPECT_FALSE(IsPlainRenderMode(1));
    for (uint16_t v : g_RenderModeTables[7])
        ASSERT_EQ(v, 0);
    // Tables have 32 entries a row, with d as the row and s as the column. Swapping them would
    // exchange tables 0 and 1, which hold s - d and d - s, the former stopping at 0.
    auto at = [](int t, int d, int s) { return g_RenderModeTables[t][d * 32 + s]; };
    EXPECT_EQ(at(0, 3, 10), 7);
    EXPECT_EQ(at(0, 10, 3), 0);
    EXPECT_EQ(at(1, 10, 3), 7);
    // Worked out: 32 / 4 is 8 and 240 >> 5 is 7, so the entry is 15 and the cap of 31 is not
    // reached.
    EXPECT_EQ(at(2, 20, 12), std::min((20 + 12) / 4 + (20 * 12 >> 5), 31));
    EXPECT_EQ(at(3, 31, 31), 31);
    EXPECT_EQ(at(4, 5, 6), 5 + 6 + (30 >> 5));
    EXPECT_EQ(at(5, 20, 20), 31);
    EXPECT_EQ(at(6, 31, 31), 30);
}

TEST(BlendTables, GreyShadeAndRadarTables) {
    // White gives 77 / 3 = 25. The pure red entry below shows which channel counts half: 31
    // becomes 15, and 15 / 3 is 5.
    EXPECT_EQ(g_GreyLevelTable[0x7FFF], (31 + 15 + 31) / 3);
    EXPECT_EQ(g_GreyLevelTable[0x7C00], 15 / 3);
    for (int c = 0; c < 32; ++c) {
        EXPECT_EQ(g_ShadeTable[0 * 32 + c], c);
        // c / 32 is 0 for every c here, so the last shade row is black.
        EXPECT_EQ(g_ShadeTable[31 * 32 + c], c / 32);
    }
    EXPECT_EQ(g_ShadeTable[16 * 32 + 31], 15);
    // The index order is the reverse of g_ShadeTable: the row is the colour level and the column
    // the shade. Level 31 at shade 16 gives 15, already shifted to the red bits; at shade 0 it
    // stays 31, in the green bits for table 1.
    EXPECT_EQ(g_RadarShadeTables[2][31 * 32 + 16], 15 << 10);
    EXPECT_EQ(g_RadarShadeTables[1][31 * 32 + 0], 31 << 5);
}

TEST(BlendTables, LandRows) {
    EXPECT_EQ(g_LandRowStart[0], 21);
    EXPECT_EQ(g_LandRowWidth[0], 2);
    // 21 * 22 is 2 + 4 + ... + 42, the pixels of the 21 rows above it.
    EXPECT_EQ(g_LandRowOffset[21], 21 * 22);
    EXPECT_EQ(g_LandRowOffset[22], 507);
    // Row 22 takes 42 pixels, yet the next row starts 44 further on, so the lower rows leave some
    // of the stored pixels unused.
    EXPECT_EQ(g_LandRowOffset[23], 551);
    EXPECT_EQ(g_LandRowWidth[22], 42);
    EXPECT_EQ(g_LandRowWidth[43], 0);
    EXPECT_EQ(g_LandRowStart[22], 1);
    for (int r = 0; r < 44; ++r) {
        EXPECT_EQ(g_LandRowEnd[r], g_LandRowStart[r] + g_LandRowWidth[r]);
        // No row may read past the 1012 pixels of a land tile, not even row 43 with its width of
        // 0.
        EXPECT_LE(g_LandRowOffset[r] + g_LandRowWidth[r], 1012);
    }
}

TEST(BlendTables, RotatedBounds) {
    Rect rect{0, 0, 10, 6};
    GetRotatedBounds(0, rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 10);
    EXPECT_EQ(rect.bottom, 6);
    // GetRotatedBounds changes the rectangle in place, so the second case needs a fresh one.
    rect = Rect{0, 0, 10, 6};
    GetRotatedBounds(64, rect); // a quarter turn swaps the extents about the centre (5, 3)
    EXPECT_EQ(rect.right - rect.left, 6);
    EXPECT_EQ(rect.bottom - rect.top, 10);
}

// A 64 x 48 buffer such as the world view's back buffer.
class RotatedArt : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 64, kHeight = 48;
    TurnedArtTarget Target(int64_t origin = 0) { return {pixels.data(), kWidth, kHeight, origin}; }
    // There is no range check: x must be below kWidth and y below kHeight.
    uint16_t At(int x, int y) { return pixels[y * kWidth + x]; }
    // The vector is spelled out because braces with these two values would make a list of two
    // elements.
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kWidth * kHeight, 0);
};

TEST_F(RotatedArt, AngleZeroCopiesAndClipHolds) {
    std::vector<uint16_t> image(8 * 4);
    // Values from 0x100 to 0x11F are distinct and never 0, so a misplaced pixel shows up and 0 can
    // stand for "not drawn".
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint16_t>(0x100 + i);
    const auto art = MakeStaticArt(8, 4, image);
    DrawRotatedArt(Target(), art, Rect{0, 0, 8, 4}, 10, 10, 0, Rect{0, 0, 64, 48});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(10 + x, 10 + y), image[y * 8 + x]);
    // A left part clipped away: nothing drawn past clip.right either.
    std::fill(pixels.begin(), pixels.end(), uint16_t{0});
    // The art covers columns 10 to 17, and the clip leaves columns 13 and 14 of its four rows: 8
    // pixels.
    DrawRotatedArt(Target(), art, Rect{0, 0, 8, 4}, 10, 10, 0, Rect{13, 0, 15, 48});
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(At(x, y) != 0, x >= 13 && x < 15 && y >= 10 && y < 14) << x << "," << y;
}

TEST_F(RotatedArt, WritesStayInsideTheBufferWhateverTheShift) {
    std::vector<uint16_t> image(20 * 20, 0x7FFF);
    const auto art = MakeStaticArt(20, 20, image);
    LoadFixtureHues();
    // Called only to set g_BlendTable for the blended routines; the returned mode is not needed.
    GetRenderModeTable(2);
    // The target sits between two guard areas of its own size, which no drawing may touch.
    constexpr uint16_t kGuard = 0x1234;
    const size_t area = static_cast<size_t>(kWidth) * kHeight;
    // The largest shift stays below the area of 3072 pixels, so a target pixel displaced by it
    // would still land in a guard area and be noticed.
    for (int32_t shift : {-3000, -100, 0, 100, 3000}) {
        std::vector<uint16_t> memory(3 * area, kGuard);
        std::fill(memory.begin() + static_cast<std::ptrdiff_t>(area),
                  memory.begin() + static_cast<std::ptrdiff_t>(2 * area), uint16_t{0});
        const TurnedArtTarget target{memory.data() + area, kWidth, kHeight, shift};
        Rect local{0, 0, 20, 20};
        // The bounds must be made with the same angle, 40, that the drawing calls get.
        GetRotatedBounds(40, local);
        // The clip reaches far outside the buffer, so it cannot be what keeps the writes inside.
        const Rect everywhere{-1000, -1000, 1000, 1000};
        DrawRotatedArt(target, art, local, -10, 40, 40, everywhere);
        DrawRotatedArtBlended(target, art, local, 60, -5, 40, everywhere);
        DrawRotatedArtHuedBlended(target, art, local, 30, 30, 40, everywhere, 5000);
        DrawRotatedArtGreyHued(target, art, local, 50, 45, 40, everywhere, 12);
        const auto guardKept = [&](size_t from) {
            return std::all_of(memory.begin() + static_cast<std::ptrdiff_t>(from),
                               memory.begin() + static_cast<std::ptrdiff_t>(from + area),
                               [](uint16_t p) { return p == kGuard; });
        };
        EXPECT_TRUE(guardKept(0)) << "before the target, shift " << shift;
        EXPECT_TRUE(guardKept(2 * area)) << "after the target, shift " << shift;
        // Without this count a routine that drew nothing at all would pass the guard checks.
        const auto drawn = std::count_if(memory.begin() + static_cast<std::ptrdiff_t>(area),
                                         memory.begin() + static_cast<std::ptrdiff_t>(2 * area),
                                         [](uint16_t p) { return p != 0; });
        EXPECT_GT(drawn, 0) << "some of the art lands inside, shift " << shift;
    }
}

TEST_F(RotatedArt, GreyHuedUsesTheGreyLevel) {
    LoadFixtureHues();
    const auto art = MakeStaticArt(1, 1, {0x7FFF});
    // White has grey level 25, so the pixel must be entry 25 of hue 7.
    DrawRotatedArtGreyHued(Target(), art, Rect{0, 0, 1, 1}, 3, 3, 0, Rect{0, 0, 64, 48}, 7);
    EXPECT_EQ(At(3, 3), FixtureHueColour(7, (31 + 15 + 31) / 3));
}

} // namespace
