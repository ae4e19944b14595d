// Graphic effects tick by tick: paths and arrival, homing, frames in every cycle, explosions,
// effects shown on a mobile, and what a mobile's end does to the effects about it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/crt_random.h"
#include "graphics/effect_sequence.h"
#include "graphics/missile_effects.h"
#include "graphics/roof.h"
#include "graphics/world_frame.h"
#include "gump/gump_list.h"
#include "support/scene_fixtures.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/player.h"

namespace {

// SetUp gives this graphic a quality of 5, so its cycle is five frames: 0x1000 through 0x1004.
constexpr uint16_t kCycleGraphic = 0x1000;

// Collects the effects in gump list order. The pointers are borrowed and go stale when an effect
// ends, so tests call this again after stepping and keep a handle for an effect that may end.
std::vector<CMissileGump*> OpenEffects() {
    std::vector<CMissileGump*> effects;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsMissileGump()) effects.push_back(static_cast<CMissileGump*>(gump));
    return effects;
}

// Ticks until the effect ends; the tick it ended at, or -1 when it still runs after the limit.
// Held by identity: an explosion that follows may be built where the effect lay.
int32_t TicksToEnd(CObjectHandle<CMissileGump> effect, int32_t limit = 600) {
    for (int32_t tick = 1; tick <= limit; ++tick) {
        // Step may destroy the effect, so the handle is tested before it is used again. A result
        // of 1 means that the very first step ended it.
        effect->Step();
        if (!IsValidObject(effect)) return tick;
    }
    return -1;
}

// Sets up a view centred on tile (10, 10) with no roof and one animated graphic. Time passes only
// when a test calls Step, so tick counts are exact.
class MissileEffects : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldView(400, 400, 10, 10);
        g_MapWidth = 64;
        CentreScrollOn(10, 10);
        g_RoofZ = g_RoofCutZ = kNoRoof;
        m_Tiledata.Set(kCycleGraphic, 0, 0);
        g_StaticTiledata[kCycleGraphic].quality = 5;
    }
    void TearDown() override {
        // Ends effects a test left running before the sequencing state and the world view they
        // belong to are reset.
        CloseMissileGumps();
        ResetEffectSequencing();
        TearDownWorldView();
    }
    // Takes a view point but stores the screen rectangle with the scroll added, as tests that
    // place the rectangle themselves must do too. The fixture keeps no record of the mobile, so
    // the caller destroys it.
    CMobile* MakeMobile(uint32_t serial, int16_t x, int16_t y, int32_t screenX, int32_t screenY) {
        auto* mobile = new CMobile(serial, 400, 0);
        mobile->m_X = x;
        mobile->m_Y = y;
        mobile->LinkIntoCell();
        // A 20 x 20 figure centred on the given view point.
        mobile->m_ScreenRect = Rect{screenX - 10 + g_ViewScrollX, screenY - 10 + g_ViewScrollY,
                                    screenX + 10 + g_ViewScrollX, screenY + 10 + g_ViewScrollY};
        return mobile;
    }
    CTestTiledata m_Tiledata;
};

TEST_F(MissileEffects, ASpeedZeroEffectOverOneHundredPixelsEndsAtTheEleventhTick) {
    // 25 units of height are 100 pixels straight up.
    CObjectHandle<CMissileGump> effect =
        CreateDragEffectLocToLoc(kCycleGraphic, TilePoint{10, 10, 0}, TilePoint{10, 10, 25});
    ASSERT_NE(effect, nullptr);
    // Drag effects move at speed 5: redo the path at speed 0 through the general factory.
    delete effect;
    CreateGraphicEffect(0, nullptr, nullptr, kCycleGraphic, TilePoint{10, 10, 0}, TilePoint{10, 10, 25}, 0, 0,
                        0, 0, 1, 0);
    ASSERT_EQ(OpenEffects().size(), 1u);
    effect = OpenEffects()[0];
    // At 10 pixels a tick the 100 pixels take ten steps, and an eleventh ends the effect. It is
    // thus still alive on the tick it reaches its target.
    EXPECT_EQ(effect->m_StepsLeft, 11);
    EXPECT_DOUBLE_EQ(effect->m_StepY, -10.0);
    EXPECT_EQ(effect->m_Direction, 0); // fixed direction
    const int32_t startY = effect->m_Y;
    for (int32_t tick = 1; tick <= 10; ++tick) {
        effect->Step();
        ASSERT_TRUE(IsValidObject(effect)) << tick;
        EXPECT_EQ(effect->m_Y, startY - 10 * tick);
    }
    // After ten steps the scene object has climbed the full 25 units along with the screen
    // position.
    EXPECT_EQ(effect->m_SceneObject->m_Z, 25);
    effect->Step();
    EXPECT_FALSE(IsValidObject(effect));
}

// A path shorter than one step must not overshoot or run on. With the last argument set, the
// effect leaves an explosion when it arrives.
TEST_F(MissileEffects, ShortPathsArriveAtTheFirstTickAndMayExplode) {
    struct Case {
        uint8_t speed;
        TilePoint target;
    };
    // No distance at all, and 100 pixels at speed 255 (one step would be 520 pixels).
    for (const Case& c : {Case{0, TilePoint{10, 10, 0}}, Case{255, TilePoint{10, 10, 25}}}) {
        CreateGraphicEffect(0, nullptr, nullptr, kCycleGraphic, TilePoint{10, 10, 0}, c.target, c.speed, 0, 0,
                            0, 0, 1);
        ASSERT_EQ(OpenEffects().size(), 1u);
        CObjectHandle<CMissileGump> effect = OpenEffects()[0];
        // With no distance to cover, dividing by the path length would give a step that is not a
        // number, and the effect would never get a usable position.
        EXPECT_TRUE(std::isfinite(effect->m_StepX) && std::isfinite(effect->m_StepY));
        EXPECT_EQ(TicksToEnd(effect), 1) << int(c.speed);
        // The explosion at the target tile: graphic 14001 for 13 ticks.
        ASSERT_EQ(OpenEffects().size(), 1u);
        CMissileGump* explosion = OpenEffects()[0];
        EXPECT_EQ(explosion->m_BaseGraphic, kTileExplosionGraphic);
        EXPECT_TRUE(explosion->m_Stationary);
        EXPECT_EQ(explosion->m_SceneObject->m_Z, c.target.z);
        // Running the explosion to its end also empties the effect list, which the next case needs
        // for its count of 1.
        EXPECT_EQ(TicksToEnd(explosion), 13);
    }
}

TEST_F(MissileEffects, AFreeEffectPointsAlongItsPath) {
    // From (10, 10) to (14, 10): down and to the right on screen, at 45 degrees.
    CreateGraphicEffect(0, nullptr, nullptr, kCycleGraphic, TilePoint{10, 10, 0}, TilePoint{14, 10, 0}, 0, 0,
                        0, 0, 0, 0);
    CObjectHandle<CMissileGump> effect = OpenEffects()[0];
    EXPECT_TRUE(effect->m_Rotates);
    // The circle has 256 directions, so 45 degrees is 32, and 128 adds half a turn.
    EXPECT_EQ(effect->m_Direction, uint8_t(32 + 128));
    // The art's quality byte gives the cycle of a free effect.
    EXPECT_EQ(effect->m_LastGraphic, kCycleGraphic + 4);
}

// Homing follows the mobile's screen rectangle and not a fixed tile. The empty target point passed
// to the factory plays no part in the path.
TEST_F(MissileEffects, AHomingEffectArrivesWithinTwentyFourPixelsAndExplodesAboveItsTarget) {
    CMobile* target = MakeMobile(0x51, 12, 10, 300, 200);
    // From a view point 100 pixels left of the target: speed 2 homes at 10 pixels a tick.
    const TilePoint source{10, 12, 0};
    int32_t sx = 0, sy = 0;
    GetTileScreenPoint(source, sx, sy);
    // Replaces the rectangle MakeMobile gave, putting its centre exactly 100 pixels right of the
    // source on the same row, so the distance is round and purely horizontal.
    target->m_ScreenRect = Rect{sx + 100 - 10 + g_ViewScrollX, sy - 10 + g_ViewScrollY,
                                sx + 100 + 10 + g_ViewScrollX, sy + 10 + g_ViewScrollY};
    CreateGraphicEffect(0, nullptr, target, kCycleGraphic, source, TilePoint{}, 2, 0, 0, 0, 0, 1);
    CObjectHandle<CMissileGump> effect = OpenEffects()[0];
    EXPECT_EQ(effect->m_HomingSpeed, 10);
    EXPECT_EQ(effect->m_TargetObject, target);
    // Eight steps of ten leave 20 pixels, inside the 24 of arrival: the ninth tick ends it.
    EXPECT_EQ(TicksToEnd(effect), 9);
    ASSERT_EQ(OpenEffects().size(), 1u);
    EXPECT_EQ(OpenEffects()[0]->m_BaseGraphic, kHomingExplosionGraphic);
    // The target stands at height 0 and the explosion one unit above it.
    EXPECT_EQ(OpenEffects()[0]->m_SceneObject->m_Z, 1);
    // This explosion lasts 9 ticks, against 13 for the one at a tile.
    EXPECT_EQ(TicksToEnd(OpenEffects()[0]), 9);
    target->Destroy();
}

TEST_F(MissileEffects, AHomingTargetStraightAboveGetsAFiniteStep) {
    CMobile* target = MakeMobile(0x52, 10, 10, 0, 0);
    CreateGraphicEffect(0, nullptr, target, kCycleGraphic, TilePoint{12, 12, 0}, TilePoint{}, 0, 0, 0, 0, 0,
                        0);
    CObjectHandle<CMissileGump> effect = OpenEffects()[0];
    // The target moves to a tile straight above the effect on screen.
    target->m_X = 11;
    target->m_Y = 11;
    // The rectangle is centred at the effect's own column, 200 pixels up, so the horizontal
    // distance is exactly 0. Any slope taken as height over width would divide by zero here.
    target->m_ScreenRect = Rect{effect->m_X - 10 + g_ViewScrollX, effect->m_Y - 210 + g_ViewScrollY,
                                effect->m_X + 10 + g_ViewScrollX, effect->m_Y - 190 + g_ViewScrollY};
    effect->Step();
    ASSERT_TRUE(IsValidObject(effect));
    EXPECT_EQ(effect->m_StepX, 0.0);
    // The world steps come from the screen step by a separate conversion, so each must be checked
    // as well; one infinite value would throw the scene object off the map.
    EXPECT_TRUE(std::isfinite(effect->m_SceneObject->m_WorldStepX));
    EXPECT_TRUE(std::isfinite(effect->m_SceneObject->m_WorldStepY));
    EXPECT_TRUE(std::isfinite(effect->m_SceneObject->m_WorldStepZ));
    target->Destroy();
    EXPECT_TRUE(OpenEffects().empty()); // the effect aimed at it went with it
}

// The twelve offsets are what is seen after each step, so the starting frame is not among them.
struct FrameCase {
    const char* name;
    bool reverse;
    bool pingPong;
    std::vector<int32_t> shown; // offsets from the base, tick by tick
};

// Forward goes from offset 4 to 0 and reverse from 0 to 4. Ping-pong turns round at both ends
// without showing an end frame twice: 3, 4, 3 and 1, 0, 1. With both flags set the sequence equals
// that of plain ping-pong.
TEST_F(MissileEffects, StationaryFramesCycleReverseAndPingPong) {
    const FrameCase cases[] = {
        {"forward", false, false, {1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2}},
        {"ping-pong", false, true, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4}},
        {"reverse", true, false, {4, 3, 2, 1, 0, 4, 3, 2, 1, 0, 4, 3}},
        {"reverse ping-pong", true, true, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4}},
    };
    for (const FrameCase& c : cases) {
        // Speed 10: a frame every tick; duration 13 lasts 13 ticks.
        CreateGraphicEffect(2, nullptr, nullptr, kCycleGraphic, TilePoint{10, 10, 0}, TilePoint{}, 10, 13,
                            c.reverse, c.pingPong, 0, 0);
        CObjectHandle<CMissileGump> effect = OpenEffects()[0];
        // The base frame is shown until the first step, also in reverse, which then jumps to
        // offset 4.
        EXPECT_EQ(effect->m_CurrentGraphic, kCycleGraphic) << c.name;
        for (size_t tick = 0; tick < c.shown.size(); ++tick) {
            effect->Step();
            ASSERT_TRUE(IsValidObject(effect)) << c.name;
            EXPECT_EQ(effect->m_CurrentGraphic - kCycleGraphic, c.shown[tick])
                << c.name << " tick " << tick + 1;
        }
        // Twelve steps have been checked, so this is the thirteenth and uses up the duration.
        effect->Step();
        EXPECT_FALSE(IsValidObject(effect)) << c.name;
    }
}

TEST_F(MissileEffects, FrameDelaysAndCyclesStayInRange) {
    struct Case {
        uint8_t speed;
        uint16_t graphic;
        uint8_t quality;
        uint8_t delay;
        uint16_t last;
    };
    // The delay is 11 minus the speed and at least 1: speed 5 gives 6, while 12 and 255 must not
    // wrap round to a huge delay. Quality 0 leaves a single frame, so the last equals the base.
    // Graphic 0xFFFF is cut to 0x3FFF, and its cycle may not run past that.
    const Case cases[] = {
        {0, kCycleGraphic, 5, 11, kCycleGraphic + 4},
        {10, kCycleGraphic, 5, 1, kCycleGraphic + 4},
        {11, kCycleGraphic, 5, 1, kCycleGraphic + 4},
        {12, kCycleGraphic, 5, 1, kCycleGraphic + 4},
        {255, kCycleGraphic, 5, 1, kCycleGraphic + 4},
        {5, kCycleGraphic, 0, 6, kCycleGraphic},
        {5, 0xFFFF, 9, 6, 0x3FFF},
    };
    for (const Case& c : cases) {
        g_StaticTiledata[kCycleGraphic].quality = c.quality;
        // Built directly on the stack, the effect ends with each turn of the loop and never takes
        // a step, so the values are those the constructor chose.
        CMissileGump effect(c.graphic, TilePoint{10, 10, 0}, c.speed, 5, false, false);
        EXPECT_EQ(effect.m_FrameDelay, c.delay) << int(c.speed);
        EXPECT_EQ(effect.m_LastGraphic, c.last) << int(c.speed);
        EXPECT_LE(effect.m_CurrentGraphic, 0x3FFF);
        EXPECT_GE(effect.m_LastGraphic, effect.m_BaseGraphic);
    }
}

TEST_F(MissileEffects, HueAndRenderModeAreBounded) {
    CMissileGump inRange(kCycleGraphic, TilePoint{10, 10, 0}, 10, 5, false, false, 2999, 0x12);
    EXPECT_EQ(inRange.m_Hue, 2999u);
    EXPECT_EQ(inRange.m_RenderMode, 2u);
    CMissileGump outside(kCycleGraphic, TilePoint{10, 10, 0}, 10, 5, false, false, 0x80000001, 0xFFFFFFFF);
    // The hue is rejected as a whole: clearing just the top bit would have left 1. The render mode
    // keeps its low four bits, so 0x12 gives 2 and all ones give 15.
    EXPECT_EQ(outside.m_Hue, 0u);
    EXPECT_EQ(outside.m_RenderMode, 15u);
}

TEST_F(MissileEffects, AnEffectOnAMobileHangsInItsChainAndGoesWithIt) {
    CMobile* mobile = MakeMobile(0x60, 10, 10, 200, 200);
    CreateGraphicEffect(3, mobile, nullptr, kCycleGraphic, TilePoint{}, TilePoint{}, 10, 50, 0, 0, 0, 0);
    CreateGraphicEffect(3, mobile, nullptr, kCycleGraphic, TilePoint{}, TilePoint{}, 10, 50, 0, 0, 0, 0);
    ASSERT_EQ(OpenEffects().size(), 2u);
    // The mobile holds the head of the chain and each effect links to the next through
    // m_NextAttached, so two effects give a head with a successor.
    auto* first = static_cast<CMissileGump*>(mobile->m_EffectChain);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_SceneObject, nullptr);
    EXPECT_NE(first->m_NextAttached, nullptr);
    EXPECT_EQ(first->GetAttachedMobile(), mobile);
    first->Step();
    EXPECT_TRUE(IsValidObject(first)); // drawn by the mobile: no scene object needed
    // Types 1 and 3 without a source mobile make nothing.
    CreateGraphicEffect(3, nullptr, nullptr, kCycleGraphic, TilePoint{}, TilePoint{}, 10, 50, 0, 0, 0, 0);
    CreateGraphicEffect(1, nullptr, nullptr, kCycleGraphic, TilePoint{}, TilePoint{}, 10, 50, 0, 0, 0, 0);
    // An unknown type also makes nothing, which is why the count stays at 2.
    CreateGraphicEffect(9, nullptr, nullptr, kCycleGraphic, TilePoint{}, TilePoint{}, 10, 50, 0, 0, 0, 0);
    EXPECT_EQ(OpenEffects().size(), 2u);
    // Both effects must go with the mobile, since they are drawn through it and point back to it.
    mobile->Destroy();
    EXPECT_TRUE(OpenEffects().empty());
}

TEST_F(MissileEffects, LightningUsesRandomGumpFramesForSixTicks) {
    CMobile* mobile = MakeMobile(0x61, 10, 10, 200, 200);
    // A fixed seed gives the same frames in every run.
    CrtSrand(7);
    // The duration passed is 0, yet the flash lasts six ticks, so type 1 sets its own length.
    CreateHuedEffect(1, mobile, nullptr, 0, TilePoint{}, TilePoint{}, 0, 0, 0, 0, 0, 0, 33, 0);
    CObjectHandle<CMissileGump> flash = OpenEffects()[0];
    EXPECT_TRUE(flash->m_RandomFrames);
    // The tile points passed are empty, so the 10 can only come from the mobile. Unlike an effect
    // of type 3, a flash has a scene object of its own.
    EXPECT_EQ(flash->m_SceneObject->m_X, 10);
    for (int32_t tick = 1; tick <= 5; ++tick) {
        flash->Step();
        ASSERT_TRUE(IsValidObject(flash));
        EXPECT_GE(flash->m_CurrentGraphic, kLightningFirstGump);
        EXPECT_LE(flash->m_CurrentGraphic, kLightningLastGump);
    }
    flash->Step();
    EXPECT_FALSE(IsValidObject(flash));
    mobile->Destroy();
}

TEST_F(MissileEffects, ClosingTheEffectsAndShiftingTheViewReachEveryMissile) {
    CreateDragEffectLocToLoc(kCycleGraphic, TilePoint{10, 10, 0}, TilePoint{13, 10, 0});
    CObjectHandle<CMissileGump> effect = OpenEffects()[0];
    const int32_t x = effect->m_X, targetX = effect->m_TargetScreenX;
    // Position and target move by the same amount, so the remaining path is unchanged. Shifting
    // one alone would bend the flight when the view scrolls.
    ShiftMissileGumps(5, -3);
    EXPECT_EQ(effect->m_X, x + 5);
    EXPECT_EQ(effect->m_TargetScreenX, targetX + 5);
    // The effect is not open to automatic closing, so CloseMissileGumps has to end it whatever
    // this answers.
    EXPECT_FALSE(effect->IsAutoClosable());
    CloseMissileGumps();
    EXPECT_TRUE(OpenEffects().empty());
}

} // namespace
