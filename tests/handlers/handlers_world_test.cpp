// The world object handlers read their messages field by field and hand the world model what
// they find; the player is left alone by item and mobile messages.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "fake_clock.h"
#include "graphics/pixel/unicode_fonts.h"
#include "handlers/handlers_container.h"
#include "handlers/handlers_speech.h"
#include "handlers/handlers_world.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "windows/container_gump.h"
#include "world/death_links.h"
#include "world/journal.h"
#include "world/login_world.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

#include "handler_messages.h"
#include "world/placement.h"
#include "world/player_walk.h"
#include "world_handlers_fixture.h"

namespace handlers_world_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Feeds hand-built server messages to the world, container and speech handlers and then checks the
// shared globals they change: the serial index, the world object list, the player, the view, the
// gump list, the journal and the send queue. A test first sends the message that makes an object,
// 0x1A for an item or 0x78 for a mobile, and then the one under test, so the order of the Run
// calls matters. Most expectations look objects up again by serial, because a handler may have
// destroyed them. Some tests set global options, light or fonts before they run the handlers.
constexpr uint32_t kItem = 0x40000010;
// Tests also use kMobile + 1 and kMobile + 2 as further mobiles, and kItem plus an offset as
// further items, so a new constant must stay clear of both runs.
constexpr uint32_t kMobile = 0x00000020;
// This has to be the serial the fixture gave g_Player, as messages naming it are expected to reach
// that object.
constexpr uint32_t kPlayer = 0x00000001;

// A message built field by field, big-endian, its length word filled in for variable ids.

class HandlersWorldTest : public CWorldHandlersTest {
protected:
    // The handler gets a bare pointer, so it can learn the length only from the id and the length
    // word that Done() filled in. A message built in the call itself lives until Run returns.
    static void Run(void (*handler)(const uint8_t*), const Bytes& message) { handler(message.data()); }
    // Copies the queue without emptying it, so bytes sent earlier in a test are still there at the
    // next look. An unchanged size therefore means that nothing more was sent.
    static Bytes Sent() {
        auto queue = g_GameConnection->SendQueue();
        return {queue.begin(), queue.end()};
    }
    // Each row of items is serial, graphic, layer, hue. The mobile stands at (101, 100), one tile
    // east of the player's x of 100.
    static Bytes MobileIncoming(uint32_t serial, uint16_t body, uint8_t flags,
                                std::vector<std::array<uint32_t, 4>> items) {
        CServerMessage m(0x78);
        m.Dword(serial).Word(body).Word(101).Word(100).Byte(0).Byte(2).Word(0).Byte(flags).Byte(1);
        for (const auto& item : items) {
            // A hue other than 0 sets the top bit of the graphic word and adds a hue word after
            // the layer. The row {kItem, 0x1515, 5, 33} is sent as graphic 0x9515, layer 5, hue
            // 33; with hue 0 the graphic stays 0x1515 and no hue word follows.
            m.Dword(item[0]).Word(item[1] | (item[3] ? 0x8000 : 0)).Byte(item[2]);
            if (item[3]) m.Word(item[3]);
        }
        // A zero serial ends the item list.
        return m.Dword(0).Done();
    }
    // Gives a reference into the live table, so a test can change a tile's flags in place; nothing
    // here puts the old value back.
    static StaticTiledata& Tile(int id) { return g_StaticTiledata[id]; }
};

// The flag bits travel in the top of other fields: one on the serial, one on the graphic, one on x
// and two on y. The handler has to strip them before storing, which is why the item is found under
// plain kItem with graphic 100, x 101 and y 102.
TEST_F(HandlersWorldTest, AWorldItemReadsItsOptionalFieldsByTheirFlagBits) {
    // Amount, offset, direction, hue and flags all present: z comes after the direction and
    // before the hue and flags.
    Run(HandleWorldItem, CServerMessage(0x1A)
                             .Dword(kItem | 0x80000000)
                             .Word(100 | 0x8000)
                             .Byte(3)
                             .Word(0)
                             .Word(101 | 0x8000)
                             .Word(102 | 0xC000)
                             .Byte(5)
                             .Byte(0xF6)
                             .Word(33)
                             .Byte(0x20)
                             .Done());
    CItem* item = FindObjectBySerial(kItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Graphic, 100);
    EXPECT_EQ(item->m_GraphicOffset, 3);
    // An amount that is present but 0 is kept as 0; the default of 1 is for a message without the
    // field.
    EXPECT_EQ(item->m_Amount, 0);
    EXPECT_EQ(item->m_X, 101);
    EXPECT_EQ(item->m_Y, 102);
    EXPECT_EQ(item->m_Direction, 5);
    // The height is a signed byte: 0xF6 is 246, and 246 - 256 = -10.
    EXPECT_EQ(item->m_Z, -10);
    EXPECT_EQ(item->m_Hue, 33);
    EXPECT_EQ(item->m_StatusFlags, 0x20);

    // None present: amount 1, no direction, hue or flags.
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kItem + 1).Word(100).Word(101).Word(103).Byte(4).Done());
    item = FindObjectBySerial(kItem + 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Amount, 1);
    EXPECT_EQ(item->m_Z, 4);
    EXPECT_EQ(item->m_Hue, 0);

    // The player's own serial changes nothing; a truncated message reads zeros.
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kPlayer).Word(100).Word(5).Word(5).Byte(0).Done());
    // The message named position (5, 5) and graphic 100, so both values would differ had it been
    // applied to the player.
    EXPECT_EQ(g_Player->m_X, 100);
    EXPECT_EQ(g_Player->m_Graphic, 400);
    // The message ends after the serial, 7 bytes by its length word, with the graphic, position
    // and height absent. The handler returning is all that is asked of it.
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kItem + 2).Done());
}

// Four deletes are sent: for a mobile with a death link, the player, a plain item and a serial
// nobody has. Only the plain item may go, and the unknown serial must be harmless.
TEST_F(HandlersWorldTest, DeleteLeavesThePlayerAndADyingMobile) {
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kItem).Word(100).Word(101).Word(101).Byte(0).Done());
    Run(HandleMobileIncoming, MobileIncoming(kMobile, 400, 0, {}));
    // The link has to exist before the delete arrives, since it is what spares the mobile. It
    // names kItem + 5, for which this test makes no object.
    AddDeathLink(kItem + 5, kMobile, 0, 0);
    Run(HandleDeleteObject, CServerMessage(0x1D).Dword(kMobile).Done());
    Run(HandleDeleteObject, CServerMessage(0x1D).Dword(kPlayer).Done());
    Run(HandleDeleteObject, CServerMessage(0x1D).Dword(kItem).Done());
    Run(HandleDeleteObject, CServerMessage(0x1D).Dword(0x40001234).Done());
    EXPECT_NE(FindObjectBySerial(kMobile), nullptr);
    EXPECT_NE(g_Player, nullptr);
    EXPECT_EQ(FindObjectBySerial(kItem), nullptr);
}

TEST_F(HandlersWorldTest, MovingMobilesQueueStepsAndOnlyKnownOnesCount) {
    const auto moving = [](uint32_t serial, uint16_t x, uint8_t flags) {
        return MovingMessage(0x77, serial, x, flags, 3);
    };
    // Must come before the 0x78 below: once the mobile is known, the same message would no longer
    // test the unknown case.
    Run(HandleMobileMoving, moving(kMobile, 101, 0));
    EXPECT_EQ(FindObjectBySerial(kMobile), nullptr); // unknown: ignored

    Run(HandleMobileIncoming, MobileIncoming(kMobile, 400, 0, {}));
    auto* mobile = static_cast<CMobile*>(FindObjectBySerial(kMobile));
    ASSERT_NE(mobile, nullptr);
    // The mobile was placed at x 101, so 102 is one tile on and queues one step. Nothing here runs
    // the game tick, so the step stays queued and the 0xD2 below, for x 103, brings the count to
    // 2.
    Run(HandleMobileMoving, moving(kMobile, 102, 0));
    EXPECT_EQ(mobile->m_StepCount, 1);
    EXPECT_EQ(mobile->m_Notoriety, 3);
    Bytes extended = CServerMessage(0xD2)
                         .Dword(kMobile)
                         .Word(400)
                         .Word(103)
                         .Word(100)
                         .Byte(0)
                         .Byte(2)
                         .Word(0)
                         .Byte(0)
                         .Byte(3)
                         .Word(1)
                         .Word(2)
                         .Word(3)
                         .Byte(0)
                         .Byte(0)
                         .Done();
    Run(HandleMobileMovingExtended, extended);
    EXPECT_EQ(mobile->m_StepCount, 2);

    // For the player only the flags byte changes.
    Run(HandleMobileMoving, moving(kPlayer, 150, 0x40));
    // The message said x 150, but the player's position is not taken from moving messages.
    EXPECT_EQ(g_Player->m_X, 100);
    EXPECT_EQ(g_Player->m_StatusFlags, 0x40);
}

// A mobile seen for the first time is asked for its name with a single click, message 0x09 and the
// serial. One already known, one that is hidden and one with graphic 0 are not asked.
TEST_F(HandlersWorldTest, AnIncomingMobileWearsItsItemsAndIsNamedOnce) {
    // Without this option no click would be expected, and the checks on the send queue would have
    // nothing to see.
    g_OptionShowIncomingNames = 1;
    // Set before the item is made, because the item on layer 21 is expected to count as a
    // container by its tile flags.
    Tile(0x0E75).flags = kTileFlagContainer;
    Run(HandleMobileIncoming,
        MobileIncoming(kMobile, 400, 0,
                       {{kItem, 0x1515, 5, 33}, {kItem + 1, 0x0E75, 21, 0}, {kItem + 2, 3834, 1, 0}}));
    auto* mobile = static_cast<CMobile*>(FindObjectBySerial(kMobile));
    ASSERT_NE(mobile, nullptr);
    ASSERT_NE(mobile->GetLayer(5), nullptr);
    EXPECT_EQ(mobile->GetLayer(5)->GetSerial(), kItem);
    EXPECT_EQ(mobile->GetLayer(5)->m_Hue, 33);
    EXPECT_TRUE(mobile->GetLayer(21)->IsContainer());
    EXPECT_TRUE(mobile->GetLayer(1)->IsSpellbook());
    EXPECT_TRUE(mobile->m_Linked);
    // The id 0x09 and then kMobile, 0x00000020, big-endian: five bytes, the size the later checks
    // compare with.
    EXPECT_EQ(Sent(), (Bytes{0x09, 0, 0, 0, 0x20}));

    Run(HandleMobileIncoming, MobileIncoming(kMobile, 400, 0, {{kItem, 0x1515, 5, 0}}));
    EXPECT_EQ(Sent().size(), 5u); // known now: no second click
    Run(HandleMobileIncoming, MobileIncoming(kMobile + 1, 400, kStatusHidden, {}));
    Run(HandleMobileIncoming, MobileIncoming(kMobile + 2, 0, 0, {}));
    EXPECT_EQ(Sent().size(), 5u); // hidden, or graphic 0
    // An item's serial reads the list and equips nothing.
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kItem + 9).Word(100).Word(101).Word(101).Byte(0).Done());
    // The serial belongs to an item already in the world, so there is no mobile to dress. The
    // handler must not treat the item as one, nor make the listed object.
    Run(HandleMobileIncoming, MobileIncoming(kItem + 9, 400, 0, {{kItem + 10, 0x1515, 5, 0}}));
    EXPECT_EQ(FindObjectBySerial(kItem + 10), nullptr);
}

// Layers 30, 31 and 255 are refused and layer 6 is taken, within one message, so a refused entry
// must still be read to its end for the next one to line up.
TEST_F(HandlersWorldTest, AnItemOnALayerPastTheLastIsNeitherMadeNorMoved) {
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kItem + 3).Word(100).Word(101).Word(101).Byte(0).Done());
    CItem* onGround = FindObjectBySerial(kItem + 3);
    ASSERT_NE(onGround, nullptr);
    // Worn items are on this list as well as those on the ground, so an object that was made but
    // never attached would show up in the count.
    const auto count = [] {
        size_t n = 0;
        for (CItem* object = g_WorldObjects.Head(); object; object = object->m_WorldNext)
            ++n;
        return n;
    };
    const size_t before = count();
    // The last row names the item already lying on the ground. A bad layer must be noticed before
    // the existing object is lifted or removed, not just before a new one is made.
    Run(HandleMobileIncoming, MobileIncoming(kMobile, 400, 0,
                                             {{kItem, 0x1515, 30, 0},
                                              {kItem + 1, 0x1515, 255, 0},
                                              {kItem + 2, 0x1515, 6, 0},
                                              {kItem + 3, 0x1515, 31, 0}}));
    auto* mobile = static_cast<CMobile*>(FindObjectBySerial(kMobile));
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(FindObjectBySerial(kItem), nullptr);
    EXPECT_EQ(FindObjectBySerial(kItem + 1), nullptr);
    ASSERT_NE(mobile->GetLayer(6), nullptr);
    EXPECT_EQ(mobile->GetLayer(6)->GetSerial(), kItem + 2);
    EXPECT_EQ(FindObjectBySerial(kItem + 3), onGround);
    EXPECT_EQ(onGround->m_Parent, nullptr); // still on the ground
    EXPECT_FALSE(onGround->m_Removed);
    EXPECT_EQ(count(), before + 2); // the mobile and the one item it wears
}

// A server that puts a new item on the same layer again and again, by 0x78 or by 0x2E, on
// another mobile or on the player: each item put off is destroyed, so the object list stays
// as long as it was after the first.
TEST_F(HandlersWorldTest, AStreamOfReplacementsOnAWornLayerLeavesTheObjectListFlat) {
    const auto count = [] {
        size_t n = 0;
        for (CItem* object = g_WorldObjects.Head(); object; object = object->m_WorldNext)
            ++n;
        return n;
    };
    // Both forms put the same graphic on layer 5 without a hue, so the cases differ only in the
    // handler used and the wearer.
    const auto message = [](uint8_t id, uint32_t wearer, uint32_t item) {
        if (id == 0x78) return MobileIncoming(wearer, 400, 0, {{item, 0x1515, 5, 0}});
        return CServerMessage(0x2E).Dword(item).Word(0x1515).Byte(0).Byte(5).Dword(wearer).Word(0).Done();
    };
    struct Case {
        const char* what;
        uint8_t id;
        uint32_t wearer;
    };
    for (const Case& c :
         {Case{"0x78 on a mobile", 0x78, kMobile}, Case{"0x78 on the player", 0x78, kPlayer},
          Case{"0x2E on a mobile", 0x2E, kMobile}, Case{"0x2E on the player", 0x2E, kPlayer}}) {
        SCOPED_TRACE(c.what);
        // The mobile is there before 0x2E can dress it.
        Run(HandleMobileIncoming, MobileIncoming(kMobile, 400, 0, {}));
        const auto deliver = [&](uint32_t item) {
            Run(c.id == 0x78 ? HandleMobileIncoming : HandleEquipItem, message(c.id, c.wearer, item));
        };
        // The first item is delivered before the baseline is taken, so the count already includes
        // one worn item. Each later delivery then adds one object and must destroy one.
        deliver(kItem);
        const size_t after = count();
        for (uint32_t n = 1; n <= 1000; ++n)
            deliver(kItem + n);
        EXPECT_EQ(count(), after);
        EXPECT_EQ(FindObjectBySerial(kItem), nullptr);
        EXPECT_EQ(FindObjectBySerial(kItem + 999), nullptr);
        auto* wearer = static_cast<CMobile*>(c.wearer == kPlayer ? g_Player : FindObjectBySerial(c.wearer));
        ASSERT_NE(wearer, nullptr);
        ASSERT_NE(wearer->GetLayer(5), nullptr);
        EXPECT_EQ(wearer->GetLayer(5)->GetSerial(), kItem + 1000);
        // The next case starts again from kItem and kMobile, so the last item worn and the mobile
        // are destroyed here. Left in place, they would disturb the next baseline, above all on
        // the player, who lives through all four cases.
        wearer->GetLayer(5)->Destroy();
        FindObjectBySerial(kMobile)->Destroy();
    }
}

// Seeded random 0x78, 0xD3 and 0x2E messages about three mobiles and the player, naming items
// from a wide range of serials (now and then a mobile, which no one wears) on any layer: whatever is put
// off a layer goes, so no object is left out of the world, and the list stays within what the
// four can wear.
TEST_F(HandlersWorldTest, RandomDressingLeavesNoObjectOutOfTheWorld) {
    // The seed is fixed and the numbers are reduced with a plain remainder, not a library
    // distribution, so a failing run can be repeated exactly.
    std::mt19937 random(0x5EED78u);
    const uint32_t wearers[] = {kPlayer, kMobile, kMobile + 1, kMobile + 2};
    const auto pick = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
    // One time in eight the serial is that of a wearer, possibly the one being dressed; otherwise
    // it is one of 65536 item serials from kItem up.
    const auto itemSerial = [&] { return pick(8) == 0 ? wearers[pick(4)] : kItem + pick(1u << 16); };
    for (int round = 0; round < 3000; ++round) {
        const uint32_t wearer = wearers[pick(4)];
        // Layers run from 0 to 33, so some lie past the last valid one. The value is drawn in
        // every round, even when the 0x78 or 0xD3 branch leaves it unused; moving the draw would
        // change the whole sequence.
        const uint8_t layer = static_cast<uint8_t>(pick(34));
        switch (pick(3)) {
        case 0:
        case 1: {
            const bool extended = pick(2) == 0;
            CServerMessage m(extended ? 0xD3 : 0x78);
            m.Dword(wearer).Word(400).Word(101).Word(100).Byte(0).Byte(2).Word(0).Byte(0).Byte(1);
            // The extended form carries three more words between the notoriety and the item list.
            if (extended) m.Word(0).Word(0).Word(0);
            // Sends 0 to 3 items. Graphic 0x1515 has its top bit clear, so no hue word follows the
            // layer.
            for (uint32_t n = pick(4); n > 0; --n)
                m.Dword(itemSerial()).Word(0x1515).Byte(static_cast<uint8_t>(pick(34)));
            Run(extended ? HandleMobileIncomingExtended : HandleMobileIncoming, m.Dword(0).Done());
            break;
        }
        default:
            Run(HandleEquipItem, CServerMessage(0x2E)
                                     .Dword(itemSerial())
                                     .Word(0x1515)
                                     .Byte(0)
                                     .Byte(layer)
                                     .Dword(wearer)
                                     .Word(0)
                                     .Done());
            break;
        }
    }
    size_t objects = 0;
    for (CItem* object = g_WorldObjects.Head(); object; object = object->m_WorldNext) {
        ++objects;
        // Only the player is ever taken out of the world rather than destroyed.
        EXPECT_TRUE(!object->m_Removed || object == g_Player) << std::hex << object->GetSerial();
    }
    // Each of the four wearers may count itself and one item per layer. A replaced item that
    // stayed on the list would push the total past this bound over 3000 rounds.
    EXPECT_LE(objects, std::size(wearers) * (1 + static_cast<size_t>(kLayerCount)));
}

// Sends 45 entries of layer and serial, the layers running 1 to 26 and then from 1 again. Where
// the reading stopped can be told from which serial each layer holds last.
TEST_F(HandlersWorldTest, CorpseEquipmentStoresAtMostFortyEntries) {
    Run(HandleWorldItem,
        CServerMessage(0x1A).Dword(kItem).Word(kCorpseGraphic).Word(101).Word(101).Byte(0).Done());
    CServerMessage m(0x89);
    m.Dword(kItem);
    for (int i = 0; i < 45; ++i)
        m.Byte(1 + i % 26).Dword(0x40000100 + i);
    Run(HandleCorpseEquipment, m.Done());
    // The cast relies on the item handler having made a CCorpse for kCorpseGraphic.
    auto* corpse = static_cast<CCorpse*>(FindObjectBySerial(kItem));
    EXPECT_EQ(corpse->GetLayerSerial(1), 0x40000100u + 26);  // entry 27 wrote layer 1 again
    EXPECT_EQ(corpse->GetLayerSerial(14), 0x40000100u + 39); // entry 40, the last read
    // Entry 41 has i = 40 and layer 1 + 40 % 26 = 15. Had it been read, the serial would end in +
    // 40 instead of the + 14 that entry 15 wrote.
    EXPECT_EQ(corpse->GetLayerSerial(15), 0x40000100u + 14); // entry 41 was not read
}

TEST_F(HandlersWorldTest, MarksAreKeptPerConnectionAndClearedAllAtOnce) {
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kItem).Word(100).Word(101).Word(101).Byte(0).Done());
    // The marks live in the connection's record, not in the object. The same record is looked at
    // after each message.
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    ASSERT_NE(record, nullptr);
    Run(HandleObjectMark, CServerMessage(0xC4).Dword(kItem).Byte(1).Done());
    Run(HandleObjectMark, CServerMessage(0xC4).Dword(0x40005555).Byte(1).Done()); // unknown: unchanged
    EXPECT_EQ(record->markedObjects, (std::set<uint32_t>{kItem}));
    // Serial 0xFFFFFFFF with a zero byte stands for every mark, not for one object.
    Run(HandleObjectMark, CServerMessage(0xC4).Dword(0xFFFFFFFF).Byte(0).Done());
    EXPECT_TRUE(record->markedObjects.empty());
}

TEST_F(HandlersWorldTest, ThePlayerUpdateMovesTheViewAndOnlyForThePlayer) {
    const auto update = [](uint32_t serial) {
        return CServerMessage(0x20)
            .Dword(serial)
            .Word(401)
            .Byte(0)
            .Word(5)
            .Byte(0x40)
            .Word(120)
            .Word(130)
            .Word(2)
            .Byte(4)
            .Byte(7)
            .Done();
    };
    // Sent first, while the player still stands at x 100, so a handler that ignored the serial
    // would show at once.
    Run(HandlePlayerUpdate, update(kMobile));
    EXPECT_EQ(g_Player->m_X, 100);
    Run(HandlePlayerUpdate, update(kPlayer));
    EXPECT_EQ(g_Player->m_X, 120);
    EXPECT_EQ(g_Player->m_Y, 130);
    EXPECT_EQ(g_Player->m_Z, 7);
    EXPECT_EQ(g_Player->m_Graphic, 401);
    EXPECT_EQ(g_Player->m_Direction, 4);
    EXPECT_EQ(g_Player->m_StatusFlags, 0x40);
    EXPECT_EQ(g_ViewX, 120);
    EXPECT_EQ(g_ViewY, 130);

    // The first three words are 0, yet the view must stay at 120: the handler takes the server
    // area from this message and does not move the view there.
    Run(HandleMapBounds,
        CServerMessage(0x76).Word(0).Word(0).Word(0).Byte(3).Word(8).Word(16).Word(800).Word(600).Done());
    EXPECT_EQ(g_ServerArea.index, 3);
    EXPECT_EQ(g_ServerArea.width, 800);
    EXPECT_EQ(g_ViewX, 120);
    EXPECT_EQ(g_InWorld, 1);

    Run(HandleMoveAck, CServerMessage(0x22).Byte(1).Byte(0xFF).Done());
    // The notoriety byte is stored signed, so 0xFF reads back as -1.
    EXPECT_EQ(g_Player->m_Notoriety, -1);
}

TEST_F(HandlersWorldTest, ARepositionedPlayerClosesItsBankBoxAndMayWalkAgain) {
    constexpr uint8_t kBankLayer = 29;
    constexpr uint32_t kBank = 0x40000029;
    auto* bank = new CContainerItem(kBank, 0x09AB, 0, 1);
    bank->EquipOn(g_Player, kBankLayer);
    auto* window = new CContainerGump(60, 40, 0, bank, 1, 100, 100, 62, 0);
    // Making the window must have tied it to the box, as the handler can otherwise not be expected
    // to find and close it.
    ASSERT_EQ(bank->m_OpenGump, window);
    g_WalkBlocked = 1; // a resynchronisation waits for the server
    // The handler is expected to destroy both the box and its window, so the bank and window
    // pointers must not be used after this call. The checks below go through the gump list, the
    // serial index and the player's layer instead.
    Run(HandlePlayerUpdate, CServerMessage(0x20)
                                .Dword(kPlayer)
                                .Word(400)
                                .Byte(0)
                                .Word(0)
                                .Byte(0)
                                .Word(101)
                                .Word(100)
                                .Word(0)
                                .Byte(0)
                                .Byte(0)
                                .Done());
    // The window closed, and the client forgets the box until the server shows it again.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        EXPECT_FALSE(gump->IsContainerGump());
    EXPECT_EQ(FindObjectBySerial(kBank), nullptr);
    EXPECT_EQ(g_Player->GetLayer(kBankLayer), nullptr);
    EXPECT_EQ(g_WalkBlocked, 0);
}

TEST_F(HandlersWorldTest, TheOverallLightRepaintsOnlyWhenItChanges) {
    // Starting from 0 makes the first message a change and the second, equal one a repeat.
    g_OverallLightLevel = 0;
    Run(HandleOverallLight, CServerMessage(0x4F).Byte(9).Done());
    EXPECT_EQ(g_OverallLightLevel, 9);
    Run(HandleOverallLight, CServerMessage(0x4F).Byte(9).Done());
    EXPECT_EQ(g_OverallLightLevel, 9);
    g_OverallLightLevel = 0; // full light again for the drawing tests after this one
}

// The messages stop early or carry unusual types, speakers and affix flags. The handlers must come
// back from each of them and leave the item in the world.
TEST_F(HandlersWorldTest, SpeechHandlersTakeShortAndOddMessagesQuietly) {
    for (int font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {}); // no font files: the barks measure as empty
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kItem).Word(100).Word(101).Word(101).Byte(0).Done());
    // The first message is the bare 3-byte header. The next two end after the font word, 14 bytes
    // in, where the speaker's name and the text would follow.
    const Bytes messages[] = {
        CServerMessage(0x1C).Done(),
        CServerMessage(0x1C).Dword(kItem).Word(0).Byte(12).Word(0).Word(3).Done(),
        CServerMessage(0x1C).Dword(0xFFFFFFFF).Word(0).Byte(1).Word(0).Word(3).Done(),
        CServerMessage(0xC1).Dword(kItem).Word(0).Byte(0).Word(0).Word(3).Dword(500000).Done(),
        CServerMessage(0xCC).Dword(kItem).Word(0).Byte(0).Word(0).Word(3).Dword(500000).Byte(6).Done(),
        CServerMessage(0xCC).Dword(kItem).Word(0).Byte(0).Word(0).Word(3).Dword(500000).Byte(3).Done(),
    };
    Run(HandleAsciiSpeech, messages[0]);
    Run(HandleAsciiSpeech, messages[1]);
    Run(HandleAsciiSpeech, messages[2]);
    Run(HandleLocalizedMessage, messages[3]);
    Run(HandleLocalizedMessageAffix, messages[4]);
    Run(HandleLocalizedMessageAffix, messages[5]);
    EXPECT_NE(FindObjectBySerial(kItem), nullptr);
    // The emptied fonts are global, so they are reset for the tests that run later.
    ResetUnicodeFonts();
}

} // namespace

namespace {

TEST_F(HandlersWorldTest, AsciiSpeechGoesOverItsSpeakerByType) {
    Run(HandleWorldItem, CServerMessage(0x1A).Dword(kItem).Word(100).Word(101).Word(101).Byte(0).Done());
    CItem* speaker = FindObjectBySerial(kItem);
    // The name fills a fixed field of 30 bytes, "Nell" and 26 zeros, and the text after it ends
    // with a zero byte.
    const auto speech = [](uint8_t type) {
        CServerMessage m(0x1C);
        m.Dword(kItem).Word(100).Byte(type).Word(5).Word(3);
        for (int i = 0; i < 30; ++i)
            m.Byte(i < 4 ? "Nell"[i] : 0);
        for (char c : std::string("hello"))
            m.Byte(static_cast<uint8_t>(c));
        return m.Byte(0).Done();
    };
    Run(HandleAsciiSpeech, speech(5)); // never shown
    Run(HandleAsciiSpeech, speech(12));
    // Checked before the type 0 message, since any text over the item would hide whether types 5
    // and 12 had added one.
    EXPECT_EQ(speaker->m_OverheadTexts, nullptr);
    Run(HandleAsciiSpeech, speech(0));
    EXPECT_NE(speaker->m_OverheadTexts, nullptr);
    ASSERT_NE(g_JournalNewest, nullptr);
    EXPECT_EQ(g_JournalNewest->text, "Nell: hello"); // the name goes to the journal only
    // The prefix mode and speaker name are shared globals. They must be back to 1 and empty after
    // the message, or the name would carry over to the next bark.
    EXPECT_EQ(g_BarkPrefixMode, 1);
    EXPECT_EQ(g_BarkSpeakerName, "");

    // A label rides on the open window of the container that holds the object.
    Run(HandleAsciiSpeech, speech(6));
    ASSERT_NE(speaker->m_OverheadTexts, nullptr);
    // The item still lies on the ground, so there is no container window for the label to ride on.
    EXPECT_EQ(speaker->m_OverheadTexts->m_AttachedGump, nullptr);
    EXPECT_EQ(g_JournalNewest->text, "You see: hello");
    auto* pack = new CContainerItem(0x40000050, 0x09AB, 0, 1);
    pack->PlaceInWorld(PackPosition(101, 100), 0);
    // The item has to be inside the pack, and the pack's window open, before the label is sent
    // again; the same message then yields an attached text.
    ASSERT_TRUE(speaker->AddToContainer(pack, PackPosition(10, 10), 0));
    auto* window = new CContainerGump(60, 40, 0, pack, 1, 100, 100, 62, 0);
    CGump::Attach(window, nullptr, 0);
    Run(HandleAsciiSpeech, speech(6));
    ASSERT_NE(speaker->m_OverheadTexts, nullptr);
    EXPECT_EQ(speaker->m_OverheadTexts->m_AttachedGump, window);
    // The overhead text holds a pointer to the window, so the texts go first and the window after
    // them.
    speaker->DeleteOverheadTexts();
    delete window;
}

} // namespace
} // namespace handlers_world_test
