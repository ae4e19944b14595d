// No message makes the player, or any mobile, another object's item: worn lists (0x78, 0xD3),
// equipping (0x2E), container items (0x25) and contents (0x3C) that name them are refused,
// and a deleted holder (0x1D) takes nothing of theirs along. A mobile's serial is of the
// mobiles' range, an item's of the items'; nothing ever holds itself. Last, seeded random
// messages of all these kinds over a small set of serials keep every one of these rules.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "handlers/handlers_container.h"
#include "handlers/handlers_world.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "windows/windows_state.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

#include "handler_messages.h"

namespace held_player_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kHolder = 0x00000022;   // a mobile that would take the player along
constexpr uint32_t kStranger = 0x00000023; // another mobile named as an item
constexpr uint32_t kChest = 0x40000200;    // a container on the ground
constexpr uint32_t kPack = 0x40000201;     // the holder's backpack
constexpr uint32_t kShirt = 0x40000300;
constexpr uint16_t kContainerGraphic = 0x0E75;
constexpr uint16_t kShirtGraphic = 0x1517;
constexpr int32_t kX = 100, kY = 100;

Bytes MobileIncoming(uint8_t id, uint32_t serial, uint16_t x,
                     const std::vector<std::pair<uint32_t, uint8_t>>& worn) {
    CServerMessage m(id);
    m.Dword(serial).Word(400).Word(x).Word(kY).Byte(0).Byte(2).Word(0).Byte(0).Byte(1);
    if (id == 0xD3) m.Word(0).Word(0).Word(0);
    for (const auto& [item, layer] : worn)
        m.Dword(item).Word(item == kPack || item == kChest ? kContainerGraphic : kShirtGraphic).Byte(layer);
    return m.Dword(0).Done();
}
Bytes Equip(uint32_t item, uint8_t layer, uint32_t wearer) {
    return CServerMessage(0x2E)
        .Dword(item)
        .Word(kShirtGraphic)
        .Byte(0)
        .Byte(layer)
        .Dword(wearer)
        .Word(0)
        .Done();
}
CServerMessage& ContentsRecord(CServerMessage& m, uint32_t serial, uint32_t container) {
    return m.Dword(serial).Word(kShirtGraphic).Byte(0).Word(1).Word(20).Word(30).Dword(container).Word(0);
}
Bytes ContainerItem(uint32_t serial, uint32_t container) {
    CServerMessage m(0x25);
    return ContentsRecord(m, serial, container).Done();
}
Bytes Contents(const std::vector<uint32_t>& serials, uint32_t container) {
    CServerMessage m(0x3C);
    m.Word(static_cast<uint16_t>(serials.size()));
    for (uint32_t serial : serials)
        ContentsRecord(m, serial, container);
    return m.Done();
}
Bytes WorldItem(uint32_t serial, uint16_t graphic, uint16_t x) {
    return CServerMessage(0x1A).Dword(serial).Word(graphic).Word(x).Word(kY).Byte(0).Done();
}
Bytes MobileMoving(uint32_t serial, uint16_t x, uint8_t id = 0x77) {
    return CServerMessage(id)
        .Dword(serial)
        .Word(400)
        .Word(x)
        .Word(kY)
        .Byte(0)
        .Byte(2)
        .Word(0)
        .Byte(0)
        .Byte(1)
        .Done();
}
Bytes Delete(uint32_t serial) {
    return CServerMessage(0x1D).Dword(serial).Done();
}

void Deliver(const Bytes& message) {
    Bytes copy = message;
    switch (copy[0]) {
    case 0x1A:
        HandleWorldItem(copy.data());
        break;
    case 0x1D:
        HandleDeleteObject(copy.data());
        break;
    case 0x25:
        HandleContainerItem(copy.data());
        break;
    case 0x2E:
        HandleEquipItem(copy.data());
        break;
    case 0x3C:
        HandleContainerContents(copy.data());
        break;
    case 0x77:
        HandleMobileMoving(copy.data());
        break;
    case 0x27:
        HandlePickUpRefused(copy.data());
        break;
    case 0x78:
        HandleMobileIncoming(copy.data());
        break;
    case 0xD2:
        HandleMobileMovingExtended(copy.data());
        break;
    case 0xD3:
        HandleMobileIncomingExtended(copy.data());
        break;
    default:
        FAIL() << "no handler for " << int(copy[0]);
    }
}

class HeldPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        ParseTiledata({});
        g_StaticTiledata[kContainerGraphic].flags = kTileFlagContainer;
        g_StaticTiledata[kShirtGraphic].flags = 0x400000;
        g_StaticTiledata[kShirtGraphic].quality = 5;
        m_Clock.Set(10000);
        g_ViewX = kX;
        g_ViewY = kY;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(kX, kY), 0);
        CreateGameConnection();
        g_GameConnection->gameMode = true;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWindowsState();
        ResetWorldState();
        ResetNetworkState();
    }

    // The holder mobile with its backpack, a chest on the ground and a stranger beside it.
    static void MakeWorld() {
        Deliver(MobileIncoming(0x78, kHolder, kX + 1, {{kPack, 21}}));
        Deliver(WorldItem(kChest, kContainerGraphic, kX + 2));
        Deliver(MobileIncoming(0x78, kStranger, kX + 3, {}));
        ASSERT_NE(FindMobileBySerial(kHolder), nullptr);
        ASSERT_NE(FindObjectBySerial(kPack), nullptr);
        ASSERT_TRUE(FindObjectBySerial(kPack)->IsContainer());
        ASSERT_NE(FindObjectBySerial(kChest), nullptr);
        ASSERT_NE(FindMobileBySerial(kStranger), nullptr);
    }

    // Whatever a mobile should be: itself, in the world, held by nothing.
    static ::testing::AssertionResult StandsAlone(CItem* mobile, int32_t x) {
        if (!mobile) return ::testing::AssertionFailure() << "gone";
        if (!mobile->IsMobile()) return ::testing::AssertionFailure() << "not a mobile";
        if (mobile->m_Parent)
            return ::testing::AssertionFailure() << "held by " << mobile->m_Parent->GetSerial();
        if (mobile->m_Removed) return ::testing::AssertionFailure() << "out of the world";
        if (mobile->m_X != x || mobile->m_Y != kY)
            return ::testing::AssertionFailure() << "at " << mobile->m_X << "," << mobile->m_Y;
        return ::testing::AssertionSuccess();
    }

    CFakeClock m_Clock;
};

// Each way a message could make the player another object's item, followed by the deletion of
// every holder: the player stays the same object, in the world where it stood.
TEST_F(HeldPlayerTest, NoMessageMakesThePlayerAnItemAndNoDeletionTakesItAlong) {
    const struct {
        const char* name;
        Bytes message;
    } cases[] = {
        {"worn list 0x78", MobileIncoming(0x78, kHolder, kX + 1, {{kPack, 21}, {kPlayer, 5}})},
        {"worn list 0xD3", MobileIncoming(0xD3, kHolder, kX + 1, {{kPlayer, 25}})},
        {"equipped 0x2E", Equip(kPlayer, 5, kHolder)},
        {"equipped on the mount layer", Equip(kPlayer, 25, kHolder)},
        {"container item 0x25 in a backpack", ContainerItem(kPlayer, kPack)},
        {"container item 0x25 in a chest", ContainerItem(kPlayer, kChest)},
        {"container item 0x25 in a mobile", ContainerItem(kPlayer, kHolder)},
        {"contents 0x3C", Contents({kShirt, kPlayer}, kChest)},
        {"contents 0x3C of a mobile", Contents({kPlayer}, kHolder)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWorld();
        CPlayerMobile* const player = g_Player;
        Deliver(c.message);
        ASSERT_EQ(g_Player, player);
        EXPECT_TRUE(StandsAlone(g_Player, kX));
        for (uint32_t holder : {kPack, kChest, kHolder})
            Deliver(Delete(holder));
        EXPECT_EQ(FindObjectBySerial(kHolder), nullptr);
        EXPECT_EQ(FindObjectBySerial(kChest), nullptr);
        ASSERT_EQ(g_Player, player);
        EXPECT_EQ(FindObjectBySerial(kPlayer), player);
        EXPECT_TRUE(StandsAlone(g_Player, kX));
        EXPECT_TRUE(g_Player->m_Linked) << "the player is drawn";
    }
}

// The same for another mobile: it stays a mobile in the world and outlives the holder.
TEST_F(HeldPlayerTest, NoMessageMakesAMobileAnItemOfAnother) {
    const struct {
        const char* name;
        Bytes message;
    } cases[] = {
        {"worn list 0x78", MobileIncoming(0x78, kHolder, kX + 1, {{kStranger, 25}})},
        {"equipped 0x2E", Equip(kStranger, 25, kHolder)},
        {"equipped on the player", Equip(kStranger, 25, kPlayer)},
        {"container item 0x25", ContainerItem(kStranger, kPack)},
        {"contents 0x3C", Contents({kStranger}, kChest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWorld();
        CItem* const stranger = FindObjectBySerial(kStranger);
        Deliver(c.message);
        ASSERT_EQ(FindObjectBySerial(kStranger), stranger) << "never destroyed and made again";
        EXPECT_TRUE(StandsAlone(stranger, kX + 3));
        EXPECT_EQ(g_Player->GetLayer(25), nullptr);
        for (uint32_t holder : {kPack, kChest, kHolder})
            Deliver(Delete(holder));
        ASSERT_EQ(FindObjectBySerial(kStranger), stranger);
        EXPECT_TRUE(StandsAlone(stranger, kX + 3));
        Deliver(Delete(kStranger));
    }
}

// A serial of the mobiles' range never makes an item, one of the items' range never a
// mobile, and a mobile's messages never move an item out of its holder.
TEST_F(HeldPlayerTest, SerialsKeepToTheirRange) {
    MakeWorld();
    constexpr uint32_t kNewMobileSerial = 0x00000044;
    Deliver(Equip(kNewMobileSerial, 5, kHolder));
    Deliver(ContainerItem(kNewMobileSerial, kChest));
    Deliver(Contents({kNewMobileSerial}, kChest));
    Deliver(MobileIncoming(0x78, kHolder, kX + 1, {{kPack, 21}, {kNewMobileSerial, 6}}));
    EXPECT_EQ(FindObjectBySerial(kNewMobileSerial), nullptr);

    constexpr uint32_t kNewItemSerial = 0x40000444;
    Deliver(MobileIncoming(0x78, kNewItemSerial, kX + 4, {{kShirt, 5}}));
    EXPECT_EQ(FindObjectBySerial(kNewItemSerial), nullptr);
    EXPECT_EQ(FindObjectBySerial(kShirt), nullptr);

    // The shirt in the chest is an item: a mobile's moving and incoming messages leave it there.
    Deliver(ContainerItem(kShirt, kChest));
    CItem* const shirt = FindObjectBySerial(kShirt);
    ASSERT_NE(shirt, nullptr);
    for (const Bytes& message : {MobileMoving(kShirt, kX + 5), MobileIncoming(0x78, kShirt, kX + 5, {}),
                                 MobileIncoming(0xD3, kShirt, kX + 5, {})}) {
        Deliver(message);
        ASSERT_EQ(FindObjectBySerial(kShirt), shirt);
        EXPECT_EQ(shirt->m_Parent, FindObjectBySerial(kChest));
        EXPECT_FALSE(shirt->IsMobile());
    }
}

// Seeded random world, container, equip, mobile, refused pick-up and delete messages over the player, three
// mobiles and six items (some containers): after each one the player is the same object in the
// world, no mobile is held by anything, every serial names an object of its own range, and
// every chain of holders ends.
TEST_F(HeldPlayerTest, FuzzHeldObjectsKeepEveryRule) {
    std::mt19937 random(0x81A11CEu);
    const auto pick = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
    const uint32_t mobiles[] = {kPlayer, kHolder, kStranger, 0x00000024};
    const uint32_t items[] = {kChest, kPack, kShirt, 0x40000301, 0x40000202, 0x40000203};
    const auto anySerial = [&] { return pick(3) == 0 ? mobiles[pick(4)] : items[pick(6)]; };
    const auto anyMobile = [&] { return mobiles[pick(4)]; };
    CPlayerMobile* const player = g_Player;
    for (int round = 0; round < 4000; ++round) {
        const uint16_t x = static_cast<uint16_t>(kX - 5 + pick(10));
        const uint8_t layer = static_cast<uint8_t>(pick(31));
        Bytes message;
        switch (pick(10)) {
        case 0:
            message = WorldItem(items[pick(6)], pick(2) ? kContainerGraphic : kShirtGraphic, x);
            break;
        case 1:
            message = MobileIncoming(pick(2) ? 0x78 : 0xD3, anySerial(), x,
                                     {{anySerial(), layer}, {anySerial(), static_cast<uint8_t>(pick(31))}});
            break;
        case 2:
            message = Equip(anySerial(), layer, anyMobile());
            break;
        case 3:
            message = ContainerItem(anySerial(), anySerial());
            break;
        case 4: {
            std::vector<uint32_t> serials(1 + pick(4));
            for (uint32_t& serial : serials)
                serial = anySerial();
            message = Contents(serials, anySerial());
            break;
        }
        case 5:
            message = MobileMoving(anySerial(), x, pick(2) ? 0x77 : 0xD2);
            break;
        case 7: {
            // A refused pick-up puts back a held object of any serial where it came from.
            g_HeldItem = HeldItem{};
            g_HeldItem.serial = anySerial();
            g_HeldItem.graphic = pick(2) ? kContainerGraphic : kShirtGraphic;
            g_HeldItem.x = static_cast<int16_t>(x);
            g_HeldItem.y = kY;
            if (pick(2))
                g_HeldItem.sourceMobile = anyMobile();
            else
                g_HeldItem.sourceContainer = anySerial();
            g_HeldItem.sourceLayer = layer;
            message = CServerMessage(0x27).Byte(6).Done();
            break;
        }
        case 6:
            message = Delete(anySerial());
            break;
        default:
            // Something large in the world, for the containers above to be.
            message = WorldItem(kChest, kContainerGraphic, x);
            break;
        }
        Deliver(message);
        ASSERT_EQ(g_Player, player) << "round " << round;
        ASSERT_EQ(FindObjectBySerial(kPlayer), player) << "round " << round;
        ASSERT_EQ(player->m_Parent, nullptr) << "round " << round;
        ASSERT_FALSE(player->m_Removed) << "round " << round;
        for (CItem* object = g_WorldObjects.Head(); object; object = object->m_WorldNext) {
            const bool itemSerial = (object->GetSerial() & kItemSerialBit) != 0;
            ASSERT_NE(object->IsMobile(), itemSerial)
                << "round " << round << " serial " << std::hex << object->GetSerial();
            if (object->IsMobile()) {
                ASSERT_EQ(object->m_Parent, nullptr) << "round " << round;
            }
            int32_t depth = 0;
            for (const CItem* holder = object->m_Parent; holder && depth <= 16; holder = holder->m_Parent)
                ++depth;
            ASSERT_LE(depth, 16) << "round " << round << ": a chain of holders without end";
        }
    }
}

} // namespace
} // namespace held_player_test
