// Deaths told by the server in any order with the messages around them: a dying mobile named
// again, a serial that dies twice, corpse serials that name no item. The messages go through
// the dispatcher's table and frames pass between them, so that death animations end.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "fake_clock.h"
#include "graphics/animating_objects.h"
#include "graphics/mobile_draw_inputs.h"
#include "handler_messages.h"
#include "handlers/dispatcher.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "world/death_links.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"
#include "world_handlers_fixture.h"

namespace death_sequences_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kDying = 0x80000000;

class DeathSequences : public CWorldHandlersTest {
protected:
    void SetUp() override {
        CWorldHandlersTest::SetUp();
        g_Player->m_Direction = 4;
    }

    // The message handed to the handler the dispatcher's table names for its id.
    static void Feed(const Bytes& message) {
        const ServerMessageHandler handler = GetServerMessageHandler(message[0]);
        ASSERT_NE(handler, nullptr) << std::hex << int(message[0]);
        handler(message.data());
    }
    // 0x78 or 0xD3: a mobile at (x, 100) with its worn items {serial, graphic, layer}.
    static Bytes Incoming(uint8_t id, uint32_t serial, uint16_t x,
                          std::vector<std::array<uint32_t, 3>> worn) {
        CServerMessage m(id);
        m.Dword(serial).Word(400).Word(x).Word(100).Byte(0).Byte(2).Word(0).Byte(0).Byte(1);
        if (id == 0xD3) m.Word(0).Word(0).Word(0);
        for (const auto& item : worn)
            m.Dword(item[0]).Word(static_cast<uint16_t>(item[1])).Byte(static_cast<uint8_t>(item[2]));
        return m.Dword(0).Done();
    }
    // 0x77 or 0xD2: a mobile moving to (x, 100).
    static Bytes Moving(uint8_t id, uint32_t serial, uint16_t x) {
        return MovingMessage(id, serial, x, 0, 1);
    }
    static Bytes Corpse(uint32_t serial, uint16_t x) {
        return CServerMessage(0x1A).Dword(serial).Word(kCorpseGraphic).Word(x).Word(100).Byte(0).Done();
    }
    static Bytes Death(uint32_t serial, uint32_t corpse) {
        return CServerMessage(0xAF).Dword(serial).Dword(corpse).Dword(0).Done();
    }
    static Bytes Delete(uint32_t serial) { return CServerMessage(0x1D).Dword(serial).Done(); }

    // Frames of the game (object ticks, then animation steps) until no action plays.
    void RunUntilStill() {
        for (int frame = 0; frame < 200 && !g_AnimatingObjects.empty(); ++frame) {
            m_Clock.Advance(50);
            UpdateWorldObjects();
            StepAnimations();
        }
        EXPECT_TRUE(g_AnimatingObjects.empty());
    }
    static int32_t CountWithSerial(uint32_t serial) {
        int32_t count = 0;
        for (CItem* item = g_WorldObjects.Head(); item; item = item->m_WorldNext)
            count += item->GetSerial() == serial;
        return count;
    }
    static bool CorpseHidden(uint32_t serial) {
        CItem* corpse = FindObjectBySerial(serial);
        return corpse && corpse->IsCorpse() && IsCorpseShowingDeath(static_cast<CCorpse*>(corpse));
    }
};

// Only its death ends a dying mobile: messages naming the serial it shows its death under
// (one no server gave) change nothing, and the mobile goes when the animation ends. A death
// without a corpse has no link to keep its mobile from a delete, but its serial tells.
TEST_F(DeathSequences, ADyingMobileNamedAgainGoesOnDying) {
    const struct {
        uint8_t id;
        bool withCorpse;
    } cases[] = {{0x78, true}, {0xD3, true}, {0x77, true}, {0xD2, true}, {0x1D, true}, {0x1D, false}};
    uint32_t n = 0;
    for (const auto& c : cases) {
        const uint8_t id = c.id;
        SCOPED_TRACE(::testing::Message()
                     << "message 0x" << std::hex << int(id) << (c.withCorpse ? "" : ", no corpse"));
        const uint32_t serial = 0x101 + n, worn = 0x40000300 + n, named = 0x40000400 + n;
        const uint32_t corpse = c.withCorpse ? 0x40000200 + n : 0;
        ++n;
        Feed(Incoming(0x78, serial, 101, {{worn, 0x1517, 5}}));
        if (corpse) Feed(Corpse(corpse, 101));
        Feed(Death(serial, corpse));
        CMobile* const dying = FindMobileBySerial(serial | kDying);
        ASSERT_NE(dying, nullptr);
        ASSERT_EQ(CorpseHidden(corpse), c.withCorpse);

        if (id == 0x78 || id == 0xD3)
            Feed(Incoming(id, serial | kDying, 110, {{named, 0x1517, 6}}));
        else if (id == 0x1D)
            Feed(Delete(serial | kDying));
        else
            Feed(Moving(id, serial | kDying, 110));
        EXPECT_EQ(FindMobileBySerial(serial | kDying), dying);
        EXPECT_EQ(CountWithSerial(serial | kDying), 1);
        EXPECT_EQ(dying->m_Dying, 1);
        EXPECT_EQ(dying->m_StepCount, 0) << "a dying mobile takes no steps";
        EXPECT_EQ(dying->GetLayer(5), FindObjectBySerial(worn));
        EXPECT_EQ(FindObjectBySerial(named), nullptr) << "nothing is worn by the named serial";
        EXPECT_EQ(CorpseHidden(corpse), c.withCorpse);

        RunUntilStill();
        EXPECT_EQ(FindObjectBySerial(serial | kDying), nullptr);
        EXPECT_EQ(FindObjectBySerial(worn), nullptr);
        EXPECT_FALSE(CorpseHidden(corpse));
        if (corpse) {
            EXPECT_NE(FindObjectBySerial(corpse), nullptr);
        }
        EXPECT_EQ(GetDeathLinkCount(), 0);
    }
}

// The server gives a serial again while the death of its last mobile shows, and that one
// dies too: the earlier death ends (its corpse shows), so that one object holds the serial,
// and each death ends only its own mobile and releases only its own link.
TEST_F(DeathSequences, ASerialThatDiesTwiceEndsEachDeathOnItsOwn) {
    constexpr uint32_t kMobile = 0x104, kFirstCorpse = 0x40000381, kSecondCorpse = 0x40000382;
    Feed(Incoming(0x78, kMobile, 101, {}));
    Feed(Corpse(kFirstCorpse, 101));
    Feed(Death(kMobile, kFirstCorpse));
    ASSERT_NE(FindMobileBySerial(kMobile | kDying), nullptr);
    m_Clock.Advance(50);
    StepAnimations(); // the first death has begun to show

    Feed(Incoming(0x78, kMobile, 102, {{0x40000390, 0x1517, 5}}));
    CMobile* const second = FindMobileBySerial(kMobile);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CountWithSerial(kMobile | kDying), 1);
    Feed(Corpse(kSecondCorpse, 102));
    Feed(Death(kMobile, kSecondCorpse));

    EXPECT_EQ(CountWithSerial(kMobile | kDying), 1) << "no two objects share a serial";
    EXPECT_EQ(FindMobileBySerial(kMobile | kDying), second);
    EXPECT_EQ(second->m_Dying, 1);
    EXPECT_FALSE(CorpseHidden(kFirstCorpse)) << "the earlier death has ended";
    EXPECT_TRUE(CorpseHidden(kSecondCorpse));
    EXPECT_EQ(GetDeathLinkCount(), 1);
    if (const DeathLink* link = GetDeathLink(GetDeathLinkCount() - 1)) {
        EXPECT_EQ(link->corpseSerial, kSecondCorpse);
        EXPECT_EQ(link->mobileSerial, kMobile | kDying);
    }

    RunUntilStill();
    EXPECT_EQ(CountWithSerial(kMobile | kDying), 0);
    EXPECT_EQ(FindObjectBySerial(0x40000390), nullptr);
    EXPECT_FALSE(CorpseHidden(kSecondCorpse));
    EXPECT_EQ(GetDeathLinkCount(), 0);
    EXPECT_EQ(g_MobileCount, 1) << "the player alone";
}

// A death told again for a mobile whose death shows (by the serial it shows it under) starts
// nothing: no second link hides the second corpse, and the first death ends as it would.
TEST_F(DeathSequences, ADeathToldAgainStartsNothing) {
    constexpr uint32_t kMobile = 0x105, kCorpse = 0x40000500, kOtherCorpse = 0x40000501;
    Feed(Incoming(0x78, kMobile, 101, {}));
    Feed(Corpse(kCorpse, 101));
    Feed(Corpse(kOtherCorpse, 102));
    Feed(Death(kMobile, kCorpse));
    CMobile* const dying = FindMobileBySerial(kMobile | kDying);
    ASSERT_NE(dying, nullptr);
    for (int frame = 0; frame < 4; ++frame)
        StepAnimations();
    const uint16_t shownFrame = dying->m_ActionFrame;
    ASSERT_GT(shownFrame, 0);

    Feed(Death(kMobile | kDying, kOtherCorpse));
    EXPECT_EQ(GetDeathLinkCount(), 1);
    EXPECT_FALSE(CorpseHidden(kOtherCorpse));
    EXPECT_EQ(dying->m_ActionFrame, shownFrame) << "the death goes on where it was";

    RunUntilStill();
    EXPECT_EQ(FindObjectBySerial(kMobile | kDying), nullptr);
    EXPECT_FALSE(CorpseHidden(kCorpse));
    EXPECT_EQ(GetDeathLinkCount(), 0);
}

// A corpse is an item: a death whose corpse serial names the player, a mobile, the dying
// mobile itself or a serial of the mobiles' range links no corpse, and the end of the death
// turns none of them round as a corpse (their direction stays, a delete still deletes).
TEST_F(DeathSequences, ACorpseSerialThatNamesNoItemLinksNothing) {
    constexpr uint32_t kOther = 0x102;
    const uint32_t corpses[] = {kPlayer, kOther, 0x101, 0x101 | kDying, 0x333};
    for (const uint32_t corpse : corpses) {
        SCOPED_TRACE(::testing::Message() << "corpse serial 0x" << std::hex << corpse);
        g_Player->m_Direction = 4;
        Feed(Incoming(0x78, 0x101, 101, {}));
        Feed(Incoming(0x78, kOther, 103, {}));
        CMobile* const other = FindMobileBySerial(kOther);
        ASSERT_NE(other, nullptr);
        other->m_Direction = 4;
        Feed(Death(0x101, corpse));
        ASSERT_NE(FindMobileBySerial(0x101 | kDying), nullptr);
        EXPECT_EQ(GetDeathLinkCount(), 0);

        RunUntilStill();
        EXPECT_EQ(FindObjectBySerial(0x101 | kDying), nullptr);
        EXPECT_EQ(FindObjectBySerial(kPlayer), g_Player);
        EXPECT_EQ(g_Player->m_Direction, 4);
        EXPECT_EQ(FindMobileBySerial(kOther), other);
        EXPECT_EQ(other->m_Direction, 4);
        Feed(Delete(kOther));
        EXPECT_EQ(FindObjectBySerial(kOther), nullptr);
        EXPECT_EQ(GetDeathLinkCount(), 0);
    }
}

// A step the server gave a mobile before its death ends the death on the next tick, and the
// mobile goes with all it wears. The tick goes on past them: a mobile further on in the world
// list still takes its step in that same tick.
TEST_F(DeathSequences, ADeathEndedByATickLeavesTheRestOfTheTick) {
    constexpr uint32_t kWalker = 0x120, kMobile = 0x101, kWorn = 0x40000700, kCorpse = 0x40000200;
    Feed(Incoming(0x78, kWalker, 105, {}));
    // An item that lay in the world before the mobile put it on comes after the mobile in the
    // world list, between it and the walker.
    Feed(CServerMessage(0x1A).Dword(kWorn).Word(0x1517).Word(101).Word(100).Byte(0).Done());
    Feed(Incoming(0x78, kMobile, 101, {{kWorn, 0x1517, 5}}));
    Feed(Moving(0x77, kWalker, 106));
    Feed(Moving(0x77, kMobile, 102));
    Feed(Corpse(kCorpse, 101));
    Feed(Death(kMobile, kCorpse));
    CMobile* const walker = FindMobileBySerial(kWalker);
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->m_StepCount, 1);

    m_Clock.Advance(50);
    UpdateWorldObjects();
    EXPECT_EQ(walker->m_X, 106) << "the walker took its step in the same tick";
    EXPECT_EQ(walker->m_StepCount, 0);

    RunUntilStill();
    EXPECT_EQ(FindObjectBySerial(kMobile | kDying), nullptr);
    EXPECT_EQ(FindObjectBySerial(kWorn), nullptr);
    EXPECT_FALSE(CorpseHidden(kCorpse));
    EXPECT_EQ(GetDeathLinkCount(), 0);
}

} // namespace
} // namespace death_sequences_test
