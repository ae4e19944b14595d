// The press bookkeeping shared by the windows: which press completes a double click, and when a
// lone press has waited long enough to be settled, across the tick counter's wrap.
#include <gtest/gtest.h>

#include <cstdint>

#include "gump/click_tracker.h"
#include "platform/double_click.h"

namespace {

// One call of RecordPress: the state before it, the tick passed in and the state it must leave. In
// these cases the count goes 0 to 1, 1 to 2, and from 2 back to 1.
struct PressCase {
    const char* what;
    int32_t count;
    uint32_t firstTick;
    uint32_t now;
    bool second;
    int32_t countAfter;
    uint32_t firstTickAfter;
};

TEST(ClickTracker, APressWhileOneWaitsIsTheSecondOfADoubleClick) {
    const PressCase cases[] = {
        {"first press", 0, 7, 1000, false, 1, 1000},
        {"second press keeps the first press's tick", 1, 1000, 1200, true, 2, 1000},
        {"a press after an uncleared double click starts again", 2, 1000, 1300, false, 1, 1300},
        {"the count alone decides, not the time", 1, 1000, 9000, true, 2, 1000},
    };
    for (const PressCase& c : cases) {
        // RecordPress changes both values in place, so each case works on copies. The first case
        // starts with a stale tick of 7, which the press must replace with 1000.
        int32_t count = c.count;
        uint32_t firstTick = c.firstTick;
        EXPECT_EQ(RecordPress(count, firstTick, c.now), c.second) << c.what;
        EXPECT_EQ(count, c.countAfter) << c.what;
        EXPECT_EQ(firstTick, c.firstTickAfter) << c.what;
    }
}

struct WaitCase {
    const char* what;
    uint32_t doubleClickTime;
    int32_t count;
    uint32_t firstTick;
    uint32_t now;
    bool over;
    int32_t countAfter;
};

TEST(ClickTracker, ALonePressIsSettledOnceTheDoubleClickTimeIsPassed) {
    // The wait is the unsigned difference of the ticks and must exceed the time, not just equal
    // it. Across the wrap 0xF4 - 0xFFFFFF00 gives 0x1F4, which is 500 and still waits; 0xF5 gives
    // 501 and settles.
    const WaitCase cases[] = {
        {"exactly the double-click time still waits", 500, 1, 1000, 1500, false, 1},
        {"one past it settles", 500, 1, 1000, 1501, true, 0},
        {"no press pending", 500, 0, 1000, 9000, false, 0},
        {"a double click waits for its release", 500, 2, 1000, 9000, false, 2},
        {"across the wrap, not yet", 500, 1, 0xFFFFFF00u, 0xF4, false, 1},
        {"across the wrap, settled", 500, 1, 0xFFFFFF00u, 0xF5, true, 0},
        {"the system time is read afresh", 100, 1, 1000, 1101, true, 0},
    };
    for (const WaitCase& c : cases) {
        platform::SetDoubleClickTime(c.doubleClickTime);
        int32_t count = c.count;
        EXPECT_EQ(LoneClickWaitOver(count, c.firstTick, c.now), c.over) << c.what;
        EXPECT_EQ(count, c.countAfter) << c.what;
    }
    // The setting outlasts this test, so the last case's 100 must not stay behind.
    platform::SetDoubleClickTime(0);
}

} // namespace
