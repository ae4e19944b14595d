// The body-type table of "mobtypes.txt" and the choice of animation entry and frame.
#include <gtest/gtest.h>

#include <string>

#include "graphics/body_types.h"
#include "support/scene_fixtures.h"
#include "world/mobile.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace {

// Fills the global body-type table from text lines and checks which animation entry, frame and
// action are chosen for a body. ParseLine stores a type and flags per body; SelectAnimation and
// its equipment and seated variants use them to pick a file layout, then add the action and the
// direction group. The fixture loads a fixed set of bodies before each test, so the expected
// entries depend on those lines. The last tests cover held items and the small lookup tables.
class BodyTypes : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        GetMobTypeTable()->Clear();
        // The flags are hexadecimal, so "201 ANIMAL 20" sets 0x20. Most of these bodies carry a
        // single flag or none, which ties a changed result to that flag.
        for (const char* line : {"1 MONSTER 0", "2 MONSTER 8", "3 MONSTER 4", "4 SEA_MONSTER 0",
                                 "200 ANIMAL 0", "201 ANIMAL 20", "5 MONSTER 200", "6 MONSTER 400",
                                 "7 MONSTER 40", "400 HUMAN 0", "8 MONSTER 80", "1000 MONSTER 400"})
            GetMobTypeTable()->ParseLine(line);
    }
    void TearDown() override {
        GetMobTypeTable()->Clear();
        ResetWorldState();
    }
};

TEST_F(BodyTypes, LinesOfTheFile) {
    CMobTypeTable& table = *GetMobTypeTable();
    // The fixture's bodies are dropped so that the answers below come from this test's lines
    // alone.
    table.Clear();
    struct Case {
        const char* line;
        bool taken;
    };
    // A line is taken when it has a body from 1 to 2047, a known type and flags. Case does not
    // matter and "sEA_thing" still counts as a sea monster, so the whole type word is not
    // compared. Text from '#' on is ignored, which leaves "17 # MONSTER 0" without a type.
    const Case cases[] = {
        {"12 sEA_thing 20", true},     {"# 13 HUMAN 0", false},   {"0 HUMAN 0", false},
        {"2048 HUMAN 0", false},       {"2047 human 1", true},    {"14 Xylophone 0", false},
        {"15 HUMAN", false},           {"garbage", false},        {"", false},
        {"16 ANIMAL 4 # a dog", true}, {"17 # MONSTER 0", false}, {"-3 MONSTER 0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.ParseLine(c.line), c.taken) << c.line;
    EXPECT_EQ(table.GetType(12), kMobSeaMonster);
    EXPECT_TRUE(table.UsesMonsterLayout(12));
    EXPECT_TRUE(table.IsHuman(2047));
    EXPECT_TRUE(table.TestFlagBit0(2047));
    EXPECT_TRUE(table.IsAnimal(16));
    EXPECT_TRUE(table.HasStandAction(16));
    // A later line replaces an earlier one.
    EXPECT_TRUE(table.ParseLine("12 HUMAN 1000"));
    EXPECT_TRUE(table.IsHuman(12));
    EXPECT_TRUE(table.KeepsAction12(12));
}

TEST_F(BodyTypes, AbsentBodiesAreEquipmentWithoutFlags) {
    const CMobTypeTable& table = *GetMobTypeTable();
    EXPECT_EQ(table.GetType(999), kMobEquipment);
    EXPECT_FALSE(table.IsHuman(999));
    EXPECT_FALSE(table.IsAnimal(999));
    EXPECT_FALSE(table.HasRunAction(999));
    EXPECT_FALSE(table.KeepsAction12(999));
    // Outside 0 to 2047: the entry of body 0.
    EXPECT_EQ(table.GetType(-5), kMobEquipment);
    EXPECT_EQ(table.GetType(5000), kMobEquipment);
    // Sliced: every body below 400, then monsters, animals and flag 0x2000.
    EXPECT_TRUE(table.IsSlicedBody(399));
    EXPECT_FALSE(table.IsSlicedBody(400));
    EXPECT_FALSE(table.IsSlicedBody(999));
    GetMobTypeTable()->ParseLine("999 HUMAN 2000");
    EXPECT_TRUE(table.IsSlicedBody(999));
}

// One call of SelectAnimation with its expected results. The action is both input and output,
// hence action and wantAction; idle is set on the mobile and is not passed as an argument.
struct SelectCase {
    const char* what;
    int32_t body;
    uint8_t direction;
    int32_t counter;
    int32_t actionFrame; // -1: no action animation
    uint16_t action;
    int32_t idle;
    int32_t running;
    int32_t wantEntry;
    int32_t wantFrame;
    uint16_t wantAction;
};

TEST_F(BodyTypes, SelectAnimationTable) {
    // An entry is the body's base plus 5 per action plus the direction group. The bases are 110 *
    // body for monsters, 22000 + 65 * (body - 200) for animals and 35000 + 175 * (body - 400) for
    // humans. Monster 2 running at direction 3 uses action 19: 220 + 5 * 19 + 0 = 315. Walk frames
    // wrap: counter 12 gives 3 for a human (modulo 9), counter 6 gives 2 for an animal (modulo 4).
    // Body 6 in the human layout would land at -33950, so its entry is -1.
    const SelectCase cases[] = {
        {"human walks unarmed facing 1", 400, 1, 5, -1, 0, 0, 0, 35000 + 0 + 2, 5, 0},
        {"human walks facing 7", 400, 7, 12, -1, 0, 0, 0, 35000 + 4, 3, 0},
        {"human stands facing 3", 400, 3, 7, -1, 0, 1, 0, 35000 + 20 + 0, 0, 4},
        {"human runs facing 4", 400, 4, 10, -1, 0, 0, 1, 35000 + 10 + 1, 1, 2},
        {"monster runs without 0x8", 1, 3, 4, -1, 0, 0, 1, 110 + 0, 4, 0},
        {"monster runs with 0x8", 2, 3, 4, -1, 0, 0, 1, 220 + 95, 4, 19},
        {"monster stands", 1, 6, 4, -1, 0, 1, 0, 110 + 5 + 3, 0, 1},
        {"monster stands with 0x4", 3, 6, 7, -1, 0, 1, 0, 330 + 40 + 3, 2, 8},
        {"sea monster runs", 4, 0, 11, -1, 0, 0, 1, 440 + 5 + 3, 2, 1},
        {"animal walks", 200, 5, 6, -1, 0, 0, 0, 22000 + 2, 2, 0},
        {"animal stands", 200, 2, 6, -1, 0, 1, 0, 22000 + 10 + 1, 0, 2},
        {"monster in the human layout", 1000, 3, 10, -1, 0, 1, 0, 35000 + 175 * 600, 1, 0},
        {"an entry before the file is none", 6, 3, 10, -1, 0, 1, 0, -1, 1, 0},
        {"monster in the animal layout", 7, 3, 10, -1, 0, 1, 0, 22000 + 65 * (7 - 200) + 10, 0, 2},
        {"action 12 of a monster becomes 4", 1, 3, 0, 2, 12, 0, 0, 110 + 20, 2, 12},
        {"action 12 of a human is kept", 400, 3, 0, 2, 12, 0, 0, 35000 + 60, 2, 12},
        {"action past 34 shows action 0 frame 0", 400, 3, 0, 3, 40, 0, 0, 35000, 0, 40},
        {"flag 0x200 makes 10 into 4", 5, 3, 0, 1, 10, 0, 0, 550 + 20, 1, 10},
        {"flag 0x80 makes 4 into 5", 8, 3, 0, 1, 4, 0, 0, 880 + 25, 1, 4},
        {"flag 0x400 maps through its column", 1000, 3, 0, 1, 2, 0, 0, 35000 + 175 * 600 + 105, 1, 2},
        {"animal with 0x20 maps through its column", 201, 3, 0, 1, 1, 0, 0, 110 * 201 + 95, 1, 1},
    };
    for (const SelectCase& c : cases) {
        CMobile* mobile = new CMobile(0x100, static_cast<uint16_t>(c.body), 0);
        mobile->m_Idle = c.idle;
        // The action is passed by reference, so the call works on a copy. A remap during an action
        // changes only the entry: action 12 of a monster reads the frames of action 4 but is still
        // reported as 12.
        uint16_t action = c.action;
        // -7 is no expected result, so an output that was never written fails the comparison.
        int32_t entry = -7, frame = -7;
        const int32_t animBody = SelectAnimation(c.body, c.direction, c.counter, c.actionFrame, action, 0,
                                                 c.running, mobile, entry, frame);
        EXPECT_EQ(animBody, c.body) << c.what;
        EXPECT_EQ(entry, c.wantEntry) << c.what;
        EXPECT_EQ(frame, c.wantFrame) << c.what;
        EXPECT_EQ(action, c.wantAction) << c.what;
        mobile->Destroy();
    }
}

TEST_F(BodyTypes, BodyZeroAndMirroredDirections) {
    uint16_t action = 0;
    int32_t entry = 5, frame = 5;
    // Body 0 needs no mobile, and both outputs are overwritten with 0.
    EXPECT_EQ(SelectAnimation(0, 0, 0, -1, action, 0, 0, nullptr, entry, frame), 0);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(frame, 0);
    // Five drawn groups serve eight directions. Directions 0, 1 and 2 share the groups of 6, 5 and
    // 4 and are shown mirrored.
    const uint8_t groups[8] = {3, 2, 1, 0, 1, 2, 3, 4};
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(g_AnimDirectionGroups[d], groups[d]);
        EXPECT_EQ(g_AnimDirectionMirrored[d] != 0, d <= 2) << d;
    }
}

TEST_F(BodyTypes, HumanStancesFollowWhatIsHeld) {
    CTestTiledata tiles;
    // The stance depends on the animation number in the tile data of the held item's graphic, so
    // these entries must be set before items with those graphics are tried.
    g_StaticTiledata[0x100].animation = 611; // two-handed
    g_StaticTiledata[0x101].animation = 577; // carried like nothing
    g_StaticTiledata[0x102].animation = 700; // a one-handed weapon
    CMobile* mobile = new CMobile(0x100, 400, 0);
    auto choose = [&](int32_t idle, int32_t running, int32_t& frame) {
        uint16_t action = 0;
        int32_t entry = 0;
        SelectAnimation(400, 3, 4, -1, action, 0, running, mobile, entry, frame);
        // SelectAnimation writes the chosen action back, and that action is the stance under test;
        // direction and counter only affect entry and frame.
        return action;
    };
    int32_t frame = 0;
    mobile->m_WarMode = 1;
    mobile->m_Idle = 1;
    EXPECT_EQ(choose(1, 0, frame), 7);
    CItem* sword = new CItem(0x40000001, 0x100, 0);
    // A failed equip would make the following stances meaningless, so the test stops here.
    ASSERT_TRUE(sword->EquipOn(mobile, 1));
    EXPECT_EQ(choose(1, 0, frame), 8);
    mobile->m_Idle = 0;
    // The same two-handed item gives 8 standing and 15 walking while war mode is on.
    EXPECT_EQ(choose(0, 0, frame), 15);
    mobile->m_WarMode = 0;
    EXPECT_EQ(choose(0, 1, frame), 2); // no layer-2 item: unarmed run
    CItem* held = new CItem(0x40000002, 0x102, 0);
    ASSERT_TRUE(held->EquipOn(mobile, 2));
    // The item on layer 2 changes the peaceful run from 2 to 3 and the walk from 0 to 1.
    EXPECT_EQ(choose(0, 1, frame), 3);
    EXPECT_EQ(choose(0, 0, frame), 1);
    mobile->Destroy();
}

TEST_F(BodyTypes, DeathAndSeatedFrames) {
    int32_t entry = 0, frame = 0;
    SelectEquipmentAnimation(400, 3, entry, frame);
    EXPECT_EQ(entry, 35000 + 5 * 21);
    EXPECT_EQ(frame, 5);
    // Bit 0x80 selects the second death action, 22 instead of 21, and the low bits still hold
    // direction 3.
    SelectEquipmentAnimation(400, 0x83, entry, frame);
    EXPECT_EQ(entry, 35000 + 5 * 22);
    SelectEquipmentAnimation(1, 3, entry, frame);
    EXPECT_EQ(entry, 110 + 10);
    EXPECT_EQ(frame, 3);
    // With only 0x80 set the direction is 0, which is group 3. The second action differs by
    // layout: 8 for this sea monster, 12 for the animal below.
    SelectEquipmentAnimation(4, 0x80, entry, frame);
    EXPECT_EQ(entry, 440 + 40 + 3);
    SelectEquipmentAnimation(200, 0x80, entry, frame);
    EXPECT_EQ(entry, 22000 + 60 + 3);
    // Direction 6 uses action 25 with group 3, while direction 2 falls to the standing action 4
    // with group 1.
    SelectSeatedAnimation(400, 6, entry, frame);
    EXPECT_EQ(entry, 35000 + 125 + 3);
    EXPECT_EQ(frame, 0);
    SelectSeatedAnimation(400, 2, entry, frame);
    EXPECT_EQ(entry, 35000 + 20 + 1);
}

TEST_F(BodyTypes, SmallTables) {
    EXPECT_EQ(GetMountBody(16020), 243);
    EXPECT_EQ(GetMountBody(16062), 799);
    EXPECT_EQ(GetMountBody(16022), 200);
    // The animation is replaced in place, and only when body and animation both match a row. Body
    // 400 with 423 and body 401 with 424 each match one half, so they return false and keep the
    // number.
    int32_t anim = 423;
    EXPECT_TRUE(RemapEquipmentAnim(401, anim));
    EXPECT_EQ(anim, 842);
    anim = 571;
    EXPECT_TRUE(RemapEquipmentAnim(745, anim));
    EXPECT_EQ(anim, 822);
    anim = 423;
    EXPECT_FALSE(RemapEquipmentAnim(400, anim));
    EXPECT_EQ(anim, 423);
    anim = 424;
    EXPECT_FALSE(RemapEquipmentAnim(401, anim));
    EXPECT_EQ(GetBodyStatuetteArt(1), 8415);
    EXPECT_EQ(GetBodyStatuetteArt(300), 9760);
    EXPECT_EQ(GetBodyStatuetteArt(319), 9779);
    EXPECT_EQ(GetBodyStatuetteArt(747), 9770);
    EXPECT_EQ(GetBodyStatuetteArt(110), 8407);
    // 0 means that the body has no statuette, and a negative body gets the same answer.
    EXPECT_EQ(GetBodyStatuetteArt(32), 0);
    EXPECT_EQ(GetBodyStatuetteArt(-1), 0);
    EXPECT_TRUE(IsInCarryList(g_TwoHandedStanceAnims, 651));
    EXPECT_FALSE(IsInCarryList(g_TwoHandedStanceAnims, 650));
    // Animation 0 must not count as a list member, or an item without an animation would pass for
    // one that is carried.
    EXPECT_FALSE(IsInCarryList(g_UnarmedCarryAnims, 0));
}

} // namespace
