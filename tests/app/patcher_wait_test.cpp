// Waiting for the starter program through a fake process table and a fake clock.
#include "app/patcher.h"
#include "patcher_fixture.h"

using namespace patcher_test;

namespace {

class StarterWaitTest : public PatcherTest {
protected:
    static constexpr int kStarterPid = 300;
    uint32_t start = 0;
    void SetUp() override {
        PatcherTest::SetUp();
        start = CFakeClock::Now();
    }
    uint32_t Elapsed() const { return CFakeClock::Now() - start; }
};

TEST_F(StarterWaitTest, NoStarterRunningReturnsAtOnce) {
    table.AddProcess(10, table.uid, "/usr/bin/something");
    EXPECT_TRUE(WaitForStarterExit());
    EXPECT_EQ(Elapsed(), 0u);
    EXPECT_TRUE(table.terminated.empty());
}

TEST_F(StarterWaitTest, StarterThatEndsIsWaitedFor) {
    table.AddProcess(kStarterPid, table.uid, starter);
    table.endsAt.push_back({kStarterPid, start + 3500});
    Write("patpat.def", "changepatchnumber x 1\n");
    EXPECT_TRUE(RunPatchHandOver());
    // Seen gone at the first one-second tick after it ended.
    EXPECT_EQ(Elapsed(), 4000u);
    EXPECT_TRUE(table.terminated.empty());
    EXPECT_EQ(table.spawned.size(), 1u);
}

TEST_F(StarterWaitTest, StarterThatStaysIsEndedAfterFifteenTicks) {
    table.AddProcess(kStarterPid, table.uid, starter);
    EXPECT_TRUE(WaitForStarterExit());
    ASSERT_EQ(table.terminated, std::vector<int>{kStarterPid});
    EXPECT_EQ(Elapsed(), 15000u);
}

TEST_F(StarterWaitTest, StarterGuardStillHeldWaitsFiveSecondsMore) {
    table.AddProcess(kStarterPid, table.uid, starter);
    table.guardHeld = true;
    EXPECT_TRUE(WaitForStarterExit());
    EXPECT_EQ(Elapsed(), 20000u);
    EXPECT_EQ(table.sleeps.back(), 5000u);
}

TEST_F(StarterWaitTest, OnlyTheRecordedStarterOfThisUserIsTouched) {
    // Same file name elsewhere, the same program of another user, and the starter
    // marked as replaced while it ran.
    table.AddProcess(20, table.uid, (root / "other" / "qmstart").string());
    table.AddProcess(21, table.uid + 1, starter);
    table.AddProcess(22, table.uid, "/usr/bin/QMSTART");
    EXPECT_TRUE(WaitForStarterExit());
    EXPECT_TRUE(table.terminated.empty());
    EXPECT_EQ(Elapsed(), 0u);

    table.AddProcess(kStarterPid, table.uid, starter + " (deleted)");
    EXPECT_TRUE(WaitForStarterExit());
    EXPECT_EQ(table.terminated, std::vector<int>{kStarterPid});
}

TEST_F(StarterWaitTest, StarterThatCannotBeEndedFailsTheWait) {
    table.AddProcess(kStarterPid, table.uid, starter);
    table.unkillable.insert(kStarterPid);
    EXPECT_FALSE(WaitForStarterExit());
    // Fifteen ticks, then 99 looks 100 ms apart.
    EXPECT_EQ(Elapsed(), 15000u + 9900u);

    // The hand-over cannot go on: the client ends with a report in words, and the
    // script goes with it so that the next start is not held up as well.
    Write("a", "old");
    Write("a.new", "new");
    Write("patpat.def", "moveandreplacefile a a.new\n");
    EXPECT_FATAL_EXIT(RunPatchHandOver());
    EXPECT_EQ(Read("a"), "old");
    EXPECT_FALSE(Exists("patpat.def"));
    EXPECT_TRUE(table.spawned.empty());
    EXPECT_NE(fatal.LastFatalText().find("still running"), std::string::npos) << fatal.LastFatalText();
    EXPECT_NE(fatal.LastFatalText().find(starter), std::string::npos);
}

TEST_F(StarterWaitTest, StandingClockStillEndsTheWait) {
    struct StandingTable : CFakeProcessTable {
        void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
    } standing;
    standing.clock = &clock;
    standing.AddProcess(kStarterPid, standing.uid, starter);
    SetProcessTable(&standing);
    EXPECT_TRUE(WaitForStarterExit());
    EXPECT_EQ(standing.terminated, std::vector<int>{kStarterPid});
    SetProcessTable(&table);
}

} // namespace
