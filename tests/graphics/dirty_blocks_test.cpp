// The dirty blocks: the union of many rectangles kept as view blocks, given back as rectangles
// that cover each dirty block once, for the whole view and inside one object's reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "graphics/dirty_blocks.h"

namespace dirty_blocks_test {
namespace {

constexpr int32_t kBlock = CDirtyBlocks::kSize;

// Which pixels of a view of the size lie in a block one of the rectangles meets.
std::vector<uint8_t> BlocksMet(int32_t width, int32_t height, const std::vector<Rect>& rects) {
    std::vector<uint8_t> met(static_cast<size_t>(width) * height, 0);
    for (const Rect& r : rects) {
        const Rect in = IntersectRect(r, Rect{0, 0, width, height});
        if (in.IsEmpty()) continue;
        for (int32_t y = in.top / kBlock * kBlock;
             y < std::min(((in.bottom - 1) / kBlock + 1) * kBlock, height); ++y)
            for (int32_t x = in.left / kBlock * kBlock;
                 x < std::min(((in.right - 1) / kBlock + 1) * kBlock, width); ++x)
                met[static_cast<size_t>(y) * width + x] = 1;
    }
    return met;
}

std::vector<Rect> RandomRects(std::mt19937& random, int32_t width, int32_t height, int32_t count) {
    std::vector<Rect> rects;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = static_cast<int32_t>(random() % (width + 40)) - 20;
        const int32_t y = static_cast<int32_t>(random() % (height + 40)) - 20;
        rects.push_back(Rect{x, y, x + 1 + static_cast<int32_t>(random() % 120),
                             y + 1 + static_cast<int32_t>(random() % 100)});
    }
    return rects;
}

// Views narrower than a row word (64 blocks), wider than one (two and three words per row), and
// of sizes that leave part blocks at the right and bottom edges.
struct ViewSize {
    int32_t width, height;
};
constexpr ViewSize kViews[] = {{100, 60}, {640, 480}, {800, 600}, {1203, 517}};

TEST(DirtyBlocks, TheRectanglesCoverEveryBlockMetOnceAndNothingElse) {
    std::mt19937 random(3);
    for (const ViewSize& view : kViews)
        for (int32_t count : {0, 1, 7, 60, 300}) {
            SCOPED_TRACE(testing::Message() << view.width << " x " << view.height << ", " << count);
            const std::vector<Rect> rects = RandomRects(random, view.width, view.height, count);
            CDirtyBlocks blocks;
            blocks.Reset(view.width, view.height);
            for (const Rect& r : rects)
                blocks.Mark(r);
            const std::vector<uint8_t> met = BlocksMet(view.width, view.height, rects);
            std::vector<uint8_t> covered(met.size(), 0);
            blocks.ForEachRect([&](const Rect& r) {
                ASSERT_FALSE(r.IsEmpty());
                ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= view.width && r.bottom <= view.height);
                for (int32_t y = r.top; y < r.bottom; ++y)
                    for (int32_t x = r.left; x < r.right; ++x)
                        ++covered[static_cast<size_t>(y) * view.width + x];
            });
            EXPECT_EQ(covered, met);
            int64_t pixels = 0;
            for (uint8_t m : met)
                pixels += m;
            EXPECT_EQ(blocks.Pixels(), pixels);
            EXPECT_EQ(blocks.IsEmpty(), pixels == 0);
        }
}

// An object's reach: the dirty blocks inside it are covered once, by rectangles of whole blocks
// that meet no clean block inside the reach; whether all or any of its blocks are dirty, the
// rectangle holding those that are, and the clean ones taken once.
TEST(DirtyBlocks, TheRectanglesInAnAreaCoverItsDirtyBlocksOnce) {
    std::mt19937 random(5);
    for (const ViewSize& view : kViews) {
        SCOPED_TRACE(testing::Message() << view.width << " x " << view.height);
        const std::vector<Rect> rects = RandomRects(random, view.width, view.height, 40);
        CDirtyBlocks blocks;
        blocks.Reset(view.width, view.height);
        for (const Rect& r : rects)
            blocks.Mark(r);
        const std::vector<uint8_t> met = BlocksMet(view.width, view.height, rects);
        for (int32_t n = 0; n < 200; ++n) {
            // Areas as small as a pixel and wider than 64 blocks.
            const int32_t x = static_cast<int32_t>(random() % view.width);
            const int32_t y = static_cast<int32_t>(random() % view.height);
            const int32_t wide = n % 10 == 0 ? view.width : 1 + static_cast<int32_t>(random() % 150);
            const Rect area =
                IntersectRect(Rect{x, y, x + wide, y + 1 + static_cast<int32_t>(random() % 120)},
                              Rect{0, 0, view.width, view.height});
            // The clips stay within the blocks the area meets; only those pixels are looked at.
            const Rect rounded{area.left / kBlock * kBlock, area.top / kBlock * kBlock,
                               std::min(((area.right - 1) / kBlock + 1) * kBlock, view.width),
                               std::min(((area.bottom - 1) / kBlock + 1) * kBlock, view.height)};
            const int32_t roundedWidth = rounded.right - rounded.left;
            std::vector<uint8_t> covered(static_cast<size_t>(roundedWidth) * (rounded.bottom - rounded.top),
                                         0);
            blocks.ForEachRectIn(area, [&](const Rect& r) {
                ASSERT_FALSE(r.IsEmpty());
                ASSERT_TRUE(r.left >= rounded.left && r.top >= rounded.top && r.right <= rounded.right &&
                            r.bottom <= rounded.bottom);
                for (int32_t py = r.top; py < r.bottom; ++py)
                    for (int32_t px = r.left; px < r.right; ++px)
                        ++covered[static_cast<size_t>(py - rounded.top) * roundedWidth + px - rounded.left];
            });
            bool all = true, any = false;
            for (int32_t py = rounded.top; py < rounded.bottom; ++py)
                for (int32_t px = rounded.left; px < rounded.right; ++px) {
                    const uint8_t was = met[static_cast<size_t>(py) * view.width + px];
                    const uint8_t got =
                        covered[static_cast<size_t>(py - rounded.top) * roundedWidth + px - rounded.left];
                    ASSERT_EQ(got, was) << px << ", " << py;
                    all = all && was;
                    any = any || was;
                }
            EXPECT_EQ(blocks.AllDirty(area), all);
            EXPECT_EQ(blocks.AnyDirty(area), any);
            // The rectangle holding the dirty blocks met, in the same look as whether all are.
            int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
            for (int32_t py = rounded.top; py < rounded.bottom; ++py)
                for (int32_t px = rounded.left; px < rounded.right; ++px)
                    if (met[static_cast<size_t>(py) * view.width + px]) {
                        left = std::min(left, px), right = std::max(right, px + 1);
                        top = std::min(top, py), bottom = std::max(bottom, py + 1);
                    }
            bool allAtOnce = !all;
            const Rect bounds = blocks.DirtyBounds(area, allAtOnce);
            EXPECT_EQ(allAtOnce, all);
            if (!any) {
                EXPECT_TRUE(bounds.IsEmpty());
            } else {
                EXPECT_EQ(bounds.left, left);
                EXPECT_EQ(bounds.top, top);
                EXPECT_EQ(bounds.right, right);
                EXPECT_EQ(bounds.bottom, bottom);
            }
            // Taking the clean blocks of the area: each once, and none the second time.
            CDirtyBlocks taken;
            taken.Reset(view.width, view.height);
            std::vector<uint8_t> took(covered.size(), 0);
            auto take = [&](const Rect& r) {
                ASSERT_TRUE(r.left >= rounded.left && r.top >= rounded.top && r.right <= rounded.right &&
                            r.bottom <= rounded.bottom);
                for (int32_t py = r.top; py < r.bottom; ++py)
                    for (int32_t px = r.left; px < r.right; ++px)
                        ++took[static_cast<size_t>(py - rounded.top) * roundedWidth + px - rounded.left];
            };
            taken.TakeBlocks(area, blocks, take);
            for (int32_t py = rounded.top; py < rounded.bottom; ++py)
                for (int32_t px = rounded.left; px < rounded.right; ++px)
                    ASSERT_EQ(took[static_cast<size_t>(py - rounded.top) * roundedWidth + px - rounded.left],
                              met[static_cast<size_t>(py) * view.width + px] ? 0 : 1)
                        << px << ", " << py;
            int32_t again = 0;
            taken.TakeBlocks(area, blocks, [&again](const Rect&) { ++again; });
            EXPECT_EQ(again, 0);
        }
    }
}

TEST(DirtyBlocks, KeepingTheSharedBlocks) {
    CDirtyBlocks a, b;
    a.Reset(800, 600);
    b.Reset(800, 600);
    a.Mark(Rect{0, 0, 100, 20});
    a.Mark(Rect{700, 500, 800, 600});
    b.Mark(Rect{90, 10, 600, 30});
    a.KeepShared(b);
    std::vector<Rect> left;
    a.ForEachRect([&](const Rect& r) { left.push_back(r); });
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].left, 88);
    EXPECT_EQ(left[0].top, 8);
    EXPECT_EQ(left[0].right, 104);
    EXPECT_EQ(left[0].bottom, 24);
    // A grid of another size shares nothing.
    CDirtyBlocks other;
    other.Reset(640, 480);
    other.Mark(Rect{0, 0, 640, 480});
    a.KeepShared(other);
    EXPECT_TRUE(a.IsEmpty());
}

} // namespace
} // namespace dirty_blocks_test
