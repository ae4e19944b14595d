// Dirty rectangles: clipping, the split at the ring's wrap, merging and joining, the full list,
// scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/death_fade.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "support/scene_fixtures.h"
#include "world/view_size.h"

namespace {

class DirtyRects : public ::testing::Test {
protected:
    void SetUp() override { ResetWorldView(kWidth, kHeight); }
    void TearDown() override { TearDownWorldView(); }

    static std::vector<Rect> List() { return {g_DirtyRects, g_DirtyRects + g_DirtyRectCount}; }
    static int64_t Area() {
        int64_t area = 0;
        for (const Rect& r : List())
            if (!r.IsEmpty()) area += int64_t{r.right - r.left} * (r.bottom - r.top);
        return area;
    }
    static bool CrossesWrap(const Rect& r) {
        const int64_t width = g_BackBufferWidth, wrap = width * g_BackBufferHeight - g_RingOffset;
        const int64_t start = int64_t{r.top} * width + r.left,
                      end = int64_t{r.bottom - 1} * width + r.right - 1;
        return (start < wrap) != (end < wrap);
    }
    // The list's pixels, each counted once; fails on an empty, outside, overlapping or
    // wrap-crossing entry.
    static std::vector<uint8_t> Covered() {
        const int32_t width = GetViewWidth(), height = GetViewHeight();
        std::vector<uint8_t> covered(static_cast<size_t>(width) * height, 0);
        for (const Rect& r : List()) {
            EXPECT_FALSE(r.IsEmpty());
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height);
            EXPECT_FALSE(CrossesWrap(r)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
            for (int32_t py = std::max(r.top, 0); py < std::min(r.bottom, height); ++py)
                for (int32_t px = std::max(r.left, 0); px < std::min(r.right, width); ++px)
                    EXPECT_EQ(covered[static_cast<size_t>(py) * width + px]++, 0) << "overlap";
        }
        return covered;
    }

    static constexpr int32_t kWidth = 64, kHeight = 48;
};

TEST_F(DirtyRects, RandomRectanglesMergeIntoDisjointPiecesThatCoverTheUnion) {
    std::mt19937 random(20240611);
    int64_t wantedArea = 0, coveredArea = 0;
    for (int32_t round = 0; round < 300; ++round) {
        SetRingOffset(std::uniform_int_distribution<int32_t>(0, kWidth * kHeight - 1)(random));
        g_DirtyRectCount = 0;
        std::vector<uint8_t> wanted(kWidth * kHeight, 0);
        const int32_t count = std::uniform_int_distribution<int32_t>(1, 40)(random);
        std::uniform_int_distribution<int32_t> x(-20, kWidth + 10), y(-20, kHeight + 10), size(0, 30);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t left = x(random), top = y(random);
            const Rect r{left, top, left + size(random), top + size(random)};
            AddDirtyRect(r);
            for (int32_t py = std::max(r.top, 0); py < std::min(r.bottom, kHeight); ++py)
                for (int32_t px = std::max(r.left, 0); px < std::min(r.right, kWidth); ++px)
                    wanted[py * kWidth + px] = 1;
        }
        ASSERT_FALSE(g_FullRepaintPending); // far below the limit
        const std::vector<uint8_t> covered = Covered();
        ASSERT_FALSE(HasFailure()) << "round " << round;
        // Everything asked for is covered; joining may add a few pixels around it.
        for (size_t i = 0; i < wanted.size(); ++i)
            ASSERT_TRUE(!wanted[i] || covered[i]) << "round " << round << " pixel " << i;
        wantedArea += std::count(wanted.begin(), wanted.end(), 1);
        coveredArea += std::count(covered.begin(), covered.end(), 1);
    }
    EXPECT_LE(coveredArea * 4, wantedArea * 5);
}

TEST_F(DirtyRects, ARectangleAcrossTheWrapIsCutIntoPiecesOnEitherSide) {
    // Wrap point at view row 30, column 20.
    SetRingOffset(int64_t{kWidth} * kHeight - (30 * kWidth + 20));
    AddDirtyRect(Rect{10, 25, 40, 35}); // wrap column inside: four pieces
    EXPECT_EQ(g_DirtyRectCount, 4);
    EXPECT_EQ(Area(), 30 * 10);
    g_DirtyRectCount = 0;
    AddDirtyRect(Rect{20, 25, 40, 35}); // wrap column at the left edge: two
    EXPECT_EQ(g_DirtyRectCount, 2);
    EXPECT_EQ(List()[0].bottom, 30);
    g_DirtyRectCount = 0;
    AddDirtyRect(Rect{0, 25, 15, 35}); // wrap column right of it: two, cut one row lower
    EXPECT_EQ(g_DirtyRectCount, 2);
    EXPECT_EQ(List()[0].bottom, 31);
}

TEST_F(DirtyRects, OnlyTheUncoveredPartsAreAdded) {
    AddDirtyRect(Rect{10, 10, 30, 30});
    AddDirtyRect(Rect{12, 12, 20, 20});
    EXPECT_EQ(g_DirtyRectCount, 1);
    AddDirtyRect(Rect{25, 5, 45, 15}); // joined they would add 300 pixels to 575
    EXPECT_EQ(Area(), 20 * 20 + 20 * 10 - 5 * 5);
    AddDirtyRect(Rect{-50, -50, 0, 10}); // outside
    AddDirtyRect(Rect{5, 5, 5, 40});     // empty
    EXPECT_EQ(Area(), 575);
}

// A mobile's rectangles before and after a step overlap mostly: one rectangle holding both is
// listed instead of the old one and slivers of the new. Not with one already painted this frame.
TEST_F(DirtyRects, RectanglesThatOverlapMostlyAreJoined) {
    AddDirtyRect(Rect{10, 10, 40, 40});
    AddDirtyRect(Rect{14, 12, 44, 42});
    ASSERT_EQ(g_DirtyRectCount, 1);
    EXPECT_EQ(List()[0].left, 10);
    EXPECT_EQ(List()[0].top, 10);
    EXPECT_EQ(List()[0].right, 44);
    EXPECT_EQ(List()[0].bottom, 42);
    // The joined one is merged again: it takes in what it now meets.
    AddDirtyRect(Rect{40, 14, 60, 44});
    AddDirtyRect(Rect{8, 8, 58, 44});
    EXPECT_EQ(g_DirtyRectCount, 1);
    g_DirtyRectCount = 0;
    g_DirtyRectsPainted = 1;
    AddDirtyRect(Rect{10, 10, 40, 40});
    AddDirtyRect(Rect{14, 12, 44, 42});
    EXPECT_EQ(List()[0].right, 40);
    EXPECT_EQ(Area(), 30 * 30 + 30 * 30 - 26 * 28);
    g_DirtyRectsPainted = 0;
}

// A full list is coarsened to whole blocks of the view, so that merging goes on; only a view
// mostly dirty anyway becomes a full repaint. The blocks are cut at the ring's wrap like any
// rectangle.
TEST_F(DirtyRects, AFullListIsCoarsenedToBlocksAndAMostlyDirtyViewRepaintsWhole) {
    for (int32_t wide = 0; wide < 2; ++wide) {
        SCOPED_TRACE(wide);
        ResetWorldView(640, 480);
        SetRingOffset(640 * 480 - (130 * 640 + 300)); // the wrap at view row 130, column 300
        g_WideDirtyRectLimit = wide;
        const int32_t limit = wide ? kWideDirtyRectLimit : kDirtyRectLimit;
        // Single pixels along the top 240 rows, too many for the list.
        std::vector<Rect> added;
        for (int32_t i = 0; i <= limit; ++i) {
            const int32_t x = (i % 32) * 20, y = (i / 32) * (240 / (limit / 32 + 1));
            added.push_back(Rect{x, y, x + 1, y + 1});
            AddDirtyRect(added.back());
        }
        ASSERT_FALSE(g_FullRepaintPending);
        EXPECT_LT(g_DirtyRectCount, 40);
        const std::vector<uint8_t> covered = Covered();
        for (const Rect& r : added)
            ASSERT_TRUE(covered[static_cast<size_t>(r.top) * 640 + r.left]) << r.left << "," << r.top;
        // Whole 64 x 48 blocks of the top five rows of blocks (the pixel that overflowed the list
        // merged after them), and nothing below.
        EXPECT_GE(Area(), 640 * 192);
        EXPECT_LE(Area(), 640 * 240);
        // Pixels all over the rest: the blocks would cover the view, so it is repainted whole.
        for (int32_t i = 0; i <= limit && !g_FullRepaintPending; ++i) {
            const int32_t x = (i * 37) % 640, y = 240 + (i * 11) % 240;
            AddDirtyRect(Rect{x, y, x + 1, y + 1});
        }
        EXPECT_TRUE(g_FullRepaintPending);
        ASSERT_EQ(g_DirtyRectCount, 1);
        AddDirtyRect(Rect{7, 7, 8, 8}); // ignored from now on
        EXPECT_EQ(g_DirtyRectCount, 1);
        EXPECT_EQ(List()[0].right, 640);
    }
}

TEST_F(DirtyRects, NothingIsTakenWhileTheDeathFadeRuns) {
    g_BackBufferBase[0] = 0x1234;
    g_DeathFadeFrame = 5;
    AddDirtyRect(Rect{0, 0, 10, 10});
    RepaintAll();
    EXPECT_EQ(g_DirtyRectCount, 0);
    EXPECT_FALSE(g_FullRepaintPending);
    EXPECT_EQ(g_BackBufferBase[0], 0x1234);
}

TEST_F(DirtyRects, ScrollingUncoversStripsWithoutMovingThePixels) {
    for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i)
        g_BackBufferBase[i] = static_cast<uint16_t>(i | 1);
    const std::vector<uint16_t> before(g_BackBufferBase, g_BackBufferBase + kWidth * kHeight);
    AddDirtyRect(Rect{50, 40, 60, 46}); // pushed off the view by the scroll
    ScrollWorldView(22, 11);
    EXPECT_EQ(g_RingOffset, kWidth * kHeight - 22 - 11 * kWidth);
    // The left strip 22 wide and the top strip 11 high right of it (cut at the wrap where
    // they cross it); the rectangle pushed off the view is gone.
    for (const Rect& r : List())
        EXPECT_FALSE(r.IsEmpty());
    EXPECT_EQ(Area(), 22 * kHeight + (kWidth - 22) * 11);
    const std::vector<uint16_t> view = ReadViewPixels();
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool uncovered = x < 22 || y < 11;
            const uint16_t pixel = view[y * kWidth + x];
            if (uncovered)
                ASSERT_EQ(pixel, 0) << x << "," << y;
            else // the old picture, still where it was in the buffer
                ASSERT_EQ(pixel, before[(y - 11) * kWidth + x - 22]) << x << "," << y;
        }
}

TEST_F(DirtyRects, AScrollByAWholeViewRepaintsEverything) {
    ScrollWorldView(kWidth, 0);
    EXPECT_TRUE(g_FullRepaintPending);
    EXPECT_EQ(g_RingOffset, 0);
}

} // namespace
