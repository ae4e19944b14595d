// The world resets of login, logout and the shard switch: every object the server named goes,
// worn, contained, taken out of the world or a far piece of a house alike; the player object
// stays, with its bank box.
#include <gtest/gtest.h>

#include <functional>

#include "support/multi_fixture.h"
#include "world/game_state.h"
#include "world/login_world.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/shard_switching.h"
#include "world/view_centre.h"
#include "world_test_support.h"

namespace world_reset_test {
namespace {

constexpr int32_t kX = 1000, kY = 1000;
constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kHouse = 0x40000100;
constexpr uint32_t kWeapon = 0x40000201, kBackpack = 0x40000202, kInPack = 0x40000203;
constexpr uint32_t kBank = 0x40000204, kInBank = 0x40000205;
constexpr uint32_t kMobile = 0x00000300, kMobileShirt = 0x40000301;
constexpr uint32_t kChest = 0x40000400, kInChest = 0x40000401;
constexpr uint32_t kTakenOut = 0x40000500;
constexpr uint16_t kContainerGraphic = synthetic::kStaticCrate; // a container in the tile data
constexpr uint16_t kPlainGraphic = synthetic::kStaticCoins;

WorldObjectRecord Record(uint32_t serial, uint16_t graphic, int32_t x = kX, int32_t y = kY) {
    return ObjectRecordAt(serial, graphic, x, y);
}

class WorldResetTest : public MultiFixture {
protected:
    void SetUp() override {
        MultiFixture::SetUp();
        g_ViewX = kX;
        g_ViewY = kY;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(kX, kY), 0);
    }

    // An item made by the server's world message, worn at the layer when a wearer is given.
    static CItem* Item(uint32_t serial, uint16_t graphic, CMobile* wearer = nullptr, uint8_t layer = 0) {
        UpdateWorldObject(Record(serial, graphic, kX + 1, kY));
        CItem* item = FindObjectBySerial(serial);
        if (item && wearer) item->EquipOn(wearer, layer);
        return item;
    }
    static void Into(uint32_t serial, uint32_t container) {
        ContainerItemRecord record;
        record.serial = serial;
        record.graphic = kPlainGraphic;
        record.amount = 1;
        record.containerSerial = container;
        AddItemToContainer(record);
    }
    // A world of every kind of object a reset must take away.
    void FillWorld() {
        Item(kWeapon, kPlainGraphic, g_Player, 1);
        Item(kBackpack, kContainerGraphic, g_Player, 21);
        Into(kInPack, kBackpack);
        Item(kBank, kContainerGraphic, g_Player, 29);
        Into(kInBank, kBank);
        UpdateWorldObject(Record(kMobile, 400, kX + 2, kY));
        Item(kMobileShirt, synthetic::kStaticCloak, FindMobileBySerial(kMobile), 5);
        Item(kChest, kContainerGraphic);
        Into(kInChest, kChest);
        Item(kTakenOut, kPlainGraphic)->RemoveFromWorld();
        WorldObjectRecord house = Record(kHouse, static_cast<uint16_t>(0x4000 + synthetic::kMultiHouse));
        UpdateWorldObject(house);
        // A house's pieces far from the view centre are out of the world.
        for (CStaticObject* piece : Pieces(FindObjectBySerial(kHouse)))
            piece->RemoveFromWorld();
        ASSERT_GT(CountMultiComponentObjects(), 0);
        for (uint32_t serial : {kWeapon, kBackpack, kInPack, kBank, kInBank, kMobile, kMobileShirt, kChest,
                                kInChest, kTakenOut, kHouse})
            ASSERT_NE(FindObjectBySerial(serial), nullptr) << std::hex << serial;
    }
    static int32_t CountItems() {
        int32_t count = 0;
        for (CItem* item = g_WorldObjects.Head(); item; item = item->m_WorldNext)
            ++count;
        return count;
    }
};

TEST_F(WorldResetTest, EveryResetEmptiesTheWorldAndKeepsThePlayer) {
    struct Case {
        const char* name;
        std::function<void()> reset;
        bool playerPlaced;
    } cases[] = {
        {"login", ResetWorldForLogin, false},
        {"logout", ResetWorldForLogout, false},
        {"shard switch", ClearWorldForShardSwitch, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillWorld();
        CPlayerMobile* const player = g_Player;
        c.reset();
        ASSERT_EQ(g_Player, player);
        EXPECT_EQ(FindObjectBySerial(kPlayer), player);
        EXPECT_EQ(player->m_Removed == 0, c.playerPlaced);
        for (uint32_t serial :
             {kWeapon, kBackpack, kInPack, kMobile, kMobileShirt, kChest, kInChest, kTakenOut, kHouse})
            EXPECT_EQ(FindObjectBySerial(serial), nullptr) << std::hex << serial;
        // The player's layers from 26 on (the bank box) stay with it.
        EXPECT_NE(FindObjectBySerial(kBank), nullptr);
        EXPECT_NE(FindObjectBySerial(kInBank), nullptr);
        EXPECT_EQ(CountItems(), 3) << "the player, its bank box and what the box holds";
        EXPECT_EQ(CountMultiComponentObjects(), 0);
        for (CStaticObject* object = g_TopLevelObjects.Head(); object; object = object->m_LinkNext)
            EXPECT_EQ(object, player);
        if (player->m_Removed) player->PlaceInWorld(PackPosition(kX, kY), 0);
        if (CItem* bank = player->GetLayer(29)) bank->Destroy();
    }
}

} // namespace
} // namespace world_reset_test
