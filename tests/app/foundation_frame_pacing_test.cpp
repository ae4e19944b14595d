/*
 * Checks the arithmetic that decides when the main loop ticks, the periodic return of the login
 * serial to the player object, and the busy flag. The pacing tests pass clock values in as plain
 * numbers and collect the ticks through a callback, so no real time passes. They share globals
 * with the program: each pacing test that needs g_FrameInterval sets it first, and the serial test
 * resets the world state before and after its work.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/main_loop.h"
#include "audio/busy_flag.h"
#include "base/tick.h"
#include "frontend/game_tick.h"
#include "world/game_clock.h"
#include "world/player.h"
#include "world/world_state.h"

namespace {

std::vector<int> g_Ticks;
void RecordTick(int catchUp) {
    g_Ticks.push_back(catchUp);
}

struct PacingCase {
    const char* name;
    uint32_t base;
    uint32_t now;
    bool frameSkipping;
    std::vector<int> ticks;
    uint32_t newBase;
};

TEST(FramePacing, TicksAndBaseFollowTheFiftyMillisecondGrid) {
    g_FrameInterval = 50;
    // At 99 ms the base becomes 1050, not 1099, so the 49 ms left over count towards the next
    // tick. From two whole intervals on, the base jumps to now and the backlog is dropped. In the
    // wrapped case 0x22 - 0xFFFFFFF0 is 0x32 modulo 2^32, which is 50 ms and one tick.
    const PacingCase cases[] = {
        {"49 ms: nothing", 1000, 1049, false, {}, 1000},
        {"50 ms: one tick, base advances by exactly 50", 1000, 1050, false, {0}, 1050},
        {"99 ms: one tick on the grid", 1000, 1099, true, {0}, 1050},
        {"100 ms without skipping: one tick, base = now", 1000, 1100, false, {0}, 1100},
        {"100 ms with skipping: catch-up then normal", 1000, 1100, true, {1, 0}, 1100},
        {"5 s stall without skipping: exactly one tick", 1000, 6000, false, {0}, 6000},
        {"5 s stall with skipping: two ticks", 1000, 6000, true, {1, 0}, 6000},
        {"counter wrapped between base and now", 0xFFFFFFF0u, 0x00000022u, false, {0}, 0x00000022u},
    };
    for (const auto& c : cases) {
        g_Ticks.clear();
        uint32_t base = c.base;
        const int ran = StepFramePacing(c.now, base, c.frameSkipping, &RecordTick);
        EXPECT_EQ(g_Ticks, c.ticks) << c.name;
        EXPECT_EQ(ran, static_cast<int>(c.ticks.size())) << c.name;
        EXPECT_EQ(base, c.newBase) << c.name;
    }
}

TEST(FramePacing, WaitUntilNextTick) {
    g_FrameInterval = 50;
    EXPECT_EQ(TimeUntilNextTick(1000, 1000), 50u);
    EXPECT_EQ(TimeUntilNextTick(1049, 1000), 1u);
    EXPECT_EQ(TimeUntilNextTick(1050, 1000), 0u);
    // 8000 ms have passed, and the wait stops at 0 where an unsigned 50 - 8000 would wrap to a
    // huge one.
    EXPECT_EQ(TimeUntilNextTick(9000, 1000), 0u);
}

TEST(FramePacing, TickDifferenceIsModular) {
    EXPECT_EQ(TickDifference(5, 10), 0xFFFFFFFBu);
    EXPECT_EQ(TickDifference(10, 5), 5u);
}

// Every 100th pass gives the player object the login's serial again when they differ; with no
// login serial it writes nothing.
TEST(PlayerSerialRefresh, TheHundredthPassPutsTheLoginSerialBack) {
    constexpr uint32_t kSerial = 0x1234, kApart = 0x80001234;
    ResetWorldState();
    g_PlayerSerial = kSerial;
    g_Player = new CPlayerMobile(kSerial, 400);
    // The countdown runs on from earlier passes: the first refresh comes within 100.
    g_Player->SetSerial(kApart);
    int passes = 0;
    // Ending right on a refresh puts the countdown at its start, which makes the exact count of 99
    // and then 1 below meaningful.
    while (g_Player->GetSerial() != kSerial && passes < 100) {
        RefreshPlayerSerial();
        ++passes;
    }
    ASSERT_EQ(g_Player->GetSerial(), kSerial) << "within 100 passes";

    g_Player->SetSerial(kApart);
    for (int pass = 1; pass < 100; ++pass)
        RefreshPlayerSerial();
    EXPECT_EQ(g_Player->GetSerial(), kApart) << "not before the 100th pass";
    RefreshPlayerSerial();
    EXPECT_EQ(g_Player->GetSerial(), kSerial);

    g_PlayerSerial = 0;
    for (int pass = 0; pass < 200; ++pass)
        RefreshPlayerSerial();
    EXPECT_EQ(g_Player->GetSerial(), kSerial) << "a serial of 0 is never written";
    ResetWorldState();
}

TEST(BusyFlag, TryTakesOnlyAFreeFlag) {
    EXPECT_TRUE(TryAcquireBusyFlag());
    EXPECT_FALSE(TryAcquireBusyFlag());
    ReleaseBusyFlag();
    AcquireBusyFlag();
    EXPECT_FALSE(TryAcquireBusyFlag());
    ReleaseBusyFlag();
}

} // namespace
