/*
 * Checks the millisecond clock and the periodic timers against real time. The timer tests poll in
 * 5 ms steps for up to 400 rounds, about two seconds, until enough ticks have come, then sleep and
 * check that the count stands still. Counters and ids are atomic because callbacks run beside the
 * test's thread.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;

TEST(TimerTest, TicksFollowSleeps) {
    const uint32_t start = SystemTickMs();
    SleepMs(20);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF6 to 10 is 20.
    const uint32_t elapsed = SystemTickMs() - start;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(TimerTest, PeriodicTimersRunUntilStopped) {
    EXPECT_EQ(StartPeriodicTimer(0, [] {}), 0u);

    std::atomic<int> ticks{0};
    const uint32_t id = StartPeriodicTimer(5, [&] { ++ticks; });
    ASSERT_NE(id, 0u);
    for (int i = 0; i < 400 && ticks < 3; ++i)
        SleepMs(5);
    StopPeriodicTimer(id);
    const int atStop = ticks.load();
    EXPECT_GE(atStop, 3);
    SleepMs(30);
    EXPECT_EQ(ticks.load(), atStop);
    StopPeriodicTimer(id); // a second stop does nothing

    // A callback may stop its own timer.
    std::atomic<uint32_t> selfId{0};
    std::atomic<int> selfTicks{0};
    // The first callback may run before the returned id is stored, so it waits for this flag and
    // then stops the right timer.
    std::atomic<bool> started{false};
    selfId = StartPeriodicTimer(2, [&] {
        while (!started)
            std::this_thread::yield();
        ++selfTicks;
        StopPeriodicTimer(selfId);
    });
    started = true;
    for (int i = 0; i < 400 && selfTicks == 0; ++i)
        SleepMs(5);
    SleepMs(20);
    EXPECT_EQ(selfTicks.load(), 1);
}

// A timer that pauses itself sleeps until it is resumed, and is stopped cleanly either way.
TEST(TimerTest, APausedTimerSleepsUntilResumed) {
    std::atomic<uint32_t> id{0};
    std::atomic<int> ticks{0};
    std::atomic<bool> started{false};
    id = StartPeriodicTimer(2, [&] {
        while (!started)
            std::this_thread::yield();
        ++ticks;
        PausePeriodicTimer(id);
    });
    ASSERT_NE(id.load(), 0u);
    started = true;
    for (int i = 0; i < 400 && ticks == 0; ++i)
        SleepMs(5);
    SleepMs(30);
    EXPECT_EQ(ticks.load(), 1);
    ResumePeriodicTimer(id);
    for (int i = 0; i < 400 && ticks < 2; ++i)
        SleepMs(5);
    // The resumed callback pauses itself again, so exactly one more tick comes.
    SleepMs(30);
    EXPECT_EQ(ticks.load(), 2);
    StopPeriodicTimer(id); // stops a paused timer at once
    // Resuming a stopped id or pausing id 0 must start nothing.
    ResumePeriodicTimer(id);
    PausePeriodicTimer(0);
    SleepMs(20);
    EXPECT_EQ(ticks.load(), 2);
}
