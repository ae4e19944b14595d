// Gump-art composition: tiling, nine-piece frames with their decorations, three-piece bars and
// the highlight bar.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/base_state.h"
#include "base/crt_random.h"
#include "base/data_files.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/pixel_state.h"
#include "support/art_fixtures.h"

namespace {

// Checks gump-art drawing pixel by pixel on small in-memory buffers. Each test installs solid
// pieces as data patches, draws into a CPixelBuffer and tells from the colour found which piece
// covered a position, 0 being a pixel nothing was drawn on. Piece ids count up from the first id
// of a frame or bar, so a piece is made missing by not installing it. The fixture resets the
// global state around each test, and the decoration tests seed the C random generator before
// drawing so that their placements repeat.
constexpr uint32_t kFrame = 100;

class GumpArtComposition : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBaseState();
        ResetPixelState();
        // No data files are opened here, so the index and art rows are marked present by hand.
        // This follows the resets so that neither of them can undo it.
        for (int row : {kRowGumpIdx, kRowGumpArt})
            g_DataFileTable[row].present = true;
    }
    // The file table and the pixel state are global to the test program, hence a reset after each
    // test as well as before it.
    void TearDown() override {
        ResetPixelState();
        ResetBaseState();
    }

    // Writes one solid piece as a patch. The size travels in one word with the width in the high
    // half, so 4 x 4 becomes 0x00040004. ASSERT_TRUE returns from this helper only: after a failed
    // patch the calling test still goes on, with the failure recorded.
    static void Install(uint32_t id, int32_t width, int32_t height, uint16_t colour) {
        const std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, colour);
        const CGumpArtFixture art = MakeGumpArt(width, height, pixels);
        ASSERT_TRUE(WriteDataPatch(kRowGumpIdx, kRowGumpArt, static_cast<int32_t>(id), (width << 16) | height,
                                   art.bytes, static_cast<int32_t>(art.bytes.size())));
    }
    // Pieces a to a + 8, each 4 x 4 in its own colour n + 1.
    static void InstallFrame(uint32_t a) {
        // Colours start at 1 because 0 has to stay free to mean "not drawn".
        for (uint32_t n = 0; n < 9; ++n)
            Install(a + n, 4, 4, static_cast<uint16_t>(n + 1));
    }
};

// With 4 x 4 pieces the middle is 14 - 8 = 6 wide and 11 - 8 = 3 high. Neither is a multiple of 4,
// so the edge and centre tiles have to be cut where the far corners begin.
TEST_F(GumpArtComposition, NinePieceFrameFillsTheBuffer) {
    InstallFrame(kFrame);
    CPixelBuffer buffer(14, 11);
    DrawNinePieceFrame(kFrame, buffer, true);
    // Gives the colour expected at a position. For (5, 8) the column is 1 and the row 2, so 2 * 3
    // + 1 + 1 = 8, the colour InstallFrame gave to piece kFrame + 7.
    auto piece = [&](int32_t x, int32_t y) -> int32_t {
        const bool left = x < 4, right = x >= 10, top = y < 4, bottom = y >= 7;
        const int32_t column = left ? 0 : right ? 2 : 1;
        const int32_t row = top ? 0 : bottom ? 2 : 1;
        return row * 3 + column + 1;
    };
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 14; ++x)
            EXPECT_EQ(buffer.At(x, y), piece(x, y)) << x << "," << y;
}

// The buffer is narrower than two corners. The right corner starts at 6 - 4 = 2 and covers columns
// 2 to 5, which leaves the left one only columns 0 and 1. The width for the top edge is 6 - 8 =
// -2, so colour 2 must not show anywhere.
TEST_F(GumpArtComposition, NarrowBufferDrawsOverlappingCornersAndNoTopEdge) {
    InstallFrame(kFrame);
    CPixelBuffer buffer(6, 12);
    DrawNinePieceFrame(kFrame, buffer, true);
    EXPECT_EQ(buffer.At(0, 0), 1);
    EXPECT_EQ(buffer.At(1, 0), 1);
    EXPECT_EQ(buffer.At(2, 0), 3); // the right corner drawn over the left one
    EXPECT_EQ(buffer.At(5, 3), 3);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_NE(buffer.At(x, y), 2) << "top edge at " << x << "," << y;
}

TEST_F(GumpArtComposition, MissingPiecesNeverStall) {
    // No top edge: the first corner only.
    Install(kFrame, 4, 4, 1);
    // The right corner is installed, yet (19, 0) stays 0 below: without a top edge the drawing
    // ends before it gets there.
    Install(kFrame + 2, 4, 4, 3);
    CPixelBuffer buffer(20, 20);
    DrawNinePieceFrame(kFrame, buffer, false);
    EXPECT_EQ(buffer.At(0, 0), 1);
    EXPECT_EQ(buffer.At(19, 0), 0);
    // Every other piece missing still ends.
    Install(kFrame + 1, 4, 4, 2);
    // This draws over the same buffer. The top edge now exists, so the right corner appears, while
    // the missing centre leaves (10, 10) at 0. A loop that stepped by the size of a missing piece
    // would not advance and the test would hang.
    DrawNinePieceFrame(kFrame, buffer, false);
    EXPECT_EQ(buffer.At(19, 0), 3);
    EXPECT_EQ(buffer.At(10, 10), 0);
}

// The rectangle covers columns 2 to 8. Tiles 3 wide start at 2, 5 and 8, so the last shows one
// column. Its 20 rows from y = 4 reach far below the buffer and must stop after row 7.
TEST_F(GumpArtComposition, TiledRectangleStopsAtTheBufferEdge) {
    Install(7, 3, 3, 0x1234);
    CPixelBuffer buffer(10, 8);
    TileGumpArtRect(2, 4, 7, 20, 7, buffer, false);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(buffer.At(x, y), (x >= 2 && x < 9 && y >= 4) ? 0x1234 : 0) << x << "," << y;
    CPixelBuffer whole(7, 5);
    TileGumpArt(7, whole);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            EXPECT_EQ(whole.At(x, y), 0x1234);
    // Checkered: every other pixel of a row is left alone.
    CPixelBuffer checker(6, 1);
    // Only the number of drawn pixels is checked, so the test holds whether the pattern starts
    // with a drawn or a skipped pixel.
    TileGumpArtRect(0, 0, 6, 1, 7, checker, true);
    int32_t drawn = 0;
    for (int32_t x = 0; x < 6; ++x)
        drawn += checker.At(x, 0) != 0;
    EXPECT_EQ(drawn, 3);
}

// The limit is strict: a side must be longer than both of its decorations plus 80. The height of
// 60 is below it for either width, so only the top and bottom sides can change between the two
// runs.
TEST_F(GumpArtComposition, DecorationsOnlyOnLongEnoughSides) {
    InstallFrame(kFrame);
    for (uint32_t n = 11; n <= 18; ++n)
        Install(kFrame + n, 10, 10, static_cast<uint16_t>(0x100 + n));
    // 100 = 10 + 10 + 80: no decorations; 101 has them on that side.
    for (int32_t width : {100, 101}) {
        // Seeding inside the loop starts both widths from the same random sequence.
        CrtSrand(7);
        CPixelBuffer buffer(static_cast<uint16_t>(width), 60);
        DrawNinePieceFrame(kFrame, buffer, false);
        std::set<uint16_t> seen;
        for (int32_t x = 0; x < width; ++x) {
            // Row 0 meets the decorations of the top side, 11 and 12, and row 59 those of the
            // bottom side, 17 and 18.
            seen.insert(buffer.At(x, 0));
            seen.insert(buffer.At(x, 59));
        }
        EXPECT_EQ(seen.count(0x100 + 11) && seen.count(0x100 + 12), width == 101) << width;
        EXPECT_EQ(seen.count(0x100 + 17) && seen.count(0x100 + 18), width == 101) << width;
    }
}

TEST_F(GumpArtComposition, DecorationsOfAFrameInARectangleLieAlongItsSides) {
    InstallFrame(kFrame);
    for (uint32_t n = 11; n <= 18; ++n)
        Install(kFrame + n, 6, 6, static_cast<uint16_t>(0x100 + n));
    CPixelBuffer buffer(300, 300);
    CrtSrand(3);
    // The frame covers x 50 to 249 and y 40 to 189. Decorations are 6 x 6, so those at the bottom
    // begin at 190 - 6 = 184 and those on the right at 250 - 6 = 244. Both side lengths exceed 6 +
    // 6 + 80 = 92, so each side is long enough to be decorated.
    DrawNinePieceFrameAt(50, 40, 200, 150, kFrame, buffer, false);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const uint16_t p = buffer.At(x, y);
            // Frame pieces have the colours 1 to 9, so whatever is below 0x100 is no decoration.
            if (p < 0x100) continue;
            const int32_t n = p - 0x100;
            if (n == 11 || n == 12) {
                EXPECT_TRUE(y >= 40 && y < 46) << n;
            }
            if (n == 17 || n == 18) {
                EXPECT_TRUE(y >= 184 && y < 190) << n;
            }
            if (n == 13 || n == 14) {
                EXPECT_TRUE(x >= 50 && x < 56) << n;
            }
            if (n == 15 || n == 16) {
                EXPECT_TRUE(x >= 244 && x < 250) << n;
            }
        }
}

TEST_F(GumpArtComposition, DecorationPlacementThatCannotSucceedFallsBack) {
    // A 50-wide first piece and a 10-wide second one on a side of 141: for first positions 61 to
    // 69 no second position lies 60 away, so redrawing would never end.
    InstallFrame(kFrame);
    Install(kFrame + 11, 50, 4, 0x211);
    Install(kFrame + 12, 10, 4, 0x212);
    // The positions are random, so many seeds are tried to reach the first positions that leave no
    // place for the second piece. The side of 141 is just over 50 + 10 + 80 = 140, the least that
    // gets decorations.
    for (uint32_t seed = 0; seed < 400; ++seed) {
        CrtSrand(seed);
        CPixelBuffer buffer(141, 20);
        DrawNinePieceFrame(kFrame, buffer, false);
        // The scan runs from left to right and keeps the first column of each colour, which is the
        // left edge of that piece; -1 means not found. The pieces cannot hide each other's edge
        // when their starts lie 60 apart, as the wider one is 50 wide.
        int32_t firstP = -1, firstQ = -1;
        for (int32_t x = 0; x < 141; ++x) {
            if (buffer.At(x, 0) == 0x211 && firstP < 0) firstP = x;
            if (buffer.At(x, 0) == 0x212 && firstQ < 0) firstQ = x;
        }
        ASSERT_GE(firstP, 0) << seed;
        ASSERT_GE(firstQ, 0) << seed;
        EXPECT_GE(std::abs(firstP - firstQ), 60) << seed;
    }
}

// The ends take 3 and 5 of the 17 columns, which leaves 9 for the 4-wide middle piece: two whole
// tiles and one column of a third. The pieces are 2 high, so row 2 stays 0.
TEST_F(GumpArtComposition, ThreePieceBar) {
    Install(20, 3, 2, 1);
    Install(21, 4, 2, 2);
    Install(22, 5, 2, 3);
    CPixelBuffer buffer(17, 3);
    DrawThreePieceBar(20, buffer);
    const uint16_t row[] = {1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3};
    for (int32_t x = 0; x < 17; ++x) {
        EXPECT_EQ(buffer.At(x, 0), row[x]) << x;
        EXPECT_EQ(buffer.At(x, 2), 0) << x;
    }
    CPixelBuffer none(17, 3);
    // The left end (21) and the middle (22) exist, yet nothing may be drawn: a bar lacking one
    // piece is left out whole.
    DrawThreePieceBar(21, none); // its right end (23) is missing
    EXPECT_EQ(none.At(0, 0), 0);
}

TEST_F(GumpArtComposition, HighlightBarLightensItsShape) {
    // Left piece 3 x 2 with a hole at (0, 0); right piece 2 x 2 solid.
    std::vector<uint16_t> left(6, 0x7C00);
    // Pixel 0 is transparent, so the hole shows that the bar follows the shape of the art. The red
    // of the pieces must not appear in the result.
    left[0] = 0;
    const CGumpArtFixture leftArt = MakeGumpArt(3, 2, left);
    ASSERT_TRUE(WriteDataPatch(kRowGumpIdx, kRowGumpArt, 30, (3 << 16) | 2, leftArt.bytes,
                               static_cast<int32_t>(leftArt.bytes.size())));
    Install(31, 2, 2, 0x7C00);
    CPixelBuffer buffer(20, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 20; ++x)
            buffer.At(x, y) = 0x0842; // 2, 2, 2
    DrawHighlightBar(4, 1, 10, 30, buffer);
    // Halves each channel and adds 15. The background has 2 in each channel, so 1 + 15 = 16 and
    // the lit colour is 0x4210.
    const uint16_t light = static_cast<uint16_t>(((0x0842 >> 1) & (0x7BDE >> 1)) + 0x3DEF);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            // The bar is 10 wide and 2 high from (4, 1). The left piece takes columns 4 to 6 and
            // is used once, so its hole shows only at (4, 1); the other piece covers the seven
            // columns that remain.
            const bool lit = y >= 1 && y < 3 && x >= 4 && x < 14 && !(x == 4 && y == 1);
            EXPECT_EQ(buffer.At(x, y), lit ? light : 0x0842) << x << "," << y;
        }
}

} // namespace
