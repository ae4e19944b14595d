// The ability tables, the weapon in the player's hands, and arming and disarming an ability
// with its request on the wire.
#include <gtest/gtest.h>

#include <vector>

#include "sent_messages.h"
#include "world/object_pools.h"
#include "world/player.h"
#include "world/weapon_abilities.h"
#include "world_test_support.h"

namespace weapon_abilities_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000042;

// The 15 bytes expected on the wire. The length stands in bytes 1 and 2, high byte first, and
// bytes 3 to 6 are kPlayer written out by hand, so the two must change together. The ability goes
// into byte 13; a 0 there is the request that disarms.
Bytes AbilityRequest(uint8_t ability) {
    return {0xD7, 0, 15, 0, 0, 0, 0x42, 0, 0x19, 0, 0, 0, 0, ability, 0x0A};
}

class WeaponAbilitiesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400, 0);
    }
    // Checked with EXPECT_TRUE because ASSERT_TRUE cannot stand in a function that returns a
    // value; a refused equip fails the test but still hands the item back.
    CItem* Hold(uint32_t serial, uint16_t graphic, uint8_t layer) {
        CItem* item = CreatePooledItem(serial, graphic, 0);
        EXPECT_TRUE(item->EquipOn(g_Player, layer));
        return item;
    }
};

TEST_F(WeaponAbilitiesTest, EmptyHandsDisarmAndParalyze) {
    TrackCurrentWeapon();
    EXPECT_EQ(g_CurrentWeaponGraphic, 0u);
    EXPECT_EQ(GetPrimaryAbility(), 5);
    EXPECT_EQ(GetSecondaryAbility(), 11);
    // Icons are numbered from 20992 for ability 1: 20992 + 5 - 1 = 20996 and 20992 + 11 - 1 =
    // 21002.
    EXPECT_EQ(GetPrimaryAbilityIconGumpId(), 20996);
    EXPECT_EQ(GetSecondaryAbilityIconGumpId(), 21002);
    EXPECT_STREQ(GetAbilityName(GetPrimaryAbility()), "Disarm");
    EXPECT_STREQ(GetAbilityName(GetSecondaryAbility()), "Paralyzing Blow");
}

TEST_F(WeaponAbilitiesTest, NamesAndIdsOutsideTheRange) {
    EXPECT_STREQ(GetAbilityName(0), "Invalid");
    EXPECT_STREQ(GetAbilityName(24), "Invalid");
    EXPECT_STREQ(GetAbilityName(1), "Armor Ignore");
    EXPECT_STREQ(GetAbilityName(23), "Armor Pierce");
    // Name ids also count from ability 1, so 23 gives 1028838 + 22 = 1028860, and ability 0 falls
    // back to the first id instead of the one before it.
    EXPECT_EQ(GetAbilityNameClilocId(0), 1028838);
    EXPECT_EQ(GetAbilityNameClilocId(23), 1028860);
    EXPECT_EQ(GetAbilityIconGumpId(30), 20992);
    EXPECT_EQ(GetAbilityIconGumpId(23), 21014);
    // Descriptions add the ability without taking 1 off: 1061692 + 5 = 1061697.
    EXPECT_EQ(GetAbilityDescriptionClilocId(0), 1061692);
    EXPECT_EQ(GetAbilityDescriptionClilocId(5), 1061697);
}

TEST_F(WeaponAbilitiesTest, WeaponTableLookups) {
    struct Row {
        uint16_t graphic;
        int32_t primary, secondary;
    };
    // The last three graphics end in the fallback pair 5 and 11, the abilities of empty hands.
    const Row rows[] = {{0x13B9, 4, 11}, {0x13AF, 1, 2}, {0x27FA, 16, 23}, {0xDF4, 6, 5},
                        {0x1B76, 5, 11}, {0, 5, 11},     {0xFFFF, 5, 11}};
    for (const Row& row : rows) {
        EXPECT_EQ(GetWeaponPrimaryAbility(row.graphic), row.primary) << row.graphic;
        EXPECT_EQ(GetWeaponSecondaryAbility(row.graphic), row.secondary) << row.graphic;
    }
}

TEST_F(WeaponAbilitiesTest, WeaponsPerAbility) {
    int32_t out[kMaxWeaponsPerAbility] = {};
    ASSERT_EQ(ListWeaponsWithAbility(5, out), 9);
    EXPECT_EQ(out[0], 0x13F7);
    EXPECT_EQ(out[8], 0);
    ASSERT_EQ(ListWeaponsWithAbility(14, out), 1);
    EXPECT_EQ(out[0], 0x27A2);
    ASSERT_EQ(ListWeaponsWithAbility(4, out), 11);
    EXPECT_EQ(out[10], 0x27A2);
    // The 7 is a marker: a list that cleared or filled the buffer before it tested the ability's
    // range would overwrite it.
    int32_t untouched[kMaxWeaponsPerAbility] = {7};
    EXPECT_EQ(ListWeaponsWithAbility(24, untouched), 0);
    EXPECT_EQ(ListWeaponsWithAbility(0, untouched), 0);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(ListWeaponsWithAbility(1, nullptr), 0);
}

TEST_F(WeaponAbilitiesTest, TrackingPrefersLayerOneOverLayerTwo) {
    Hold(0x40000001, 0x13B9, 1);
    CItem* shield = Hold(0x40000002, 0x1B76, 2);
    TrackCurrentWeapon();
    EXPECT_EQ(g_CurrentWeaponGraphic, 0x13B9u);
    EXPECT_EQ(GetPrimaryAbility(), 4);
    EXPECT_EQ(GetSecondaryAbility(), 11);
    // With layer 1 empty, the next tracking call has to fall through to the shield in layer 2.
    g_Player->GetLayer(1)->Destroy();
    TrackCurrentWeapon();
    // A shield alone is not in the table: it fights like empty hands, but is followed.
    EXPECT_EQ(g_CurrentWeaponGraphic, 0x1B76u);
    EXPECT_EQ(GetPrimaryAbility(), 5);
    EXPECT_EQ(GetSecondaryAbility(), 11);
    shield->Destroy();
    TrackCurrentWeapon();
    EXPECT_EQ(g_CurrentWeaponGraphic, 0u);
}

TEST_F(WeaponAbilitiesTest, TrackingWithoutAPlayerDoesNothing) {
    delete g_Player;
    // A value that empty hands would not give: tracking that went on without a player and wrote 0
    // would show here.
    g_CurrentWeaponGraphic = 0x13B9;
    TrackCurrentWeapon();
    EXPECT_EQ(g_CurrentWeaponGraphic, 0x13B9u);
}

TEST_F(WeaponAbilitiesTest, SelectingTwiceArmsThenDisarms) {
    CSentMessages sent;
    SelectAbility(5);
    EXPECT_EQ(g_SelectedAbility, 5);
    SelectAbility(5);
    EXPECT_EQ(g_SelectedAbility, 0);
    SelectAbility(0);
    SelectAbility(24);
    EXPECT_EQ(g_SelectedAbility, 0);
    // Of the four calls two send: the first arms 5, the second disarms with 0. Abilities 0 and 24
    // are refused before anything is sent.
    EXPECT_EQ(sent.Take(), (std::vector<Bytes>{AbilityRequest(5), AbilityRequest(0)}));
    SelectAbility(11);
    Hold(0x40000001, 0x13B9, 1);
    TrackCurrentWeapon();
    // A weapon change keeps the armed ability; the server's word clears it without a message.
    EXPECT_EQ(g_SelectedAbility, 11);
    ClearAbilitySelection();
    EXPECT_EQ(g_SelectedAbility, 0);
    EXPECT_EQ(sent.Take(), (std::vector<Bytes>{AbilityRequest(11)}));
}

} // namespace
} // namespace weapon_abilities_test
