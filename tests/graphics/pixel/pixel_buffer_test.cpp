// Rectangle and line primitives, the 565 conversion and the "use565" setting.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphics/pixel/pixel_buffer.h"

namespace {

// Checks the line, fill and copy primitives by the set of positions they paint, and the 565
// conversion by its values. This helper collects the coordinates of the non-zero pixels, so the
// tests draw in non-zero colours on fresh buffers; a position painted twice counts once. The 565
// setting is global, and its test ends with it switched off.
std::set<std::pair<int, int>> Painted(const CPixelBuffer& buffer) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < buffer.Height(); ++y)
        for (int x = 0; x < buffer.Width(); ++x)
            if (buffer.At(x, y)) out.insert({x, y});
    return out;
}

TEST(PixelBuffer, LinesFollowTheFixedPointWalk) {
    CPixelBuffer buffer(8, 8);
    // The line steps along x and adds half a row each time: y runs 0, 0.5, 1, 1.5, 2 and the
    // fraction is dropped.
    DrawSurfaceLine(0, 0, 4, 2, 0x7FFF, buffer);
    EXPECT_EQ(Painted(buffer), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));

    CPixelBuffer steep(8, 8);
    DrawSurfaceLine(4, 6, 2, 0, 1, steep); // steps y downward, x carried toward x2
    // Rows 0 to 6 get one pixel each, both ends included.
    EXPECT_EQ(Painted(steep).size(), 7u);
    EXPECT_TRUE(Painted(steep).count({4, 6}));
    EXPECT_TRUE(Painted(steep).count({2, 0}));

    CPixelBuffer runs(8, 8);
    DrawSurfaceLine(5, 1, 2, 1, 1, runs); // horizontal, either direction
    DrawSurfaceLine(0, 7, 0, 5, 1, runs); // vertical
    // Columns 2 to 5 give four pixels and rows 5 to 7 three.
    EXPECT_EQ(Painted(runs).size(), 7u);
}

// A stray access shows up here only under a memory checker such as ASan. The last check makes sure
// that the part of the lines inside the buffer is still drawn.
TEST(PixelBuffer, LinesOutsideTheBufferWriteNothingOutside) {
    CPixelBuffer buffer(4, 4);
    DrawSurfaceLine(-10, -3, 20, 9, 1, buffer);
    DrawTranslucentLine(-5, 2, 50, 2, buffer);
    CPixelBuffer source(2, 2);
    CopySurfaceLine(0, 0, 3, 3, buffer, source); // the source is smaller: nothing read past it
    EXPECT_FALSE(Painted(buffer).empty());
}

TEST(PixelBuffer, FillWritesPairsFromAnEvenColumn) {
    CPixelBuffer buffer(12, 4);
    // Column 3 is rounded down to 2, and (10 - 3 + 1) / 2 = 4 pairs then fill columns 2 to 9, so
    // column 10 stays empty.
    FillSurfaceRect(3, 1, 10, 2, 0x1234, buffer);
    std::set<std::pair<int, int>> expected;
    for (int y = 1; y <= 2; ++y)
        for (int x = 2; x <= 9; ++x)
            expected.insert({x, y});
    EXPECT_EQ(Painted(buffer), expected);

    CPixelBuffer odd(12, 1);
    FillSurfaceRect(4, 0, 6, 0, 1, odd); // (6 - 4 + 1) / 2 = 1 pair: column 6 unfilled
    EXPECT_EQ(Painted(odd), (std::set<std::pair<int, int>>{{4, 0}, {5, 0}}));

    // All five columns are filled because the pairs are counted before the cut: (9 + 3 + 1) / 2 =
    // 6. Cutting to 0 to 4 first would give 2 pairs and leave column 4 empty.
    CPixelBuffer edge(5, 2);
    FillSurfaceRect(-3, -1, 9, 5, 1, edge); // cut to the buffer
    EXPECT_EQ(Painted(edge).size(), 10u);
}

TEST(PixelBuffer, TranslucentLineIsHalfWhite) {
    CPixelBuffer buffer(3, 1);
    buffer.At(0, 0) = 0x0000;
    buffer.At(1, 0) = 0x7FFF;
    buffer.At(2, 0) = 0x7C00;
    DrawTranslucentLine(0, 0, 2, 0, buffer);
    EXPECT_EQ(buffer.At(0, 0), 0x3DEF);
    // The low bit of each channel is masked off before halving so that it cannot slip into the
    // channel below. Full white therefore gives 15 + 15 = 30 in each channel, not 31.
    EXPECT_EQ(buffer.At(1, 0), 0x3DEF + 0x3DEF);
    EXPECT_EQ(buffer.At(2, 0), 0x3C00 + 0x3DEF);
}

TEST(PixelBuffer, CopyLineTakesTheSourcePixels) {
    CPixelBuffer source(4, 4), destination(4, 4);
    for (int i = 0; i < 16; ++i)
        source.Pixels()[i] = static_cast<uint16_t>(100 + i);
    CopySurfaceLine(0, 0, 3, 3, destination, source);
    // Position (i, i) in a buffer 4 wide is index 4 * i + i, hence the step of 5.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(destination.At(i, i), 100 + 5 * i);
}

TEST(PixelBuffer, Convert565AndTheSetting) {
    // Red and green move up one bit and green's new lowest bit, bit 5, stays 0, which is why white
    // becomes 0xFFDF and not 0xFFFF.
    EXPECT_EQ(ConvertTo565(0x7FFF), 0xFFDF);
    EXPECT_EQ(ConvertTo565(0x001F), 0x001F);
    EXPECT_EQ(ConvertTo565(0x8000 | 0x7C00), 0xF800); // bit 15 falls out
    for (const char* on : {"on", "ON", "yes", "Yes"}) {
        ApplyUse565Setting(on);
        EXPECT_TRUE(g_Use565) << on;
    }
    // "1" does not switch the setting on. The blend mask and red shift must be back at their 555
    // values as well, since the calls above had switched to 565.
    ApplyUse565Setting("1");
    EXPECT_FALSE(g_Use565);
    EXPECT_EQ(g_BlendMask, 0x7BDE);
    EXPECT_EQ(g_RedShift, 10);
}

} // namespace
