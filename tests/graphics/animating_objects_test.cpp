// Action stepping of animating mobiles, the season tables and the small helpers.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "graphics/animating_objects.h"
#include "world/mobile.h"
#include "world/seasons.h"
#include "world/world_state.h"

namespace {

// Plays actions on a mobile and records the frame it shows after each StepAnimations call, then
// checks the season remaps, the angle conversion and the mount rectangles. PlayAction enters the
// mobile in the global g_AnimatingObjects list, StepAnimations moves it on, and the end of the
// action takes it out again. Run drives that loop for the action tests. The list, the season and
// the world state are global, so the fixture resets them around each test.
class AnimatingObjects : public ::testing::Test {
protected:
    void SetUp() override { ResetWorldState(); }
    void TearDown() override {
        ClearAnimatingObjects();
        g_Season = 0;
        ResetWorldState();
    }
    // The frame shown after each StepAnimations call, until the action ends.
    static std::vector<int> Run(CMobile* mobile, int calls) {
        std::vector<int> frames;
        // The call limit keeps a test finite if an action never ends. The call that ends the
        // action is recorded as -1, since no action frame is shown then.
        for (int i = 0; i < calls && mobile->m_ActionPlaying; ++i) {
            StepAnimations();
            frames.push_back(mobile->m_ActionPlaying ? mobile->m_ActionFrame : -1);
        }
        return frames;
    }
};

TEST_F(AnimatingObjects, FramesStepTwoPresentsApartThenTheActionEnds) {
    CMobile* mobile = new CMobile(0x10, 400, 0);
    mobile->PlayAction(9, 5, 0, 1, 0, 0);
    // The only entry has index 1; -1 means that the mobile is not in the list.
    EXPECT_EQ(mobile->m_AnimatingIndex, 1);
    EXPECT_EQ(mobile->GetActionAnimation(), 0);
    // Frame 0 is seen after one call and the later frames after two, so five frames take 1 + 4 * 2
    // = 9 calls and the tenth ends the action.
    EXPECT_EQ(Run(mobile, 20), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, -1}));
    EXPECT_EQ(mobile->m_AnimatingIndex, -1);
    EXPECT_EQ(mobile->GetActionAnimation(), -1);
    EXPECT_TRUE(g_AnimatingObjects.empty());
    mobile->Destroy();
}

TEST_F(AnimatingObjects, RepeatFlagPlaysBackOnce) {
    CMobile* mobile = new CMobile(0x10, 400, 0);
    mobile->PlayAction(9, 5, 0, 1, 0, 1);
    // The way back starts at frame 3, so the last frame is not shown for longer than the others.
    const std::vector<int> want{0, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0, -1};
    EXPECT_EQ(Run(mobile, 40), want);
    mobile->Destroy();
}

TEST_F(AnimatingObjects, RepeatsAndReverseAndAZeroRepeatCount) {
    CMobile* mobile = new CMobile(0x10, 400, 0);
    // Two plays forward: the repeat index counts up and the shown action with it.
    mobile->PlayAction(3, 2, 0, 2, 0, 0);
    // Only the very first frame is short: the second play shows frame 0 for two calls.
    EXPECT_EQ(Run(mobile, 20), (std::vector<int>{0, 1, 1, 0, 0, 1, 1, -1}));
    // Reverse from the last frame and the last repeat.
    mobile->PlayAction(3, 2, 0, 2, 1, 0);
    // A reversed action starts at the repeat count minus one, here 2 - 1 = 1.
    EXPECT_EQ(mobile->m_ActionRepeatsLeft, 1);
    EXPECT_EQ(Run(mobile, 20), (std::vector<int>{1, 0, 0, 1, 1, 0, 0, -1}));
    // A server's repeat count of 0 plays once instead of (nearly) forever.
    mobile->PlayAction(3, 2, 0, 0, 0, 0);
    EXPECT_EQ(Run(mobile, 20), (std::vector<int>{0, 1, 1, -1}));
    mobile->PlayAction(3, 2, 0, 0, 1, 0);
    // A count of 0 must be taken as 1 before the subtraction, or the reversed start would be -1.
    EXPECT_EQ(mobile->m_ActionRepeatsLeft, 0);
    EXPECT_EQ(Run(mobile, 20), (std::vector<int>{1, 0, 0, -1}));
    // Adding twice keeps one entry.
    AddAnimatingObject(mobile);
    AddAnimatingObject(mobile);
    EXPECT_EQ(g_AnimatingObjects.size(), 1u);
    EXPECT_EQ(RemoveAnimatingObject(mobile, 0), 0);
    EXPECT_TRUE(g_AnimatingObjects.empty());
    mobile->Destroy();
}

TEST_F(AnimatingObjects, Seasons) {
    struct Case {
        int32_t season;
        uint16_t land, landWant, stat, statWant;
    };
    // Land and static ids are remapped independently, and an id without an entry for the season
    // comes back unchanged. Season 3 turns land 196 into 282 but leaves static 3239 alone; season
    // 7 changes neither.
    const Case cases[] = {
        {3, 196, 282, 3239, 3239},       {1, 196, 196, 3239, 3239},       {0, 196, 196, 3239, 3204},
        {2, 804, 804, 3239, 3144},       {4, 804, 804, 3239, 7068},       {3, 809, 918, 3300, 3300},
        {2, 0x4000, 0x4000, 3300, 3301}, {3, 0x4000, 0x4000, 3233, 3233}, {4, 1, 1, 3233, 7086},
        {7, 196, 196, 3239, 3239},
    };
    for (const Case& c : cases) {
        g_Season = c.season;
        EXPECT_EQ(RemapArtForSeason(c.land), c.landWant) << c.season << " " << c.land;
        EXPECT_EQ(RemapStaticForSeason(c.stat), c.statWant) << c.season << " " << c.stat;
    }
}

TEST_F(AnimatingObjects, AnglesAndMountRectangles) {
    EXPECT_EQ(RadiansToAngle256(std::numbers::pi_v<float> / 2), 64);
    EXPECT_EQ(RadiansToAngle256(std::numbers::pi_v<float>), 128);
    // -0.01 radians is about -0.4 units, which is cut towards zero and does not wrap to 255.
    EXPECT_EQ(RadiansToAngle256(-0.01f), 0);
    CMobile* mobile = new CMobile(0x10, 400, 0);
    Rect rect;
    mobile->GetMountRect(16020, 100, 50, rect);
    // The table row holds distances from the anchor (100, 50): 130 to each side, 50 up and 50
    // down.
    EXPECT_EQ(rect.left, 100 - 130);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 230);
    EXPECT_EQ(rect.bottom, 100);
    mobile->GetMountRect(1, 0, 0, rect); // not a mount of the table: its first row
    EXPECT_EQ(rect.left, -80);
    EXPECT_EQ(rect.top, -97);
    EXPECT_EQ(rect.bottom, 98);
    mobile->Destroy();
}

} // namespace
