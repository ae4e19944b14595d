// The game tick's two stages with a fake clock: what runs when, in which order, and the
// in-game clock, spam credit and arm/disarm countdown they advance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_clock.h"
#include "frontend/game_tick.h"
#include "settings/config_values.h"
#include "world/game_clock.h"
#include "world/outgoing_speech.h"
#include "world/world_state.h"

namespace {

// Record is a free function without a fixture object to write to, so the stage names gather here;
// SetUp and each Tick empty the list.
std::vector<std::string> g_Stages;
void Record(const char* stage) {
    g_Stages.emplace_back(stage);
}

// The tests compare this list exactly, so a stage added to the world step, or moved within it, has
// to be added or moved here too.
const std::vector<std::string> kWorldOrder = {
    "spam credit",  "speech queue",  "path walk",     "music",           "sound voices",
    "player step",  "world objects", "ended objects", "weather",         "macros",
    "update range", "weapon",        "properties",    "arm countdown",   "overhead texts",
    "pointer",      "draw",          "keep-alive",    "container reopen"};

class GameTickTest : public ::testing::Test {
protected:
    // The world state is reset before the clock is set to 100000, so the first tick of a test
    // finds both stages long overdue.
    void SetUp() override {
        ResetWorldState();
        g_Stages.clear();
        SetTickStageObserver(Record);
        clock.Set(100000);
    }
    void TearDown() override {
        // The observer outlives the fixture unless it is taken out here, and later ticks would
        // still call Record.
        SetTickStageObserver(nullptr);
        ResetWorldState();
    }
    // Clearing first makes the returned list cover this one tick, even after a direct GameTick
    // call that also recorded its stages.
    std::vector<std::string> Tick(int catchUp = 0) {
        g_Stages.clear();
        GameTick(catchUp);
        return g_Stages;
    }
    // The head is taken by value, so extending it leaves the caller's list alone and kWorldOrder
    // can serve as the tail again and again.
    static std::vector<std::string> With(std::vector<std::string> head,
                                         const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
    CFakeClock clock;
};

TEST_F(GameTickTest, TheFirstTickRunsBothStagesWithOneClockStepThenTheWorldInItsOrder) {
    EXPECT_EQ(Tick(), With({"clock", "mouse", "gumps", "saved texts"}, kWorldOrder));
    EXPECT_EQ(g_TickMilliseconds, 100000u);
    EXPECT_EQ(g_GameClock.step, 1);
}

TEST_F(GameTickTest, StagesRunByTheirOwnIntervals) {
    Tick();
    clock.Advance(50); // interface (50 >= 33), not world (50 < 76)
    EXPECT_EQ(Tick(), (std::vector<std::string>{"mouse", "gumps"}));
    clock.Advance(20); // neither
    EXPECT_TRUE(Tick().empty());
    clock.Advance(10); // 80 since the world step, 30 since the interface step
    EXPECT_EQ(Tick(), kWorldOrder);
    clock.Advance(1000); // a second later: a clock step with the interface step
    EXPECT_EQ(Tick(), With({"clock", "mouse", "gumps", "saved texts"}, kWorldOrder));
    // The 1080 ms since the first clock step still count as one step, not as a backlog.
    EXPECT_EQ(g_GameClock.step, 2);
}

TEST_F(GameTickTest, ACatchUpTickDoesEverythingButDraw) {
    std::vector<std::string> expected = With({"clock", "mouse", "gumps", "saved texts"}, kWorldOrder);
    // Erasing by value keeps the order of the rest, so the test also shows that nothing moves when
    // the drawing is left out.
    std::erase(expected, "draw");
    EXPECT_EQ(Tick(1), expected);
}

TEST_F(GameTickTest, TheTickReadsTheTickSourceNotTheWallClock) {
    Tick();
    // Exactly 76 ms after the first tick: the world interval is inclusive.
    clock.Set(100000 + 76);
    GameTick(0);
    EXPECT_EQ(g_TickMilliseconds, 100076u);
    EXPECT_EQ(GetTickMilliseconds(), 100076u);
    EXPECT_EQ(g_LastWorldStep, 100076u);
    // The source wraps: unsigned differences still see 80 ms.
    ResetWorldState();
    // From 0xFFFFFFF0 to 0x40 is 16 ms up to the wrap and 64 after it. That is enough for both
    // stages but less than a second, hence no "clock" or "saved texts".
    clock.Set(0xFFFFFFF0u);
    GameTick(0);
    clock.Set(0x40u);
    EXPECT_EQ(Tick(), With({"mouse", "gumps"}, kWorldOrder));
}

TEST_F(GameTickTest, TheGameClockRollsOver) {
    struct Case {
        GameClock from;
        GameClock to;
    };
    // In the second case step 19 becomes 20 and carries: minute 59 to 60, hour 23 to 24, each back
    // to 0. The third stays below the limit and carries nothing.
    const Case cases[] = {
        {{13, 59, 45}, {14, 0, 0}}, // a step the server set too high rolls over as well
        {{23, 59, 19}, {0, 0, 0}},
        {{5, 10, 3}, {5, 10, 4}},
    };
    for (const Case& c : cases) {
        g_GameClock = c.from;
        AdvanceGameClock();
        EXPECT_EQ(g_GameClock.hour, c.to.hour);
        EXPECT_EQ(g_GameClock.minute, c.to.minute);
        EXPECT_EQ(g_GameClock.step, c.to.step);
    }
}

TEST_F(GameTickTest, SpamCreditDecaysAndNeverGoesBelowZero) {
    g_ConfigSpamLimit = 30;
    g_SpamCredit = 10;
    // 400 ms at a limit of 30 per second take off 12, more than the 10 there are.
    g_SpamDecayTime = 100000 - 400;
    Tick();
    EXPECT_EQ(g_SpamCredit, 0); // 10 - 12
    EXPECT_EQ(g_SpamDecayTime, 100000u);
    g_SpamCredit = 100;
    clock.Advance(100);
    Tick();
    // Another 100 ms take off 3, counted from the decay time the previous tick moved forward.
    EXPECT_EQ(g_SpamCredit, 97);
}

TEST_F(GameTickTest, TheArmDisarmCountdownReachesZeroAfter22WorldSteps) {
    g_ArmDisarmCooldown = 22;
    for (int i = 0; i < 21; ++i) {
        Tick();
        // Advancing by the full world interval after each tick makes every pass one world step,
        // and leaves the next step due when the loop ends.
        clock.Advance(76);
    }
    EXPECT_EQ(g_ArmDisarmCooldown, 1);
    Tick();
    EXPECT_EQ(g_ArmDisarmCooldown, 0);
    clock.Advance(76);
    Tick();
    // A further world step must leave the finished countdown at 0 and not take it to -1.
    EXPECT_EQ(g_ArmDisarmCooldown, 0);
}

} // namespace
