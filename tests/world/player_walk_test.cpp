// The player's predicted steps without a server: the walkability of the next step with its
// diagonal deflection, the wrap of a step target, the playing of queued steps frame by frame,
// the fast-walk keys and the step offsets.
#include <gtest/gtest.h>

#include "base/data_files.h"
#include "walk_terrain.h"
#include "world/facets.h"
#include "world/player_walk.h"
#include "world/standing_height.h"

namespace {

// Starts each test from the same scene: flat land at height 0 around the centre cell, with the
// player standing on it and facing south (4). Tests that need another height or facing change it
// themselves.
class PlayerWalkTest : public WalkWorldTest {
protected:
    void SetUp() override {
        WalkWorldTest::SetUp();
        Land(kCentre, kCentre, 6);
        Player(kCentre, kCentre, 0, 4);
    }
    // An entry as a request leaves it.
    static void Queue(uint8_t direction, uint8_t previous, int8_t newZ = 0, uint8_t bigDrop = 0) {
        // The entry takes the slot at the old count, and the sequence is read after the increment,
        // so the first entry queued has sequence 1 and the second 2. AcceptWalk(1) in the last
        // test relies on this numbering.
        WalkQueueEntry& e = g_WalkQueue[g_WalkQueueCount++];
        // The queue is a global array, so the slot is cleared first. Otherwise a confirmed mark
        // from an earlier use could survive into this entry.
        e = WalkQueueEntry{};
        e.direction = direction;
        e.previousFacing = previous;
        e.sequence = static_cast<uint8_t>(g_WalkQueueCount);
        e.newZ = newZ;
        e.bigDrop = bigDrop;
    }
};

// CanWalkTo takes the direction and height by reference and may rewrite both. With 1 as the last
// argument it tries a move and falls back to a turn; with 0 it judges a turn alone.
TEST_F(PlayerWalkTest, StraightStepsAndTurns) {
    int32_t d = 4;
    // A value the flat land cannot give, so the 0 expected below proves that the call wrote the
    // height.
    int32_t z = -1;
    EXPECT_TRUE(CanWalkTo(d, z, 1));
    EXPECT_EQ(d, 4);
    EXPECT_EQ(z, 0);
    LandAt(kCentre, kCentre + 1, 0, kRockLand);
    EXPECT_FALSE(CanWalkTo(d, z, 1)) << "blocked and already facing south: nothing";
    LandAt(kCentre - 1, kCentre, 0, kRockLand);
    d = 6;
    EXPECT_TRUE(CanWalkTo(d, z, 1)) << "blocked, but facing elsewhere: a turn";
    d = 4;
    EXPECT_FALSE(CanWalkTo(d, z, 0)) << "a turn toward the facing is nothing";
    d = 2;
    EXPECT_TRUE(CanWalkTo(d, z, 0));
}

// Direction 1 is north-east, so its side cells lie to the north (0) and the east (2). The
// direction left in d tells which of the three steps was chosen.
TEST_F(PlayerWalkTest, ADiagonalBlockedOnOneSideIsDeflectedToTheOther) {
    struct Case {
        bool north, east, northEast;
        bool expected;
        int32_t direction;
    } cases[] = {
        {true, true, true, true, 1},   // all free: the diagonal
        {true, true, false, true, 2},  // both sides, target blocked: the clockwise side
        {false, true, true, true, 2},  // north blocked: east
        {true, false, true, true, 0},  // east blocked: north
        {false, true, false, true, 2}, // one side, whatever the target
        {false, false, true, true, 1}, // neither side: a turn, the player faces south
    };
    // Each case sets all three cells again and restarts d at 1, because the call before may have
    // deflected it.
    for (const Case& c : cases) {
        LandAt(kCentre, kCentre - 1, 0, c.north ? kPlainLand : kRockLand);
        LandAt(kCentre + 1, kCentre, 0, c.east ? kPlainLand : kRockLand);
        LandAt(kCentre + 1, kCentre - 1, 0, c.northEast ? kPlainLand : kRockLand);
        int32_t d = 1;
        int32_t z = 0;
        EXPECT_EQ(CanWalkTo(d, z, 1), c.expected) << c.north << c.east << c.northEast;
        EXPECT_EQ(d, c.direction) << c.north << c.east << c.northEast;
    }
    // The land is still that of the last case, with both sides blocked. Only the facing changes,
    // and with it the answer goes from a turn to nothing.
    g_Player->m_Direction = 1;
    int32_t d = 1;
    int32_t z = 0;
    EXPECT_FALSE(CanWalkTo(d, z, 1)) << "neither side while facing north-east: nothing";
}

TEST_F(PlayerWalkTest, PredictionFollowsUnconfirmedMovesOnly) {
    // Of these three entries only the second shifts the prediction: the first is confirmed and the
    // third merely turns. Hence y grows by one, not two, and x stays.
    Queue(4, 4, 0);
    Queue(4, 4, 0);
    g_WalkQueue[0].confirmed = 1; // the view centre has followed it already
    Queue(2, 4, 0);               // a turn
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    GetPredictedPosition(x, y, z);
    EXPECT_EQ(x, kCentre);
    EXPECT_EQ(y, kCentre + 1);
    // The player object still faces south, so the refusal shows that facing is taken from the
    // newest queued entry.
    int32_t d = 2;
    EXPECT_TRUE(CanWalkTo(d, z, 0) == false) << "the last entry already faces east";
}

TEST_F(PlayerWalkTest, StepTargetsWrapAtTheCurrentFacetsWrapWidth) {
    // The view centre decides whether wrapping applies at all. At 0 it lies inside the wrap width,
    // so -1 becomes the last column and, on the other facet, the width itself becomes 0.
    g_ViewX = 0;
    int32_t x = -1;
    int32_t y = 5;
    WrapStepTarget(x, y);
    EXPECT_EQ(x, GetFacetWrapWidth(0) - 1);
    ASSERT_TRUE(SetCurrentFacet(1));
    x = GetFacetWrapWidth(1);
    WrapStepTarget(x, y);
    EXPECT_EQ(x, 0);
    // Beyond the wrap width nothing wraps.
    g_ViewX = GetFacetWrapWidth(1) + 10;
    x = GetFacetWrapWidth(1) + 11;
    WrapStepTarget(x, y);
    EXPECT_EQ(x, GetFacetWrapWidth(1) + 11);
    // The current facet is global, so it is put back to the one the first half of the test used.
    SetCurrentFacet(0);
}

TEST_F(PlayerWalkTest, AMovePlaysItsFramesThenMovesThePlayer) {
    Queue(4, 4, 0);
    int32_t frames = 0;
    // The cap of 20 ends the loop with a failure below, not a hang, if the step is never applied.
    while (g_WalkStepsApplied == 0 && frames < 20) {
        ApplyPlayerStep();
        ++frames;
        if (g_WalkStepsApplied == 0) {
            EXPECT_EQ(g_Player->m_Y, kCentre) << "still on the old cell mid-step";
        }
    }
    EXPECT_EQ(frames, 4) << "the default walk of four frames";
    EXPECT_EQ(g_Player->m_Y, kCentre + 1);
    EXPECT_EQ(g_WalkQueueCount, 1) << "played, waiting for its confirmation";
    EXPECT_EQ(g_StepFrame, 0);
    EXPECT_TRUE(IsWalkIdle()) << "played steps awaiting confirmation leave room for the next";
}

TEST_F(PlayerWalkTest, ATurnTakesOneFrameAndAConfirmedEntryLeaves) {
    // The direction differs from the previous facing, which makes the entry a turn. Being
    // confirmed before it plays, it leaves the queue at once, unlike the unconfirmed move in the
    // test before.
    Queue(2, 4, 0);
    g_WalkQueue[0].confirmed = 1;
    ApplyPlayerStep();
    EXPECT_EQ(g_Player->m_Direction, 2);
    EXPECT_EQ(g_Player->m_X, kCentre);
    EXPECT_EQ(g_WalkQueueCount, 0);
    EXPECT_TRUE(IsWalkIdle());
    ApplyPlayerStep();
    EXPECT_EQ(g_PlayerWalkFrame, 3) << "standing again";
}

TEST_F(PlayerWalkTest, AMountedRunOfOneFrameStillTakesAFrame) {
    // Half of one frame is 0 in whole numbers, so the step must be held to at least one frame to
    // be played.
    g_AnimInfo[400] = {4, 1}; // one run frame, halved for the mounted player
    g_Player->m_Mounted = 1;
    g_StepRunning = 1;
    Queue(4, 4, 0);
    ApplyPlayerStep();
    EXPECT_EQ(g_StepFrames, 1);
    EXPECT_EQ(g_Player->m_Y, kCentre + 1);
    g_AnimInfo[400] = {0, 0};
}

TEST_F(PlayerWalkTest, ABigDropLengthensTheStep) {
    Player(kCentre, kCentre, 30, 4);
    Queue(4, 4, 8, 1); // a drop of 22
    int32_t frames = 0;
    while (g_WalkStepsApplied == 0 && frames < 20) {
        ApplyPlayerStep();
        ++frames;
    }
    // Eight frames: the usual four plus four more for the drop. The final height comes from the
    // entry's newZ, since the land itself lies at 0.
    EXPECT_EQ(frames, 4 + 2 * 2);
    EXPECT_EQ(g_Player->m_Z, 8);
}

TEST_F(PlayerWalkTest, WalkKeysFillTheFirstEmptySlotAndLeaveInOrder) {
    CPlayerMobile& p = *g_Player;
    for (uint32_t key : {11u, 12u, 13u, 14u, 15u, 16u})
        p.PushWalkKey(key);
    EXPECT_EQ(p.m_WalkKeys[4], 15u) << "the sixth finds no slot";
    // Popping empties the slot, so 17 then lands in slot 0 and leaves before 12: keys go out in
    // slot order, not by age.
    EXPECT_EQ(p.PopWalkKey(), 11u);
    p.PushWalkKey(17);
    EXPECT_EQ(p.m_WalkKeys[0], 17u);
    // Slots 5 and -1 are out of range and ignored. Slot 1 is valid, so 42 replaces 12 there; 13,
    // 14 and 15 follow, and 0 then means that no key is left.
    p.SetWalkKey(99, 5);
    p.SetWalkKey(99, -1);
    p.SetWalkKey(42, 1);
    EXPECT_EQ(p.PopWalkKey(), 17u);
    EXPECT_EQ(p.PopWalkKey(), 42u);
    for (int i = 0; i < 3; ++i)
        p.PopWalkKey();
    EXPECT_EQ(p.PopWalkKey(), 0u);
}

TEST_F(PlayerWalkTest, StepOffsetsFollowTheDirection) {
    // Frame 2 of 4 is half a step. North moves 11 right and 11 up, half of 22 on both axes, while
    // north-east moves 22 right, half of 44.
    g_StepFrames = 4;
    struct Case {
        int32_t d, x, y;
    } cases[] = {{0, 11, -11}, {1, 22, 0},  {2, 11, 11},   {3, 0, 22},
                 {4, -11, 11}, {5, -22, 0}, {6, -11, -11}, {7, 0, -22}};
    for (const Case& c : cases) {
        SetStepOffset(c.d, 2);
        EXPECT_EQ(g_StepOffsetX, c.x) << c.d;
        EXPECT_EQ(g_StepOffsetY, c.y) << c.d;
    }
    SetStepOffset(9, 3);
    // This 0 is what direction 7 left behind in the loop's last case.
    EXPECT_EQ(g_StepOffsetX, 0) << "a direction above 7 leaves the offsets";
}

TEST_F(PlayerWalkTest, AcceptanceAndDenialWithoutAConnection) {
    Queue(4, 4, 0);
    Queue(4, 4, 0);
    // Sequence 1 matches the first entry. It has not been played yet, so it stays queued with its
    // mark while the view centre already moves.
    AcceptWalk(1);
    EXPECT_EQ(g_ViewY, kCentre + 1) << "the view centre follows a confirmed move";
    EXPECT_EQ(g_WalkQueue[0].confirmed, 1u);
    AcceptWalk(77);
    EXPECT_TRUE(g_WalkBlocked) << "an unknown sequence resynchronises";
    EXPECT_EQ(g_WalkQueueCount, 0);
    // A denial places both the player and the view at the given position, lifts the block set
    // above and restarts the sequence at 0.
    DenyWalk(5, 90, 91, 7);
    EXPECT_FALSE(g_WalkBlocked);
    EXPECT_EQ(g_WalkSequence, 0);
    EXPECT_EQ(g_Player->m_X, 90);
    EXPECT_EQ(g_Player->m_Y, 91);
    EXPECT_EQ(g_Player->m_Z, 7);
    EXPECT_EQ(g_ViewX, 90);
}

} // namespace
