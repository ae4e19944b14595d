// Object records replayed into the world: creation and update, the wrap near the facet's edge,
// the mobile step queue with its jump and playback, idle mobiles, pruning, death links,
// a house design across a world item message, use and pick-up.
#include <algorithm>
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "base/data_files.h"
#include "client_requests.h"
#include "fake_clock.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "world/death_links.h"
#include "world/multi_components.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/player_walk.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world_test_support.h"

namespace {

// The serial alone decides what a record becomes: the tests build both kinds with the same helper,
// and the low serial gives a mobile, the one from 0x40000000 up an item.
constexpr uint32_t kItem = 0x40000010;
constexpr uint32_t kMobile = 0x00000020;

WorldObjectRecord Item(uint32_t serial, uint16_t graphic, int32_t x, int32_t y) {
    return ObjectRecordAt(serial, graphic, x, y);
}

class ObjectUpdatesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Time moves only when a test advances this clock, which makes the idle limit exact to the
        // millisecond.
        clock.Set(10000);
        // Objects are kept or dropped by their distance from this centre, so the tests place
        // theirs close to 100, 100 and move the centre to push them out of range.
        g_ViewX = g_ViewY = 100;
        // Four frames to a walking step, two to a running one, for every body.
        std::fill(std::begin(g_AnimInfo), std::end(g_AnimInfo), AnimInfoRecord{4, 2});
    }
    void TearDown() override {
        std::fill(std::begin(g_AnimInfo), std::end(g_AnimInfo), AnimInfoRecord{});
        WorldTest::TearDown();
        // Only tests that called Capture have a connection. It is deleted and the pointer cleared
        // so that the next test starts without one.
        if (g_GameConnection) {
            delete g_GameConnection;
            g_GameConnection = nullptr;
        }
    }
    CMobile* Mobile(uint32_t serial) { return FindMobileBySerial(serial); }
    // Copies everything queued so far and takes nothing out, so a later call also returns the
    // earlier requests. Capture must have made the connection first.
    std::vector<uint8_t> Sent() {
        auto queue = g_GameConnection->SendQueue();
        return {queue.begin(), queue.end()};
    }
    void Capture() {
        CreateGameConnection();
        g_GameConnection->gameMode = true;
    }
    CFakeClock clock;
};

TEST_F(ObjectUpdatesTest, AWorldItemIsCreatedThenUpdatedInPlace) {
    WorldObjectRecord r = Item(kItem, 100, 101, 102);
    r.hue = 33;
    r.flags = 0x20;
    // An item keeps the whole direction byte, bit 0x80 included, whereas a mobile's direction
    // loses that bit when it is placed.
    r.direction = 0x83;
    UpdateWorldObject(r);
    CItem* item = FindObjectBySerial(kItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_X, 101);
    EXPECT_EQ(item->m_Y, 102);
    EXPECT_EQ(item->m_Hue, 33);
    EXPECT_EQ(item->m_Direction, 0x83);
    EXPECT_EQ(item->m_StatusFlags, 0x20);
    EXPECT_FALSE(item->m_Removed);
    r.x = 103;
    r.amount = 7;
    UpdateWorldObject(r);
    EXPECT_EQ(FindObjectBySerial(kItem), item);
    EXPECT_EQ(item->m_X, 103);
    EXPECT_EQ(item->m_Amount, 7);
    EXPECT_EQ(g_TopLevelObjects.Head(), item);
    EXPECT_EQ(item->m_LinkNext, nullptr); // placed once, not twice
}

TEST_F(ObjectUpdatesTest, GraphicsChooseTheClassAndAMultiGraphicBecomesGraphicOne) {
    // Tiles 200 and 201 get their class from their flags. The spellbook and the corpse below have
    // no flags set and are recognised by graphic.
    Tile(200).flags = kTileFlagContainer;
    Tile(201).flags = kTileFlagMap;
    UpdateWorldObject(Item(kItem + 1, 200, 100, 100));
    UpdateWorldObject(Item(kItem + 2, 201, 100, 100));
    UpdateWorldObject(Item(kItem + 3, 3834, 100, 100));
    UpdateWorldObject(Item(kItem + 4, kCorpseGraphic, 100, 100));
    UpdateWorldObject(Item(kItem + 5, 0x4005, 100, 100));
    EXPECT_TRUE(FindObjectBySerial(kItem + 1)->IsContainer());
    EXPECT_TRUE(FindObjectBySerial(kItem + 2)->IsMapItem());
    EXPECT_TRUE(FindObjectBySerial(kItem + 3)->IsSpellbook());
    EXPECT_TRUE(FindObjectBySerial(kItem + 4)->IsCorpse());
    EXPECT_EQ(FindObjectBySerial(kItem + 5)->m_Graphic, 1);
}

TEST_F(ObjectUpdatesTest, PositionsWrapNearTheFacetEdge) {
    struct Case {
        int32_t viewX;
        int32_t x;
        int32_t placed;
    };
    // The wrap width is 5120. An item at 5115 seen from 10 is placed at 5115 - 5120 = -5, and one
    // at 3 seen from 5115 at 3 + 5120 = 5123, so each lands beside the centre and not a whole map
    // away.
    const Case cases[] = {
        {10, 5115, -5},     // the centre near 0, the item near the wrap width
        {5115, 3, 5123},    // and the other way
        {5200, 5190, 5190}, // beyond the wrap width nothing wraps
    };
    for (const Case& c : cases) {
        g_ViewX = c.viewX;
        g_ViewY = 100;
        UpdateWorldObject(Item(kItem, 100, c.x, 100));
        CItem* item = FindObjectBySerial(kItem);
        ASSERT_NE(item, nullptr) << c.viewX;
        EXPECT_EQ(item->m_X, c.placed) << c.viewX;
        // Removed so that the next case creates the item anew instead of updating this one.
        item->Destroy();
    }
}

TEST_F(ObjectUpdatesTest, AnItemOutsideTheUpdateRangeIsNotKept) {
    // Nineteen tiles from the centre is already out of range, and nothing may be left behind in
    // the list of world objects.
    UpdateWorldObject(Item(kItem, 100, 100 + 19, 100));
    EXPECT_EQ(FindObjectBySerial(kItem), nullptr);
    EXPECT_TRUE(g_WorldObjects.IsEmpty());
}

TEST_F(ObjectUpdatesTest, MobileStepsQueueUpToFourAndTheFifthUpdateJumps) {
    WorldObjectRecord r = Item(kMobile, 400, 100, 100);
    r.direction = 2;
    UpdateWorldObject(r);
    CMobile* mobile = Mobile(kMobile);
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->m_StepCount, 0);
    UpdateWorldObject(r); // the same state: nothing queued
    EXPECT_EQ(mobile->m_StepCount, 0);

    for (int step = 1; step <= 4; ++step) {
        r.x = 100 + step;
        // An update only queues the step. The mobile's own position stays at 100 until
        // UpdateWorldObjects plays the queue, which this test never calls.
        UpdateWorldObject(r);
        EXPECT_EQ(mobile->m_StepCount, step);
        if (step == 4) break; // with a full queue any update jumps
        // A repeat is compared with the last queued step and not with where the mobile stands,
        // otherwise each repeat would fill another place in the queue.
        UpdateWorldObject(r); // identical to the last queued step
        EXPECT_EQ(mobile->m_StepCount, step);
    }
    EXPECT_EQ(mobile->m_X, 100); // still where it stood
    EXPECT_EQ(mobile->m_StepQueue[3].x, 104);
    r.x = 105;
    r.direction = 0x82; // running
    // With four steps waiting, the fifth update empties the queue and puts the mobile straight at
    // 105. The running bit is taken off, so 0x82 is stored as direction 2.
    UpdateWorldObject(r);
    EXPECT_EQ(mobile->m_StepCount, 0);
    EXPECT_EQ(mobile->m_X, 105);
    EXPECT_EQ(mobile->m_Direction, 2);
    EXPECT_EQ(mobile->m_StepFramesLeft, 1);
}

TEST_F(ObjectUpdatesTest, TheTickPlaysQueuedStepsOneTileSmoothlyAJumpAtOnce) {
    WorldObjectRecord r = Item(kMobile, 400, 100, 100);
    UpdateWorldObject(r);
    CMobile* mobile = Mobile(kMobile);
    r.x = 101;
    r.direction = 1;
    UpdateWorldObject(r);
    // Queued behind the step to 101, so it is measured from there: 101 to 103 is two tiles and
    // cannot be played as one step.
    r.x = 103; // two tiles: shown without step frames
    UpdateWorldObject(r);

    UpdateWorldObjects();
    EXPECT_EQ(mobile->m_X, 101);
    EXPECT_EQ(mobile->m_StepFrom.x, 100);
    EXPECT_EQ(mobile->m_StepCount, 1);
    const int32_t frames = mobile->m_StepFramesLeft;
    EXPECT_GT(frames, 0);
    int32_t x = 0, y = 0;
    // The first tick has already used one frame, so the step's full length is the frames left plus
    // one. The expected offset is computed with the same function the playback must agree with.
    ComputeStepOffset(1, frames, frames + 1, x, y);
    EXPECT_EQ(mobile->m_StepOffsetX, x);
    // The remaining ticks finish the first step, and the last of them also takes the jump, which
    // adds no frames or offset of its own.
    for (int i = 0; i < frames; ++i)
        UpdateWorldObjects();
    EXPECT_EQ(mobile->m_StepFramesLeft, 0);
    EXPECT_EQ(mobile->m_X, 103); // taken on the tick the last frame ended
    EXPECT_EQ(mobile->m_StepCount, 0);
    EXPECT_EQ(mobile->m_StepOffsetX, 0);
}

TEST_F(ObjectUpdatesTest, StepOffsetsByDirection) {
    const int32_t expected[8][2] = {{11, -11}, {22, 0},  {11, 11},   {0, 22},
                                    {-11, 11}, {-22, 0}, {-11, -11}, {0, -22}};
    for (uint8_t direction = 0; direction < 8; ++direction) {
        int32_t x = 0, y = 0;
        // Two of four frames left is half a step: 22 of the 44 pixels along a screen axis, or 11
        // of 22 on each axis for a diagonal.
        ComputeStepOffset(direction, 2, 4, x, y);
        EXPECT_EQ(x, expected[direction][0]) << int(direction);
        EXPECT_EQ(y, expected[direction][1]) << int(direction);
    }
    // Starting from 5 shows that the function really writes 0 for a direction outside 0 to 7 and
    // does not merely leave the value alone.
    int32_t x = 5, y = 5;
    ComputeStepOffset(9, 2, 4, x, y);
    EXPECT_EQ(x, 0);
    ComputeStepOffset(1, 1, 0, x, y); // no frame count counts as one
    EXPECT_EQ(x, 44);
}

TEST_F(ObjectUpdatesTest, AMobileWithoutUpdatesForMoreThan2000MsStandsIdle) {
    UpdateWorldObject(Item(kMobile, 400, 100, 100));
    UpdateWorldObject(Item(kMobile + 1, 80, 101, 100));
    CMobile* mobile = Mobile(kMobile);
    UpdateWorldObjects();
    EXPECT_EQ(mobile->m_Idle, 0);
    EXPECT_EQ(Mobile(kMobile + 1)->m_Idle, 1); // body 80 at once
    // Exactly 2000 ms is still within the limit, and the single millisecond added next passes it.
    clock.Advance(2000);
    UpdateWorldObjects();
    EXPECT_EQ(mobile->m_Idle, 0);
    clock.Advance(1);
    UpdateWorldObjects();
    EXPECT_EQ(mobile->m_Idle, 1);
    EXPECT_EQ(mobile->m_FrameCounter, 3);
    // An update wakes it.
    WorldObjectRecord r = Item(kMobile, 400, 101, 100);
    // The idle state must end with the update itself; no tick runs between this call and the
    // check.
    UpdateWorldObject(r);
    EXPECT_EQ(mobile->m_Idle, 0);
}

TEST_F(ObjectUpdatesTest, AnIdlePlayerWhoseBodyAlwaysAnimatesAdvancesItsStepFrame) {
    const struct {
        uint16_t body;
        int32_t framesLater;
    } cases[] = {{13, 4}, {574, 4}, {400, 3}};
    for (const auto& c : cases) {
        // Each case needs a fresh player because the body is given at construction. The walk frame
        // starts at 3, so 4 means that it advanced and 3 that it stood still.
        g_Player = new CPlayerMobile(1, c.body);
        g_Player->PlaceInWorld(PackPosition(100, 100), 0);
        g_Player->m_Idle = 1;
        g_PlayerWalkFrame = 3;
        UpdateWorldObjects();
        EXPECT_EQ(g_PlayerWalkFrame, c.framesLater) << c.body;
        g_Player->Destroy();
        g_Player = nullptr;
    }
}

TEST_F(ObjectUpdatesTest, TheTickPrunesWhatLeftTheUpdateRange) {
    UpdateWorldObject(Item(kItem, 100, 110, 100));
    UpdateWorldObject(Item(kMobile, 400, 90, 100));
    // From 80 the item at 110 is 30 tiles away and goes, while the mobile at 90 is only 10 away
    // and stays. Moving on to 60 puts the mobile 30 away too.
    g_ViewX = 80;
    UpdateWorldObjects();
    EXPECT_EQ(FindObjectBySerial(kItem), nullptr);
    EXPECT_NE(FindObjectBySerial(kMobile), nullptr);
    g_ViewX = 60;
    PruneWorldObjects();
    EXPECT_EQ(FindObjectBySerial(kMobile), nullptr);
}

TEST_F(ObjectUpdatesTest, AHouseDesignSurvivesTheNextWorldItemForItsHouse) {
    UpdateWorldObject(Item(kItem, 0x4005, 100, 100));
    CItem* house = FindObjectBySerial(kItem);
    // A design given to the house keeps the multi id its list was built for.
    auto* design = new CMultiComponents;
    // The id has to match the graphic 0x4005, whose multi is 5. The update compares the two and
    // keeps the attached list only when they agree.
    design->m_MultiId = 5;
    design->m_Owner = house;
    house->m_Multi = design;
    UpdateWorldObject(Item(kItem, 0x4005, 100, 100));
    EXPECT_EQ(house->m_Multi, design);
    // Another multi id replaces the list (this one has no data, so none is left).
    UpdateWorldObject(Item(kItem, 0x4006, 100, 100));
    EXPECT_EQ(house->m_Multi, nullptr);
    EXPECT_FALSE(house->m_Removed);
}

TEST_F(ObjectUpdatesTest, DeathLinksHideTheCorpseUntilTheDeathEnds) {
    UpdateWorldObject(Item(kItem, kCorpseGraphic, 100, 100));
    UpdateWorldObject(Item(kMobile, 400, 101, 100));
    CItem* corpse = FindObjectBySerial(kItem);
    CItem* mobile = FindObjectBySerial(kMobile);
    // The dying mobile is filed under its serial with the top bit set, so it must be looked up and
    // linked by that number from here on.
    mobile->SetSerial(kMobile | 0x80000000); // dying
    // Returns the index of the link, 0 for the first. Adding the same corpse again returns 0 too
    // and leaves the linked mobile as it was, which the lookup by corpse confirms below.
    EXPECT_EQ(AddDeathLink(kItem, kMobile | 0x80000000, 3, 0), 0);
    EXPECT_EQ(AddDeathLink(kItem + 1, 7, 3, 0), 1); // a new record's own index
    EXPECT_EQ(AddDeathLink(kItem, 9, 1, 1), 0);     // the existing record
    EXPECT_EQ(GetDeathLinkCount(), 2);
    // Either serial is enough to find a link, and 0 stands for the one that is not given.
    EXPECT_TRUE(IsInDeathLinks(kItem, 0));
    EXPECT_TRUE(IsInDeathLinks(0, 7));
    EXPECT_EQ(FindDyingMobileByCorpse(kItem), mobile);

    // Ending the link turns the corpse to the stored direction 3, here with bit 0x80 added. The
    // last argument, 1, spares the mobile.
    RemoveDeathLink(kItem, 0, 1); // keep the mobile
    EXPECT_EQ(corpse->m_Direction, 3 | 0x80);
    EXPECT_EQ(FindObjectBySerial(kMobile | 0x80000000), mobile);
    EXPECT_EQ(GetDeathLinkCount(), 1);
    AddDeathLink(kItem, kMobile | 0x80000000, 2, 1);
    // Here the link is found by its mobile, and with 0 as the last argument the mobile is
    // destroyed along with it.
    RemoveDeathLink(0, kMobile | 0x80000000, 0);
    EXPECT_EQ(corpse->m_Direction, 2);
    EXPECT_EQ(FindObjectBySerial(kMobile | 0x80000000), nullptr);
}

TEST_F(ObjectUpdatesTest, ItemsGoIntoContainersThatExist) {
    Tile(200).flags = kTileFlagContainer;
    UpdateWorldObject(Item(kItem, 200, 100, 100));
    ContainerItemRecord r;
    r.serial = kItem + 1;
    r.graphic = 100;
    r.amount = 3;
    r.x = 40;
    r.y = 50;
    r.containerSerial = kItem;
    AddItemToContainer(r);
    CItem* content = FindObjectBySerial(kItem + 1);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->m_Parent, FindObjectBySerial(kItem));
    EXPECT_EQ(content->m_Amount, 3);
    r.serial = kItem + 2;
    // The parent exists but is a plain item. Both this case and the unknown parent must leave no
    // object with the new serial behind.
    r.containerSerial = kItem + 1; // not a container
    AddItemToContainer(r);
    r.containerSerial = 0x40009999; // unknown
    AddItemToContainer(r);
    EXPECT_EQ(FindObjectBySerial(kItem + 2), nullptr);
    // Accepting this would make the container its own parent. The call must leave the existing
    // object alive.
    r.serial = kItem; // the container into itself
    r.containerSerial = kItem;
    AddItemToContainer(r);
    EXPECT_NE(FindObjectBySerial(kItem), nullptr);
}

TEST_F(ObjectUpdatesTest, UseSendsADoubleClickOrStartsTheScrollCommand) {
    Capture();
    UpdateWorldObject(Item(kItem, 3829, 100, 100));
    UpdateWorldObject(Item(kItem + 1, 100, 100, 100));
    UseObject(FindObjectBySerial(kItem));
    // The scroll's text command goes at once, its number the serial.
    const std::vector<uint8_t> scroll = Sent();
    // One byte of packet id, two of length, one for the command type, ten digits and a terminator
    // make 15. The digits are kItem, 0x40000010, in decimal.
    ASSERT_EQ(scroll.size(), 15u);
    EXPECT_EQ(scroll[0], 0x12);
    EXPECT_EQ(scroll[3], 47);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&scroll[4])), "1073741840");
    EXPECT_EQ(g_LastUsedObjectSerial, kItem);
    UseObject(FindObjectBySerial(kItem + 1));
    const std::vector<uint8_t> all = Sent();
    // The scroll's 15 bytes are still in the queue, so they are skipped to leave only the second
    // request.
    EXPECT_EQ((std::vector<uint8_t>{all.begin() + 15, all.end()}), DoubleClickRequest(kItem + 1));
    // A null object must be ignored and must not overwrite the last used serial.
    UseObject(nullptr);
    EXPECT_EQ(g_LastUsedObjectSerial, kItem + 1);
}

TEST_F(ObjectUpdatesTest, PickingUpAStackWithoutAnAmountAsksAndSendsNothing) {
    Capture();
    g_Player = new CPlayerMobile(1, 400);
    g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    Tile(3821).flags = kTileFlagStackable;
    WorldObjectRecord r = Item(kItem, 3821, 101, 100);
    r.amount = 20;
    UpdateWorldObject(r);
    CItem* coins = FindObjectBySerial(kItem);
    // An amount of 0 on a stack of 20 leaves the choice open, so nothing is sent yet and the stack
    // stays in the world.
    PickUpItem(coins, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(FindObjectBySerial(kItem), coins);
    // With the amount given, the item leaves the world at once. The held item keeps its serial
    // with an amount of 5, and the pick-up is marked as pending while the request is queued.
    PickUpItem(coins, 5);
    EXPECT_EQ(FindObjectBySerial(kItem), nullptr);
    EXPECT_EQ(g_HeldItem.serial, kItem);
    EXPECT_EQ(g_HeldItem.amount, 5);
    EXPECT_EQ(g_HeldItem.pickUpPending, 1);
    EXPECT_EQ(Sent(), PickUpRequest(kItem, 5));
}

TEST_F(ObjectUpdatesTest, LineOfSightStopsAtAnImpassableObjectBetween) {
    Tile(300).flags = kTileFlagImpassable;
    Tile(300).height = 20;
    CStaticObject* wall = CreatePooledStatic(300);
    // The wall fills heights 0 to 20 on tile 102, 100. A line at height 5 through that tile is
    // blocked, while one at 25 passes over it.
    wall->PlaceInWorld(PackPosition(102, 100), 0);
    EXPECT_FALSE(LineOfSight({100, 100, 5}, {104, 100, 5}, kTileFlagImpassable));
    EXPECT_TRUE(LineOfSight({100, 100, 25}, {104, 100, 25}, kTileFlagImpassable)); // above it
    EXPECT_TRUE(LineOfSight({100, 100, 5}, {102, 100, 5}, kTileFlagImpassable));   // ends on it
    // The next row never crosses the wall's tile. The last case starts and ends on one tile, so
    // there is nothing in between to block it.
    EXPECT_TRUE(LineOfSight({100, 101, 5}, {104, 101, 5}, kTileFlagImpassable));
    EXPECT_TRUE(LineOfSight({100, 100, 5}, {100, 100, 9}, kTileFlagImpassable));
}

} // namespace
