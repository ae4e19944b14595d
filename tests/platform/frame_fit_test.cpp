// Where a frame goes in a window of any size: as large as fits at its own shape, centred.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(FrameFit, AsLargeAsFitsAtItsOwnShapeCentred) {
    struct {
        int frameW, frameH, outW, outH;
        platform::FrameFit fit;
    } cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},       // its own size
        {640, 480, 1280, 960, {0, 0, 1280, 960}},     // twice as large
        {640, 480, 1920, 1080, {240, 0, 1440, 1080}}, // a wide screen: bars left and right
        {640, 480, 900, 700, {0, 12, 900, 675}},      // a tall window: bars above and below
        {640, 480, 803, 601, {1, 0, 801, 601}},       // rounding never overflows the window
        {640, 480, 320, 240, {0, 0, 320, 240}},       // smaller than the frame
        {800, 600, 1024, 768, {0, 0, 1024, 768}},     // the larger view on a 4:3 screen
        {640, 480, 1, 1000, {0, 499, 1, 1}},          // a sliver keeps a pixel
        {640, 480, 0, 480, {}},                       // nothing to show in
        {0, 480, 640, 480, {}},                       // no frame
    };
    for (const auto& c : cases) {
        const platform::FrameFit fit = platform::FitFrame(c.frameW, c.frameH, c.outW, c.outH);
        EXPECT_EQ(fit.x, c.fit.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(fit.y, c.fit.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(fit.width, c.fit.width) << c.outW << "x" << c.outH;
        EXPECT_EQ(fit.height, c.fit.height) << c.outW << "x" << c.outH;
        EXPECT_LE(fit.x + fit.width, std::max(c.outW, 0));
        EXPECT_LE(fit.y + fit.height, std::max(c.outH, 0));
    }
}
