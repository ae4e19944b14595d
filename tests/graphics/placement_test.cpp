/*
 * Places, removes, nests and equips world objects, then checks the lists, parent links and running
 * totals those calls maintain. Objects carry their own link fields, so one call may change the
 * top-level list, the animated, foliage and light lists, a container's contents and a mobile's
 * layers together. The tests therefore look at several of these after a step, and later steps
 * build on the state earlier ones left. Object handles are used where the tested call destroys
 * something, so that its end can be observed. Season, options, party and view values are globals,
 * which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "community/community_state.h"
#include "community/party.h"
#include "graphics/view_state.h"
#include "gump/gump.h"
#include "settings/options.h"
#include "settings/settings_state.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/object_pools.h"
#include "world/placement.h"
#include "world/seasons.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world/world_test_support.h"

namespace {

// The link field is a parameter because one object can sit in several lists at once, each threaded
// through its own field. It has to be the field the given list uses, or the walk strays into
// another list. The result runs from head to tail, so comparisons also check the order.
template <class List>
std::vector<const CStaticObject*> Members(const List& list, CStaticObject* CStaticObject::*next) {
    std::vector<const CStaticObject*> out;
    for (CStaticObject* o = list.Head(); o; o = o->*next)
        out.push_back(o);
    return out;
}

// A status window as the world model sees one: a gump that says it is a status window.
class CStatusBarStandIn : public CGump {
public:
    bool IsStatusGump() const override { return true; }
};

// Contents are chained through m_LinkNext, the same field the top-level list uses, so an object
// can be in a container or at top level but not in both.
std::vector<int> ContentXs(const CContainerItem* box) {
    std::vector<int> xs;
    for (const CStaticObject* c = box->m_FirstContent; c; c = c->m_LinkNext)
        xs.push_back(c->m_X);
    return xs;
}

// The cases also set the season, the tree-canopy option and party members.
class PlacementTest : public WorldTest {
protected:
    // The base class cleans up first, while the view, settings and community values are still as
    // the test left them. Without the resets, a season or a party entry would carry over into the
    // next test.
    void TearDown() override {
        WorldTest::TearDown();
        ResetViewState();
        ResetSettingsState();
        ResetCommunityState();
    }
};

TEST_F(PlacementTest, PlacingAndRemovingKeepsTheWorldListsRight) {
    // Tile flags decide which extra lists an object joins: graphic 10 goes into the animated and
    // light lists, graphic 11 into the foliage list.
    Tile(10).flags = kTileFlagAnimated | kTileFlagLightSource;
    Tile(11).flags = kTileFlagFoliage;
    CStaticObject* torch = CreatePooledStatic(10);
    CStaticObject* bush = CreatePooledStatic(11);
    CItem* lantern = CreatePooledItem(0x40000001, 0x3E05, 0); // a graphic that always gives light
    torch->PlaceInWorld(PackPosition(5, 6), 7);
    bush->PlaceInWorld(PackPosition(5, 7), 0);
    lantern->PlaceInWorld(PackPosition(1, 1), 0);

    EXPECT_EQ(torch->m_X, 5);
    EXPECT_EQ(torch->m_Y, 6);
    EXPECT_EQ(torch->m_Z, 7);
    EXPECT_EQ(torch->m_Removed, 0);
    EXPECT_TRUE(torch->m_Linked);
    // New objects go in at the head, so placing torch, bush, lantern reads back as lantern, bush,
    // torch.
    auto top = Members(g_TopLevelObjects, &CStaticObject::m_LinkNext);
    EXPECT_EQ(top, (std::vector<const CStaticObject*>{lantern, bush, torch}));
    EXPECT_EQ(Members(g_AnimatedObjects, &CStaticObject::m_AnimNext),
              std::vector<const CStaticObject*>{torch});
    EXPECT_EQ(Members(g_FoliageObjects, &CStaticObject::m_FoliageNext),
              std::vector<const CStaticObject*>{bush});
    EXPECT_EQ(Members(g_LightSources, &CStaticObject::m_LightNext),
              (std::vector<const CStaticObject*>{lantern, torch}));

    torch->PlaceAgain(PackPosition(9, 9), 0); // placed again: once in every list
    EXPECT_EQ(Members(g_TopLevelObjects, &CStaticObject::m_LinkNext).size(), 3u);
    EXPECT_EQ(Members(g_LightSources, &CStaticObject::m_LightNext).size(), 2u);

    // Removal undoes every membership but leaves the object alive, so it can be placed again
    // below.
    torch->RemoveFromWorld();
    EXPECT_EQ(torch->m_Removed, 1);
    EXPECT_FALSE(torch->m_Linked);
    EXPECT_FALSE(torch->m_InLightList);
    EXPECT_TRUE(g_AnimatedObjects.IsEmpty());
    EXPECT_EQ(Members(g_TopLevelObjects, &CStaticObject::m_LinkNext),
              (std::vector<const CStaticObject*>{lantern, bush}));
    torch->PlaceAgain(PackPosition(1, 2), 0); // not placed: only placed
    EXPECT_EQ(torch->m_Removed, 0);
    EXPECT_EQ(g_TopLevelObjects.Head(), torch);
    // Destroying a placed object also unlinks it, so no separate removal is needed; of the two
    // lights only the lantern stays.
    torch->Destroy();
    EXPECT_TRUE(g_AnimatedObjects.IsEmpty());
    EXPECT_EQ(Members(g_LightSources, &CStaticObject::m_LightNext),
              std::vector<const CStaticObject*>{lantern});
}

// Seasons 3 and 4 leave foliage unlinked unless the canopy option is on. Graphic 0x3E3F is exempt:
// it stays linked in both seasons although it carries the same foliage flag.
TEST_F(PlacementTest, FoliageInBareSeasons) {
    Tile(0x100).flags = kTileFlagFoliage;
    Tile(0x3E3F).flags = kTileFlagFoliage;
    struct Case {
        int season;
        int canopies;
        uint16_t graphic;
        bool linked;
    } cases[] = {{3, 0, 0x100, false}, {4, 0, 0x100, false}, {3, 1, 0x100, true},
                 {2, 0, 0x100, true},  {3, 0, 0x3E3F, true}, {4, 0, 0x3E3F, true}};
    for (const Case& c : cases) {
        g_Season = c.season;
        g_OptionTreeCanopies = static_cast<uint8_t>(c.canopies);
        CStaticObject* tree = CreatePooledStatic(c.graphic);
        tree->PlaceInWorld(PackPosition(3, 3), 0);
        EXPECT_EQ(tree->m_Linked != 0, c.linked) << c.season << " " << c.graphic;
        // Membership of the foliage list does not depend on m_Linked: a tree left out by the
        // season is still listed.
        EXPECT_TRUE(g_FoliageObjects.Contains(tree));
        tree->Destroy();
        EXPECT_TRUE(g_FoliageObjects.IsEmpty());
    }
}

// The order comes from where each insertion lands, not from a later sort. For the spellbook,
// amounts 1, 9, 5, 5 give x orders 1, then 1 2, then 1 3 2, and the second 5 goes before the
// first: 1 4 3 2.
TEST_F(PlacementTest, ContainersOrderTheirContentsByKind) {
    struct Case {
        uint16_t graphic;
        std::vector<int> xs, ys, amounts;
        std::vector<int> expectedXs; // the order, shown by each content's x
    } cases[] = {
        // Vendor stock: ascending x.
        {kVendorStockGraphic, {30, 10, 20}, {0, 0, 0}, {0, 0, 0}, {10, 20, 30}},
        // Graphic 4006: descending y (x names the content).
        {kDescendingStackGraphic, {1, 2, 3}, {10, 30, 20}, {0, 0, 0}, {2, 3, 1}},
        // Spellbook: ascending amount, a new entry before an equal one (x names it).
        {3834, {1, 2, 3, 4}, {0, 0, 0, 0}, {1, 9, 5, 5}, {1, 4, 3, 2}},
        // Any other: newest first.
        {9, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {3, 2, 1}},
    };
    // One counter serves boxes and contents across all cases, so no serial is used twice.
    uint32_t serial = 0x40000100;
    for (const Case& c : cases) {
        CContainerItem* box = c.graphic == 3834 ? new CSpellbook(serial++, c.graphic, 0, 1)
                                                : new CContainerItem(serial++, c.graphic, 0, 1);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            CItem* item = CreatePooledItem(serial++, 1, 0);
            // The amount has to be set before the item is added, because the spellbook picks the
            // position by amount at insertion.
            item->m_Amount = static_cast<uint16_t>(c.amounts[i]);
            ASSERT_TRUE(item->AddToContainer(box, PackPosition(c.xs[i], c.ys[i]), 0));
            EXPECT_EQ(item->m_Parent, box);
            EXPECT_EQ(item->m_Removed, 0);
        }
        EXPECT_EQ(ContentXs(box), c.expectedXs) << c.graphic;
        EXPECT_EQ(box->CountContents(), static_cast<int32_t>(c.xs.size()));
        EXPECT_TRUE(g_TopLevelObjects.IsEmpty()); // contents are never top level
        box->Destroy();                           // destroys the contents with it
    }
    // Only the boxes were destroyed directly, so an empty world list shows that their contents
    // went too.
    EXPECT_TRUE(g_WorldObjects.IsEmpty());
}

TEST_F(PlacementTest, RemovingContentsFromAnyPlaceKeepsTheListLinked) {
    auto* box = new CContainerItem(0x40000001, 9, 0, 1);
    std::vector<CItem*> items;
    for (int i = 0; i < 4; ++i) {
        // Each item's x equals its index in the vector, so the expected lists can be read as
        // indexes.
        items.push_back(CreatePooledItem(0x40000010 + i, 1, 0));
        items.back()->AddToContainer(box, PackPosition(i, 0), 0);
    }
    // Contents: 3 2 1 0. Remove the middle one, the head and the tail.
    items[2]->RemoveFromWorld();
    EXPECT_EQ(ContentXs(box), (std::vector<int>{3, 1, 0}));
    items[3]->RemoveFromWorld();
    EXPECT_EQ(ContentXs(box), (std::vector<int>{1, 0}));
    // Destroy must unlink from a container just as RemoveFromWorld does; here it takes the tail.
    items[0]->Destroy();
    EXPECT_EQ(ContentXs(box), (std::vector<int>{1}));
    // Item 1 had neighbours on both sides at first. As the only one left it must have no previous
    // link, or a later unlink would follow a pointer to an item that is gone.
    EXPECT_EQ(box->m_FirstContent->m_LinkPrev, nullptr);
    // A content placed in the world leaves the container first.
    items[1]->PlaceInWorld(PackPosition(4, 4), 0);
    // Placing clears both ends of the containment: the container's first content and the item's
    // parent.
    EXPECT_EQ(box->m_FirstContent, nullptr);
    EXPECT_EQ(items[1]->m_Parent, nullptr);
    EXPECT_EQ(g_TopLevelObjects.Head(), items[1]);
    EXPECT_TRUE(items[1]->IsInside(box) == false);
}

TEST_F(PlacementTest, ContainmentThatWouldHoldItselfIsRefused) {
    auto* bag = new CContainerItem(0x40000001, 9, 0, 1);
    auto* pouch = new CContainerItem(0x40000002, 9, 0, 1);
    auto* mobile = new CMobile(0x10, 400, 0);
    // This nesting is what makes the later refusals meaningful: bag into pouch would close a loop
    // of parents.
    ASSERT_TRUE(pouch->AddToContainer(bag, 0, 0));
    EXPECT_TRUE(pouch->IsInside(bag));
    EXPECT_FALSE(bag->AddToContainer(bag, 0, 0));
    EXPECT_FALSE(bag->AddToContainer(pouch, 0, 0)); // the bag holds the pouch
    EXPECT_FALSE(pouch->AddToContainer(nullptr, 0, 0));
    // A refused call leaves the parent untouched.
    EXPECT_EQ(bag->m_Parent, nullptr);
    ASSERT_TRUE(bag->EquipOn(mobile, 21));
    // IsInside follows the whole parent chain, here pouch to bag to mobile, not just the direct
    // parent.
    EXPECT_TRUE(pouch->IsInside(mobile));
    EXPECT_FALSE(mobile->EquipOn(mobile, 2));
    EXPECT_FALSE(mobile->AddToContainer(pouch, 0, 0)); // the pouch is inside the mobile
    delete mobile;                                     // takes the bag and the pouch with it
    EXPECT_TRUE(g_WorldObjects.IsEmpty());
}

TEST_F(PlacementTest, EquippingFillsLayersAndRefusesHostileLayers) {
    Tile(20).flags = kTileFlagLightSource;
    auto* mobile = new CMobile(0x10, 400, 0);
    mobile->PlaceInWorld(PackPosition(10, 10), 0);
    CItem* lamp = CreatePooledItem(0x40000001, 20, 0);
    ASSERT_TRUE(lamp->EquipOn(mobile, 2));
    EXPECT_EQ(mobile->GetLayer(2), lamp);
    EXPECT_TRUE(lamp->IsWorn());
    EXPECT_TRUE(lamp->m_InLightList);

    CItem* hostile = CreatePooledItem(0x40000002, 20, 0);
    // A refused layer returns false and changes nothing, so the item keeps a null parent and the
    // mobile shows nothing at layer 30.
    for (uint8_t layer : {30, 31, 200, 255})
        EXPECT_FALSE(hostile->EquipOn(mobile, layer)) << int(layer);
    EXPECT_EQ(hostile->m_Parent, nullptr);
    EXPECT_EQ(mobile->GetLayer(30), nullptr);
    // Reading is bounded as well: a negative layer gives null.
    EXPECT_EQ(mobile->GetLayer(-1), nullptr);

    // Layer 0 gives no light; the mount sets mounted.
    const CObjectHandle<CItem> horse = CreatePooledItem(0x40000003, 20, 0);
    ASSERT_TRUE(horse->EquipOn(mobile, kLayerMount));
    EXPECT_TRUE(mobile->IsMounted());
    CItem* zero = CreatePooledItem(0x40000004, 20, 0);
    ASSERT_TRUE(zero->EquipOn(mobile, 0));
    EXPECT_FALSE(zero->m_InLightList);

    // A second item at a taken layer destroys the first, which nothing shows any more, and
    // its light goes with it.
    const CObjectHandle<CItem> firstLamp = lamp;
    CItem* other = CreatePooledItem(0x40000005, 1, 0);
    ASSERT_TRUE(other->EquipOn(mobile, 2));
    EXPECT_EQ(mobile->GetLayer(2), other);
    // The handle can be asked about an object that is gone; the serial lookup below confirms that
    // the index has dropped it too.
    EXPECT_FALSE(IsValidObject(firstLamp));
    EXPECT_EQ(FindObjectBySerial(0x40000001), nullptr);
    // Only the old address is compared here; the lamp itself is not read after its destruction.
    for (CStaticObject* light = g_LightSources.Head(); light; light = light->m_LightNext)
        EXPECT_NE(light, static_cast<CStaticObject*>(lamp));

    // Taking the item off frees the layer and ends the mobile's hold on it, so it outlives the
    // mobile and needs its own Destroy at the end.
    other->RemoveFromWorld();
    EXPECT_EQ(mobile->GetLayer(2), nullptr);
    delete mobile; // destroys the worn items
    EXPECT_FALSE(IsValidObject(horse));
    other->Destroy();
}

// Layers 1 to 26 are accepted. Layer 0 and anything from 27 up are refused on writing, and reading
// 27 gives 0.
TEST_F(PlacementTest, CorpseLayerSerialsStayInsideTheTable) {
    auto* corpse = new CCorpse(0x40000001, kCorpseGraphic);
    EXPECT_TRUE(corpse->SetLayerSerial(1, 0x40000010));
    EXPECT_TRUE(corpse->SetLayerSerial(26, 0x40000026));
    for (uint8_t layer : {0, 27, 30, 255})
        EXPECT_FALSE(corpse->SetLayerSerial(layer, 1)) << int(layer);
    EXPECT_EQ(corpse->GetLayerSerial(1), 0x40000010u);
    EXPECT_EQ(corpse->GetLayerSerial(26), 0x40000026u);
    EXPECT_EQ(corpse->GetLayerSerial(27), 0u);
    EXPECT_EQ(corpse->GetTiledataFlags(), 0u);
}

// EditPin takes an action, a pin index and a position, and returns the resulting number of pins.
// Action 1 appends, 2 inserts at the index, 3 moves a pin, 4 removes one and 5 clears them all. By
// x, the list grows 10; 10 30; 10 20 30; 5 10 20 30, and moving pin 3 makes it 5 10 20 31.
TEST_F(PlacementTest, MapPinsRefuseIndexesThatNameNoPin) {
    auto* map = new CMapItem(0x40000001, 1, 0, 1);
    EXPECT_EQ(map->EditPin(1, 0, 10, 10), 1);
    EXPECT_EQ(map->EditPin(1, 0, 30, 30), 2);
    EXPECT_EQ(map->EditPin(2, 1, 20, 20), 3); // after pin 0
    EXPECT_EQ(map->EditPin(2, 0, 5, 5), 4);   // at the head
    EXPECT_EQ(map->EditPin(3, 3, 31, 31), 4);
    ASSERT_EQ(map->m_Pins.size(), 4u);
    EXPECT_EQ(map->m_Pins[0].x, 5);
    EXPECT_EQ(map->m_Pins[2].x, 20);
    EXPECT_EQ(map->m_Pins[3].x, 31);
    // Hostile indexes: nothing changes.
    EXPECT_EQ(map->EditPin(3, 4, 1, 1), 4);
    EXPECT_EQ(map->EditPin(4, 200, 0, 0), 4);
    EXPECT_EQ(map->EditPin(2, 6, 0, 0), 4);
    EXPECT_EQ(map->EditPin(9, 0, 0, 0), 4);
    // Removing pin 0 drops x 5 and moves the others down, so 10 becomes the head.
    EXPECT_EQ(map->EditPin(4, 0, 0, 0), 3);
    EXPECT_EQ(map->m_Pins[0].x, 10);
    EXPECT_EQ(map->EditPin(5, 0, 0, 0), 0);
    // Removing from an empty map is refused like any other bad index and returns 0.
    EXPECT_EQ(map->EditPin(4, 0, 0, 0), 0);
}

TEST_F(PlacementTest, PersonalLightStaysWithinItsRange) {
    g_Player = new CPlayerMobile(0x1, 400, 0);
    g_Player->PlaceInWorld(PackPosition(1, 1), 0);
    g_Player->SetPersonalLight(5);
    EXPECT_EQ(g_PersonalLightLevel, 5);
    g_Player->SetPersonalLight(40);
    // Only the shared total is capped at 31; the player keeps the full 40, which is what the
    // following removal subtracts.
    EXPECT_EQ(g_PersonalLightLevel, 31);
    // Puts the total out of step with the player's own light, so that the removal would reach 3 -
    // 40 = -37 without the lower limit.
    g_PersonalLightLevel = 3;
    g_Player->RemoveFromWorld(); // takes its 40 away: never below 0
    EXPECT_EQ(g_PersonalLightLevel, 0);
    g_Player->PlaceInWorld(PackPosition(1, 1), 0); // and it comes back with the player
    EXPECT_EQ(g_PersonalLightLevel, 31);
    g_Player->SetPersonalLight(0);
    EXPECT_EQ(g_PersonalLightLevel, 0);

    auto* other = new CMobile(0x2, 400, 0);
    other->SetPersonalLight(9); // only the player's counts
    EXPECT_EQ(g_PersonalLightLevel, 0);
    delete other;
}

TEST_F(PlacementTest, StatusFlagsAndWindowsOfHiddenMobiles) {
    auto* mobile = new CMobile(0x2, 400, 0);
    // Held by handle because SetStatusFlags destroys the window later in the test.
    const CObjectHandle<CStatusBarStandIn> bar = new CStatusBarStandIn;
    // This link tells the mobile's code which windows show it.
    bar->m_Object = mobile;
    CGump::Attach(bar, nullptr, 1);
    mobile->SetStatusFlags(kStatusWarMode);
    EXPECT_EQ(mobile->m_WarMode, 1);
    EXPECT_TRUE(IsValidObject(bar));
    // The call replaces the whole set of flags, so passing only the hidden flag also ends war
    // mode.
    mobile->SetStatusFlags(kStatusHidden);
    EXPECT_EQ(mobile->m_WarMode, 0);
    EXPECT_FALSE(IsValidObject(bar)); // hidden: its windows close
    EXPECT_EQ(g_GumpListHead, nullptr);

    mobile->m_Ghost = 1;
    mobile->SetStatusFlags(kStatusWarMode);
    EXPECT_EQ(mobile->m_WarMode, 0); // ghosts are never at war
    // The flags are stored as given even for a ghost; only the derived m_WarMode is held at 0.
    EXPECT_EQ(mobile->m_StatusFlags, kStatusWarMode);
    delete mobile;
}

TEST_F(PlacementTest, AttachedWindowsWhenAnItemLeavesTheWorld) {
    g_Player = new CPlayerMobile(0x1, 400, 0);
    auto* member = new CMobile(0x2, 400, 0);
    auto* stranger = new CMobile(0x3, 400, 0);
    // An entry with the mobile's serial is what makes it a party member; the slot need not be the
    // first.
    g_PartyList.m_Entries[3].serial = 0x2;
    auto* memberBar = new CStatusBarStandIn;
    const CObjectHandle<CStatusBarStandIn> strangerBar = new CStatusBarStandIn;
    auto* playerBar = new CStatusBarStandIn;
    member->m_AttachedGump = memberBar;
    stranger->m_AttachedGump = strangerBar;
    g_Player->m_AttachedGump = playerBar;
    for (CMobile* m : {static_cast<CMobile*>(g_Player), member, stranger})
        m->PlaceInWorld(0, 0);
    for (CMobile* m : {static_cast<CMobile*>(g_Player), member, stranger})
        m->RemoveFromWorld();
    // Windows of the player and of party members survive the removal; a stranger's is destroyed
    // and its pointer cleared.
    EXPECT_TRUE(IsValidObject(memberBar));
    EXPECT_TRUE(IsValidObject(playerBar));
    EXPECT_FALSE(IsValidObject(strangerBar));
    EXPECT_EQ(stranger->m_AttachedGump, nullptr);
    delete memberBar;
    delete playerBar;
    // The mobiles outlive the windows deleted above, so the pointers are cleared before the
    // fixture's cleanup can meet them.
    member->m_AttachedGump = nullptr;
    g_Player->m_AttachedGump = nullptr;
}

TEST_F(PlacementTest, DistancesUseTheEffectivePosition) {
    g_Player = new CPlayerMobile(0x1, 400, 0);
    g_Player->PlaceInWorld(PackPosition(50, 50), 0);
    auto* walker = new CMobile(0x2, 400, 0);
    walker->PlaceInWorld(PackPosition(10, 10), 0);
    walker->m_StepQueue[0] = {11, 10, 0, 400, 2, 0};
    walker->m_StepQueue[1] = {12, 10, 0, 400, 2, 0};
    // The count marks how much of the queue is valid, so the last step is entry 1, at 12, 10.
    walker->m_StepCount = 2;
    auto* pack = new CContainerItem(0x40000001, 9, 0, 1);
    ASSERT_TRUE(pack->EquipOn(walker, 21));
    CItem* gem = CreatePooledItem(0x40000002, 1, 0);
    // The position 60, 70 lies within the pack and must not count as a world position; the gem's
    // distance comes from the outermost holder.
    ASSERT_TRUE(gem->AddToContainer(pack, PackPosition(60, 70), 0));

    int32_t dx = -1, dy = -1;
    GetDistanceToObject(g_Player, 0, 0, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    GetDistanceToObject(walker, 0, 0, dx, dy); // its last queued step
    EXPECT_EQ(dx, 12);
    EXPECT_EQ(dy, 10);
    GetDistanceToObject(gem, 0, 0, dx, dy); // the holder's own position, not its step
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 10);
    // The limit is inclusive and the larger axis counts: 10 and 10 are within 10, though their sum
    // is 20.
    EXPECT_TRUE(gem->IsWithinRange(10, 0, 0));
    EXPECT_FALSE(gem->IsWithinRange(9, 0, 0));
    // The player is at distance 0 from every point, so even range 0 holds.
    EXPECT_TRUE(g_Player->IsWithinRange(0, 1000, 1000));

    // Both checks measure from the view centre rather than from the player, who stands at 50, 50;
    // the gem at 10, 10 is 1 away.
    g_ViewX = 11;
    g_ViewY = 11;
    EXPECT_TRUE(gem->IsInUpdateRange());
    EXPECT_TRUE(IsInPlayerLineOfSight(gem));
    // The gem is now 6 away on x, which is beyond sight.
    g_ViewX = 16;
    EXPECT_FALSE(IsInPlayerLineOfSight(gem));
    // The update range is read from the player: 6 away is outside 4.
    g_Player->m_UpdateRange = 4;
    EXPECT_FALSE(gem->IsInUpdateRange());
}

TEST_F(PlacementTest, SurfaceTop) {
    g_Player = new CPlayerMobile(0x1, 400, 0); // without a player every static is hidden
    // No map is installed: the land under every cell lies at 0.
    EXPECT_EQ(GetSurfaceTopZ(4, 4), 0);

    Tile(30).height = 10;
    CStaticObject* table = CreatePooledStatic(30);
    table->PlaceInWorld(PackPosition(4, 4), 2);
    // The top of a static is its z plus its tile height, 2 + 10 = 12, and it counts only in its
    // own cell.
    EXPECT_EQ(GetSurfaceTopZ(4, 4), 12);
    EXPECT_EQ(GetSurfaceTopZ(4, 5), 0);
    table->UnlinkFromCell(); // hidden: only the land counts
    EXPECT_EQ(GetSurfaceTopZ(4, 4), 0);
    g_ViewUnderground = 1;
    EXPECT_EQ(GetSurfaceTopZ(4, 4), 0);
    g_ViewUnderground = 0;
}

} // namespace
