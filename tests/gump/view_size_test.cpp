// The view size, whose change rebuilds the screen buffers of the window framework.
#include <gtest/gtest.h>

#include "gump/back_buffer.h"
#include "gump/gump_manager.h"
#include "support/scene_fixtures.h"
#include "world/view_size.h"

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

} // namespace
