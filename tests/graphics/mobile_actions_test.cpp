// Mobile actions, notoriety, step frames, idle fidgets, turning toward the combatant and
// footsteps.
#include <gtest/gtest.h>

#include "base/crt_random.h"
#include "base/data_files.h"
#include "fake_clock.h"
#include "graphics/animating_objects.h"
#include "graphics/mobile_draw_inputs.h"
#include "world/death_links.h"
#include "world/mob_types.h"
#include "world/mobile_actions.h"
#include "world/world_test_support.h"

namespace {

// Checks how a mobile's state turns into numbers the game acts on: notoriety answers, step frames,
// idle and death actions, facing and footstep sounds. Most tests build a mobile of body 400, set
// its fields directly, call one function and destroy the mobile by hand. Several answers depend on
// global tables, the clock or the count of living mobiles, so each test sets what it needs, and
// the changes are undone at its end or in the shared teardown.
class MobileActions : public WorldTest {
protected:
    // The wording flag goes back to 1 here because asking about a notoriety of 101 sets it to 0,
    // which would otherwise last into later tests.
    void TearDown() override {
        ClearAnimatingObjects();
        GetMobTypeTable()->Clear();
        g_CriminalWording = 1;
        WorldTest::TearDown();
    }
};

TEST_F(MobileActions, NotorietyTests) {
    CMobile* mobile = new CMobile(0x10, 400, 0);
    struct Case {
        int32_t notoriety;
        bool notInnocent;
        bool mayHelp;
        int32_t index;
    };
    const Case cases[] = {{1, false, true, 1}, {5, true, false, 5}, {3, true, true, 3},
                          {4, true, false, 4}, {6, true, false, 6}, {7, true, true, 7}};
    for (const Case& c : cases) {
        mobile->m_Notoriety = c.notoriety;
        EXPECT_EQ(mobile->IsNotInnocent(), c.notInnocent) << c.notoriety;
        EXPECT_EQ(mobile->MayHelpFreely(), c.mayHelp) << c.notoriety;
        EXPECT_EQ(mobile->GetNotorietyIndex(), c.index) << c.notoriety;
    }
    // The ordinary notorieties must leave the wording flag alone; this has to be checked before
    // 101 is tried, since that value clears it.
    EXPECT_EQ(g_CriminalWording, 1);
    mobile->m_Notoriety = 101;
    EXPECT_FALSE(mobile->IsNotInnocent());
    EXPECT_TRUE(mobile->MayHelpFreely());
    EXPECT_EQ(g_CriminalWording, 0);
    mobile->Destroy();
}

TEST_F(MobileActions, StepFrames) {
    // The animation table is global, so both rows are kept and put back at the end.
    const AnimInfoRecord saved400 = g_AnimInfo[400], saved50 = g_AnimInfo[50];
    // Walking reads the first number of the row and running the second, so body 400 takes 8
    // frames, then 4.
    g_AnimInfo[400] = {8, 4};
    g_AnimInfo[50] = {6, 3};
    CMobile* mobile = new CMobile(0x10, 400, 0);
    EXPECT_EQ(mobile->GetStepFrames(), 8);
    mobile->m_Running = 1;
    EXPECT_EQ(mobile->GetStepFrames(), 4);
    // Falling overrides the row: 12 frames at either height, even with the running flag still set.
    mobile->m_Falling = 1;
    mobile->m_FallHeight = 30;
    EXPECT_EQ(mobile->GetStepFrames(), 12);
    mobile->m_FallHeight = 22;
    EXPECT_EQ(mobile->GetStepFrames(), 12);
    mobile->m_Falling = 0;
    mobile->m_Running = 0;
    // Bodies past the table read row 50; the body itself stays.
    mobile->m_Graphic = 1200;
    EXPECT_EQ(mobile->GetStepFrames(), 6);
    EXPECT_EQ(mobile->m_Graphic, 1200);
    mobile->Destroy();
    g_AnimInfo[400] = saved400;
    g_AnimInfo[50] = saved50;
}

TEST_F(MobileActions, IdleFidgets) {
    CFakeClock clock;
    CMobile* mobile = new CMobile(0x10, 400, 0);
    mobile->m_LastUpdate = 0;
    clock.Set(15000);
    for (int i = 0; i < 3000; ++i)
        PlayIdleAnimation(mobile);
    EXPECT_FALSE(mobile->m_ActionPlaying) << "exactly 15 seconds is not long enough";
    clock.Set(15001);
    // A fidget starts by chance, so the seed is fixed and up to 3000 tries are allowed.
    CrtSrand(1);
    for (int i = 0; i < 3000 && !mobile->m_ActionPlaying; ++i)
        PlayIdleAnimation(mobile);
    ASSERT_TRUE(mobile->m_ActionPlaying);
    EXPECT_TRUE(mobile->m_Action == 5 || mobile->m_Action == 6);
    EXPECT_EQ(mobile->m_LastUpdate, 15001u);
    // The action must be over, or the flag checked after the crowd arrives would still be set from
    // this fidget.
    mobile->EndActionAnimation();
    // With more than 20 mobiles nobody fidgets.
    std::vector<CMobile*> crowd;
    // These 20 and the first mobile make 21, just over the limit.
    for (int i = 0; i < 20; ++i)
        crowd.push_back(new CMobile(0x100 + i, 400, 0));
    // 24999 ms after the last update, so only the crowd can hold the fidget back.
    clock.Set(40000);
    for (int i = 0; i < 3000; ++i)
        PlayIdleAnimation(mobile);
    EXPECT_FALSE(mobile->m_ActionPlaying);
    for (CMobile* other : crowd)
        other->Destroy();
    mobile->Destroy();
}

TEST_F(MobileActions, DeathActionsByType) {
    GetMobTypeTable()->ParseLine("4 SEA_MONSTER 0");
    GetMobTypeTable()->ParseLine("1 MONSTER 0");
    struct Case {
        uint16_t body;
        uint8_t flag;
        uint16_t action;
        uint16_t frames;
    };
    // The flag chooses between two actions for the monster (2 or 3) and for body 400 (21 or 22),
    // while the sea monster plays action 8 with 15 frames either way.
    const Case cases[] = {{4, 0, 8, 15}, {4, 1, 8, 15},   {1, 1, 2, 5},
                          {1, 0, 3, 5},  {400, 1, 21, 5}, {400, 0, 22, 5}};
    uint32_t serial = 0x20;
    for (const Case& c : cases) {
        CMobile* mobile = new CMobile(serial++, c.body, 0);
        mobile->PlayDeath(0, c.flag);
        EXPECT_EQ(mobile->m_Action, c.action) << c.body;
        EXPECT_EQ(mobile->m_ActionFrameCount, c.frames) << c.body;
        EXPECT_EQ(mobile->m_Dying, 1);
        // Dying sets the top bit of the serial, so 0x20 becomes 0x80000020.
        EXPECT_NE(mobile->GetSerial() & 0x80000000u, 0u);
        ClearAnimatingObjects();
        mobile->m_Dying = 0;
        mobile->Destroy();
    }
}

TEST_F(MobileActions, ADeathWithACorpseLinksThemUntilTheLinkIsReleased) {
    CCorpse* corpse = new CCorpse(0x40000050, 0x2006);
    CMobile* mobile = new CMobile(0x50, 400, 0);
    mobile->m_Direction = 3;
    mobile->PlayDeath(0x40000050, 1);
    ASSERT_EQ(GetDeathLinkCount(), 1);
    const DeathLink* link = GetDeathLink(0);
    EXPECT_EQ(link->corpseSerial, 0x40000050u);
    EXPECT_EQ(link->mobileSerial, 0x80000050u);
    EXPECT_EQ(link->direction, 3);
    EXPECT_EQ(link->flag, 1);
    EXPECT_EQ(FindLinkedCorpse(mobile), corpse);
    EXPECT_TRUE(IsCorpseShowingDeath(corpse));

    // The link is released by the corpse's serial; both objects still exist, yet neither lookup
    // connects them any more.
    RemoveDeathLink(0x40000050, 0, 1);
    EXPECT_EQ(FindLinkedCorpse(mobile), nullptr);
    EXPECT_FALSE(IsCorpseShowingDeath(corpse));
    ClearAnimatingObjects();
    mobile->m_Dying = 0;
    mobile->Destroy();
    corpse->Destroy();
}

TEST_F(MobileActions, DirectionTowardTheCombatant) {
    // Each row is x offset, y offset and direction. Only the signs matter, so (5, 0) gives 2 just
    // as (1, 0) would, and no offset at all gives 7, the same as (-1, -1).
    const int32_t cases[][3] = {{0, 0, 7}, {0, -3, 0}, {2, -1, 1}, {5, 0, 2},  {1, 1, 3},
                                {0, 9, 4}, {-1, 4, 5}, {-7, 0, 6}, {-1, -1, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(DirectionOfSigns(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

TEST_F(MobileActions, FootstepSounds) {
    // The last number is the sound, 0 where none is due. Action 24 sounds on frames 1 and 3,
    // whereas 0 and 23 sound on 1 and 6.
    const int32_t cases[][3] = {{0, 1, 299},  {0, 6, 300},  {7, 1, 299}, {23, 1, 299}, {23, 6, 300},
                                {24, 1, 297}, {24, 3, 298}, {24, 6, 0},  {0, 2, 0},    {8, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FootstepSoundFor(c[0], c[1]), c[2]) << c[0] << " frame " << c[1];
}

} // namespace
