// Dirty rectangles: clipping, the split at the ring's wrap, merging, the limit, scrolling.
#include <gtest/gtest.h>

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
        const int64_t wrap = int64_t{kWidth} * kHeight - g_RingOffset;
        const int64_t start = int64_t{r.top} * kWidth + r.left,
                      end = int64_t{r.bottom - 1} * kWidth + r.right - 1;
        return (start < wrap) != (end < wrap);
    }

    static constexpr int32_t kWidth = 64, kHeight = 48;
};

TEST_F(DirtyRects, RandomRectanglesMergeIntoDisjointPiecesThatCoverTheUnion) {
    std::mt19937 random(20240611);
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
        std::vector<uint8_t> covered(kWidth * kHeight, 0);
        for (const Rect& r : List()) {
            ASSERT_FALSE(r.IsEmpty());
            ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= kWidth && r.bottom <= kHeight);
            ASSERT_FALSE(CrossesWrap(r)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
            for (int32_t py = r.top; py < r.bottom; ++py)
                for (int32_t px = r.left; px < r.right; ++px)
                    ASSERT_EQ(covered[py * kWidth + px]++, 0) << "overlap";
        }
        ASSERT_EQ(covered, wanted) << "round " << round;
    }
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
    AddDirtyRect(Rect{20, 5, 40, 25});
    EXPECT_EQ(Area(), 20 * 20 + 20 * 20 - 10 * 15);
    AddDirtyRect(Rect{-50, -50, 0, 10}); // outside
    AddDirtyRect(Rect{5, 5, 5, 40});     // empty
    EXPECT_EQ(Area(), 650);
}

TEST_F(DirtyRects, TooManyRectanglesBecomeAFullRepaint) {
    for (int32_t wide = 0; wide < 2; ++wide) {
        SCOPED_TRACE(wide);
        ResetWorldView(640, 480);
        g_WideDirtyRectLimit = wide;
        const int32_t limit = wide ? kWideDirtyRectLimit : kDirtyRectLimit;
        for (int32_t i = 0; i < limit; ++i)
            AddDirtyRect(Rect{(i % 32) * 20, (i / 32) * 10, (i % 32) * 20 + 1, (i / 32) * 10 + 1});
        ASSERT_EQ(g_DirtyRectCount, limit);
        ASSERT_FALSE(g_FullRepaintPending);
        AddDirtyRect(Rect{5, 5, 6, 6});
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
