/*
 * Tests the life of world objects: the kind tests of their classes, the values they draw from tile
 * data, their pools and handles, and the lookup by serial. The world tests start from zeroed tile
 * rows and an empty world, and fill just the rows they need through Tile(). Objects come from the
 * pools or from new, and after Destroy or delete the tests look for what may be left behind in the
 * light list, the pool counts, the live set and the serial index.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/object_pools.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world_test_support.h"

namespace {

using WorldObjectTest = WorldTest;

// The low 14 bits carry the colour: 3000 and above become 1, while 2999 stays. The top two bits
// are kept beside a colour, so 0xCBB8, which is 0xC000 with 3000, gives 0xC001. Without a colour
// 0x4000 falls to 0 but 0x8000 remains.
TEST(DecodeHueTest, Cases) {
    struct Case {
        uint16_t in, out;
    } cases[] = {{0x8000, 0x8000}, {0x4000, 0},  {0, 0},     {3000, 1},
                 {0xCBB8, 0xC001}, {2999, 2999}, {0x3FFF, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(DecodeHue(c.in), c.out) << c.in;
}

TEST_F(WorldObjectTest, KindTestsOfEveryClass) {
    struct Kinds {
        bool world, dynamic, container, mobile, player, corpse, spellbook, map, placed;
    };
    auto kinds = [](CStaticObject* o) {
        return Kinds{o->IsWorldObject(), o->IsDynamic(), o->IsContainer(),
                     o->IsMobile(),      o->IsPlayer(),  o->IsCorpse(),
                     o->IsSpellbook(),   o->IsMapItem(), o->IsPlacedStatic()};
    };
    // Comparing raw bytes works because Kinds holds nothing but bools and so has no padding; a
    // field of another size would bring in bytes without a defined value.
    auto same = [](Kinds a, Kinds b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    CStaticObject* stat = CreatePooledStatic(1);
    auto* placed = new CPlacedStatic(2, 1, 1, 0, 0);
    CItem* item = CreatePooledItem(0x40000001, 3, 0);
    auto* map = new CMapItem(0x40000002, 4, 0, 1);
    auto* box = new CContainerItem(0x40000003, 5, 0, 1);
    auto* book = new CSpellbook(0x40000004, 3834, 0, 1);
    auto* corpse = new CCorpse(0x40000005, kCorpseGraphic);
    auto* mobile = new CMobile(6, 400, 0);
    g_Player = new CPlayerMobile(7, 400, 0);

    // The flags are listed in the field order of Kinds, so a field added in the middle shifts the
    // rows below.
    EXPECT_TRUE(same(kinds(stat), {true, false, false, false, false, false, false, false, false}));
    EXPECT_TRUE(same(kinds(placed), {true, false, false, false, false, false, false, false, true}));
    EXPECT_TRUE(same(kinds(item), {true, true, false, false, false, false, false, false, false}));
    EXPECT_TRUE(same(kinds(map), {true, true, false, false, false, false, false, true, false}));
    EXPECT_TRUE(same(kinds(box), {true, true, true, false, false, false, false, false, false}));
    EXPECT_TRUE(same(kinds(book), {true, true, true, false, false, false, true, false, false}));
    EXPECT_TRUE(same(kinds(corpse), {true, true, true, false, false, true, false, false, false}));
    EXPECT_TRUE(same(kinds(mobile), {true, true, true, true, false, false, false, false, false}));
    EXPECT_TRUE(same(kinds(g_Player), {true, true, true, true, true, false, false, false, false}));
    EXPECT_TRUE(book->IsSpellbookGraphic());
    EXPECT_FALSE(item->IsSpellbookGraphic());
    // The tile rows are zero in this test, so 6, 15 and 1 must come from the classes themselves.
    EXPECT_EQ(corpse->GetTiledataHeight(), 6);
    EXPECT_EQ(mobile->GetTiledataHeight(), 15);
    EXPECT_EQ(mobile->GetTiledataWord3(), 1);
    // The player counts as a mobile too.
    EXPECT_EQ(g_MobileCount, 2);
    EXPECT_EQ(g_Mobiles.Head(), g_Player); // newest first
    stat->Destroy();
}

TEST_F(WorldObjectTest, TileDataDecidesAmountsHuesPilesAndMovability) {
    Tile(100) = {kTileFlagStackable, 50, 0, 0x00070003, 0, 0x0021, 0, 2, {}};
    CStaticObject* stat = CreatePooledStatic(100 | 0x4000); // only the low 14 bits count
    EXPECT_EQ(stat->m_Graphic, 100);
    // The amount is the low half of 0x00070003.
    EXPECT_EQ(stat->m_Amount, 3);
    EXPECT_EQ(stat->m_Hue, 0x21);
    EXPECT_EQ(stat->m_ShownHue, 0x21);
    // A new object is out of the world until it is placed.
    EXPECT_EQ(stat->m_Removed, 1);
    stat->Destroy();

    CItem* pile = CreatePooledItem(0x40000010, 100, 0);
    pile->m_Amount = 2;
    EXPECT_TRUE(pile->ShowsPile());
    EXPECT_TRUE(pile->IsMovable()); // weight 50
    // The weight is read from the row at each call, so the change reaches an item that already
    // exists; the status flag then overrules the weight.
    Tile(100).weight = 91;
    EXPECT_FALSE(pile->IsMovable());
    pile->m_StatusFlags = kStatusMovable;
    EXPECT_TRUE(pile->IsMovable());

    // A coin shows 1, 2 or 3 coins by its amount.
    CItem* coins = CreatePooledItem(0x40000011, 3821, 5);
    // Amount 1 gives the first picture, 3 the second and 6 the third; 0 is drawn like 1. Static
    // art lies 0x4000 above the graphic, so an amount of 3 gives 3821 + 0x4001 = 20206.
    for (auto [amount, art] : {std::pair{1, 0x4000}, {3, 0x4001}, {6, 0x4002}, {0, 0x4000}}) {
        coins->m_Amount = static_cast<uint16_t>(amount);
        EXPECT_EQ(coins->GetArtImageId(), 3821 + art) << amount;
    }
    EXPECT_FALSE(coins->ShowsPile());
}

TEST_F(WorldObjectTest, AHostileGraphicOffsetReachesNoTableRow) {
    // Offsets that push a graphic below 0 or past 16383 read an empty row and no art.
    for (auto [graphic, offset] : {std::pair{0, -128}, {16383, 127}, {16300, 100}}) {
        // The sums are -128, 16510 and 16400. The last starts inside the table and leaves it by
        // the offset alone, so a test of the bare graphic would miss it.
        CItem* item =
            CreatePooledItem(0x40000020, static_cast<uint16_t>(graphic), static_cast<int8_t>(offset));
        EXPECT_EQ(item->GetTiledataFlags(), 0u);
        EXPECT_EQ(item->GetTiledataHeight(), 0);
        EXPECT_EQ(item->GetArtImageId(), -1);
        EXPECT_EQ(item->GetTiledataName(), "");
        item->Destroy();
    }
}

TEST_F(WorldObjectTest, PoolsHandOutAndTakeBackWithoutAllocatingInSteadyState) {
    // Gives the check of g_LightSources at the end something to catch.
    Tile(200).flags = kTileFlagLightSource;
    auto* box = new CContainerItem(0x40100000, 9, 0, 1);
    auto* mobile = new CMobile(0x100, 400, 0);
    std::vector<CItem*> items;
    std::vector<CStaticObject*> statics;
    // Room for a whole round up front: clear() keeps the capacity, so the vectors themselves add
    // no allocation to the counted rounds.
    items.reserve(300);
    statics.reserve(300);
    // Items and statics in every place an object can be, then all destroyed again.
    auto cycle = [&] {
        for (int i = 0; i < 300; ++i) {
            CItem* item = CreatePooledItem(0x40000000 + i, 200, 0);
            if (i % 3 == 0) item->PlaceInWorld(PackPosition(i, i), 0);
            if (i % 3 == 1) item->AddToContainer(box, PackPosition(i, 0), 0);
            if (i % 3 == 2) {
                // The layer's former item goes with the equip.
                const auto layer = static_cast<uint8_t>(1 + i % 29);
                // The former item must leave the list before EquipOn destroys it, or the loop
                // below would destroy it again. Layers do repeat: i = 2 and i = 89 both give layer
                // 3. An empty layer answers null, which matches nothing in the list.
                std::erase(items, mobile->GetLayer(layer));
                item->EquipOn(mobile, layer);
            }
            items.push_back(item);
            CStaticObject* stat = CreatePooledStatic(200);
            stat->PlaceInWorld(PackPosition(i, 0), 0);
            statics.push_back(stat);
        }
        for (CItem* item : items)
            item->Destroy();
        for (CStaticObject* stat : statics)
            stat->Destroy();
        items.clear();
        statics.clear();
    };
    cycle(); // the first blocks and the serial index are made here
    // Taken after the first cycle, so equality later shows that the rounds lived on returned
    // items.
    int32_t made = g_ItemPool.everMade;

    std::vector<int> probeData;
    {
        CAllocationCounter probe; // the counter does see allocations
        probeData.resize(100);
        EXPECT_GE(probe.Count(), 1);
    }

    CAllocationCounter counter;
    for (int round = 0; round < 3; ++round)
        cycle();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(g_ItemPool.everMade, made);
    // The box and the mobile are still alive here; they came from new and do not count in the
    // pool.
    EXPECT_EQ(g_ItemPool.inUse, 0);
    EXPECT_TRUE(g_LightSources.IsEmpty());
    delete mobile;
    delete box;
}

TEST_F(WorldObjectTest, AnObjectBackInItsPoolIsNotValid) {
    CItem* item = CreatePooledItem(0x40000001, 1, 0);
    const CObjectHandle<CItem> firstLife = item;
    EXPECT_TRUE(IsValidObject(item));
    EXPECT_TRUE(IsValidObject(firstLife));
    item->Destroy();
    EXPECT_FALSE(IsValidObject(item));
    EXPECT_FALSE(IsValidObject(firstLife));
    item->Destroy(); // a second Destroy must not put it on the free list twice
    // Two items are taken because a free list holding the slot twice would hand out the same
    // address both times.
    CItem* first = CreatePooledItem(0x40000002, 1, 0);
    CItem* second = CreatePooledItem(0x40000003, 1, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, item);
    // Handed out again it is another object: a handle from its last life stays stale, while
    // one taken now holds.
    EXPECT_FALSE(IsValidObject(firstLife));
    EXPECT_TRUE(IsValidObject(CObjectHandle<CItem>(first)));
    EXPECT_NE(first->ObjectId(), firstLife.Id());

    auto* heap = new CContainerItem(0x40000004, 1, 0, 1);
    // The base pointer is taken while the object lives, since its address is all that may be used
    // afterwards.
    CTaggedObject* gone = heap;
    heap->Destroy();
    EXPECT_FALSE(IsValidObject(gone)); // the live set answers; freed memory is not read
}

TEST_F(WorldObjectTest, AReusedItemKeepsNothingOfItsLastLife) {
    CItem* item = CreatePooledItem(0x40000001, 1, 0);
    item->SetMultiComponent();
    item->m_Layer = 9;
    item->m_StatusFlagMap[1] = 1;
    item->m_RenderFlags = 4;
    item->Destroy();
    CItem* again = CreatePooledItem(0x40000002, 2, 0);
    // Without the same slot the checks below would prove nothing about leftovers, hence the
    // ASSERT.
    ASSERT_EQ(again, item);
    EXPECT_FALSE(again->IsMultiComponent());
    EXPECT_EQ(again->m_Layer, 0);
    EXPECT_TRUE(again->m_StatusFlagMap.empty());
    EXPECT_EQ(again->m_RenderFlags, 0u);
    EXPECT_EQ(again->m_Removed, 1);
}

// Runs random changes against the index and compares each lookup with the plain list walk. The
// fixed seed makes a failure repeat, and just 40 serials make duplicates common, so the index must
// also agree with the walk on which of several objects answers.
TEST_F(WorldObjectTest, LookupBySerialAnswersAsTheListWalk) {
    std::mt19937 random(7);
    std::vector<CItem*> live;
    g_Player = new CPlayerMobile(0x77, 400, 0);
    auto serialOf = [&] { return static_cast<uint32_t>(0x40000000u + random() % 40); };
    for (int step = 0; step < 3000; ++step) {
        // Two of five draws add and one destroys, so the live set grows over the run and
        // duplicates pile up.
        switch (random() % 5) {
        case 0:
        case 1:
            live.push_back(random() % 2 ? CreatePooledItem(serialOf(), 1, 0)
                                        : new CContainerItem(serialOf(), 1, 0, 1));
            break;
        case 2:
            if (!live.empty()) {
                size_t i = random() % live.size();
                live[i]->Destroy();
                live.erase(live.begin() + static_cast<long>(i));
            }
            break;
        case 3: // a serial changes in place (a dying mobile takes bit 31)
            if (!live.empty())
                live[random() % live.size()]->SetSerial(serialOf() | (random() % 2 ? 0x80000000u : 0u));
            break;
        default:
            break;
        }
        // 0x77 lies outside the random serials, so the player must be found at each step whatever
        // happens to the items.
        for (uint32_t serial : {serialOf(), serialOf() | 0x80000000u, 0x77u})
            ASSERT_EQ(FindObjectBySerial(serial), FindObjectBySerialByWalk(serial)) << step;
    }
    // A change of serial must both add the new entry and drop the old one.
    g_Player->SetSerial(0x78);
    EXPECT_EQ(FindObjectBySerial(0x78), g_Player);
    EXPECT_EQ(FindObjectBySerial(0x77), nullptr);
    for (CItem* item : live)
        item->Destroy();
    delete g_Player;
    // Entries leave with their objects, so a count above 0 would mean a stale pointer in the
    // index.
    EXPECT_EQ(GetSerialIndexCount(), 0);
}

} // namespace
