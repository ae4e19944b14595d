/*
 * Checks that the double-click time is one shared setting, 500 ms until set, which zero resets.
 */
#include <gtest/gtest.h>

#include "platform/double_click.h"

TEST(DoubleClickTime, FiveHundredMillisecondsUnlessSet) {
    EXPECT_EQ(platform::GetDoubleClickTime(), 500u);
    platform::SetDoubleClickTime(300);
    EXPECT_EQ(platform::GetDoubleClickTime(), 300u);
    platform::SetDoubleClickTime(0);
    EXPECT_EQ(platform::GetDoubleClickTime(), 500u);
}
