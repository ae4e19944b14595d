// The desired update range: from the view width while automatic, clamped by the setters,
// held back between requests, and the server's range with the pruning it brings.
#include <gtest/gtest.h>

#include "net/network_poll.h"
#include "support/fake_clock.h"
#include "world/player.h"
#include "world/update_range.h"
#include "world/view_size.h"
#include "world_test_support.h"

namespace {

// The clock stands still unless a test advances it, so intervals can be checked to the
// millisecond. Width and view flag are globals, which TearDown puts back for the tests that
// follow.
class UpdateRangeTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_GameViewActive = 1;
        m_Clock.Set(100000);
    }
    void TearDown() override {
        g_GameViewActive = 0;
        g_ViewWidth = 640;
        WorldTest::TearDown();
    }
    CFakeClock m_Clock;
};

TEST_F(UpdateRangeTest, TheViewWidthGivesTheDesiredRange) {
    // The rows fit width / 44 + 4, rounded down: 396 gives 9 + 4 = 13 and 200 gives 4 + 4 = 8. 800
    // would give 22 and is held to 18.
    struct Case {
        int32_t width;
        int32_t range;
    } cases[] = {{640, 18}, {800, 18}, {396, 13}, {200, 8}, {44, 5}};
    for (const Case& c : cases) {
        ResetUpdateRange();
        g_UpdateRange = 1;     // so that every width counts as a change
        g_ViewWidth = c.width; // widths the resizable game area can take
        AutoAdjustUpdateRange();
        EXPECT_EQ(g_UpdateRange, c.range) << c.width;
    }
}

TEST_F(UpdateRangeTest, SettersClampAndTurnTheAutomaticRangeOff) {
    g_Player = new CPlayerMobile(1);
    // The range already stands at 18, so the call succeeds with nothing left to request, yet it
    // still ends the automatic mode.
    EXPECT_EQ(IncreaseUpdateRange(), 1);
    EXPECT_EQ(g_UpdateRangePending, 0) << "18 is the most";
    EXPECT_EQ(g_AutoUpdateRange, 0);
    MinimumUpdateRange();
    EXPECT_EQ(g_UpdateRange, 5);
    EXPECT_EQ(g_RequestedUpdateRange, 5) << "sent at once";
    // Stands for the server having granted 5, with no request outstanding (-1).
    g_Player->m_UpdateRange = 5;
    g_RequestedUpdateRange = -1;
    EXPECT_EQ(DecreaseUpdateRange(), 0);
    EXPECT_EQ(g_UpdateRange, 5);
    // In automatic mode this width would give 13.
    g_ViewWidth = 396;
    AutoAdjustUpdateRange();
    EXPECT_EQ(g_UpdateRange, 5) << "the view width no longer counts";
}

TEST_F(UpdateRangeTest, ASecondChangeWaitsForTheInterval) {
    g_Player = new CPlayerMobile(1);
    SetDesiredUpdateRange(10);
    EXPECT_EQ(g_RequestedUpdateRange, 10);
    m_Clock.Advance(100);
    SetDesiredUpdateRange(12);
    EXPECT_EQ(g_UpdateRangePending, 1);
    EXPECT_EQ(g_RequestedUpdateRange, 10);
    // 100 + 650 puts the clock exactly 750 ms after the first request, and the wait must be
    // exceeded, so 751 is the first moment that sends.
    m_Clock.Advance(650);
    AutoAdjustUpdateRange();
    EXPECT_EQ(g_UpdateRangePending, 1) << "750 ms are not more than 750";
    m_Clock.Advance(1);
    AutoAdjustUpdateRange();
    EXPECT_EQ(g_UpdateRangePending, 0);
    EXPECT_EQ(g_RequestedUpdateRange, 12);
}

TEST_F(UpdateRangeTest, TheServersRangeIsThePlayersAndIsClamped) {
    SetUpdateRangeFromServer(10); // no player: nothing
    g_Player = new CPlayerMobile(1);
    // A request for 10 is outstanding; the server's answer clears it to -1.
    g_RequestedUpdateRange = 10;
    SetUpdateRangeFromServer(10);
    EXPECT_EQ(g_Player->m_UpdateRange, 10);
    EXPECT_EQ(g_RequestedUpdateRange, -1);
    EXPECT_EQ(g_UpdateRange, 18) << "the desired range stays";
    SetUpdateRangeFromServer(0);
    EXPECT_EQ(g_Player->m_UpdateRange, 5);
    SetUpdateRangeFromServer(255);
    EXPECT_EQ(g_Player->m_UpdateRange, 18);
    ResetUpdateRange();
    EXPECT_EQ(g_Player->m_UpdateRange, 18);
    EXPECT_EQ(g_AutoUpdateRange, 1);
}

} // namespace
