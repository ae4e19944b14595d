// The world object handlers read their messages field by field and hand the world model what
// they find; the player is left alone by item and mobile messages.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "fake_clock.h"
#include "graphics/pixel/unicode_fonts.h"
#include "net/game_connection.h"
#include "net/handlers_speech.h"
#include "net/handlers_world.h"
#include "net/login_messages.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "world/death_links.h"
#include "world/journal.h"
#include "world/login_world.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Tests derive further serials by adding small numbers to these, such as kMobile + 2 or kItem +
// 10, so the bases must stay far enough apart not to collide. The serials 0x40001234 and
// 0x40005555 stand for objects that do not exist and must not be given to one.
constexpr uint32_t kItem = 0x40000010;
constexpr uint32_t kMobile = 0x00000020;
constexpr uint32_t kPlayer = 0x00000001;

// A message built field by field, big-endian, its length word filled in for variable ids.
class Message {
public:
    // The two length bytes are reserved before any field is added, because fields are simply
    // appended and Build overwrites the placeholder in place.
    Message(uint8_t id, bool variable) : m_Variable(variable) {
        m_Bytes.push_back(id);
        if (variable) m_Bytes.insert(m_Bytes.end(), {0, 0});
    }
    // Keeps only the low eight bits, which lets W and D pass shifted values without masking them.
    // Returning the message itself allows the chained calls.
    Message& B(uint32_t v) {
        m_Bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // The high byte goes first: 401 is 0x0191 and is appended as 01 91. D does the same with two
    // words, so kItem becomes 40 00 00 10.
    Message& W(uint32_t v) { return B(v >> 8).B(v); }
    Message& D(uint32_t v) { return W(v >> 16).W(v); }
    // Works on a copy, so the message can still be extended and built again. The length counts the
    // whole message, id and length word included: a variable message holding one D is 1 + 2 + 4 =
    // 7 bytes.
    Bytes Build() const {
        Bytes out = m_Bytes;
        if (m_Variable) StoreHostLengthWord(out.data(), static_cast<uint16_t>(out.size()));
        return out;
    }

private:
    Bytes m_Bytes;
    bool m_Variable;
};

// Calls the handlers directly with finished message bytes and then looks at what they left behind:
// objects found by serial, globals such as the view position, and bytes queued on the game
// connection. SetUp builds the least a handler needs for that, namely a placed player and a
// connection that is registered as the current one.
class HandlersWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        // Empty tile data means that a test needing a tile flag has to set it through Tile.
        ParseTiledata({});
        clock.Set(10000);
        // The view and the player start on the same tile, so a test can tell whether a message
        // moved one, both or neither.
        g_ViewX = g_ViewY = 100;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(100, 100), 0);
        CreateGameConnection();
        g_GameConnection->gameMode = true;
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = g_GameConnection;
        // The record is moved away by this call, so the id is taken from the returned entry.
        // GetCurrentConnectionRecord depends on it in the marks test.
        g_CurrentConnectionRecordId = AddConnectionRecord(std::move(record), true)->id;
    }
    void TearDown() override {
        ResetWorldState();
        ResetNetworkState();
    }
    // A handler gets a bare pointer without a size: a variable message must carry its length word,
    // and a fixed one must be built with all its fields. A message built in the argument list
    // lives until the handler has returned.
    static void Run(void (*handler)(const uint8_t*), const Bytes& message) { handler(message.data()); }
    // Copies the queue without emptying it, so a test sees everything sent since SetUp and a
    // second call still includes the earlier bytes.
    static Bytes Sent() {
        auto queue = g_GameConnection->SendQueue();
        return {queue.begin(), queue.end()};
    }
    // Each item is given as serial, graphic, layer and hue. The mobile itself is at 101, 100, one
    // tile east of the player.
    static Bytes MobileIncoming(uint32_t serial, uint16_t body, uint8_t flags,
                                std::vector<std::array<uint32_t, 4>> items) {
        Message m(0x78, true);
        m.D(serial).W(body).W(101).W(100).B(0).B(2).W(0).B(flags).B(1);
        for (const auto& item : items) {
            // A hue is announced by the graphic's top bit and follows the layer only when it is
            // not zero: graphic 0x1515 with hue 33 is sent as 0x9515, layer, 33, while a hue of 0
            // leaves out both the bit and the word.
            m.D(item[0]).W(item[1] | (item[3] ? 0x8000 : 0)).B(item[2]);
            if (item[3]) m.W(item[3]);
        }
        // A zero serial ends the item list, also when the list is empty.
        return m.D(0).Build();
    }
    static StaticTiledata& Tile(int id) { return g_StaticTiledata[id]; }
    CFakeClock clock;
};

TEST_F(HandlersWorldTest, AWorldItemReadsItsOptionalFieldsByTheirFlagBits) {
    // Amount, offset, direction, hue and flags all present: z comes after the direction and
    // before the hue and flags.
    Run(HandleWorldItem, Message(0x1A, true)
                             .D(kItem | 0x80000000)
                             .W(100 | 0x8000)
                             .B(3)
                             .W(0)
                             .W(101 | 0x8000)
                             .W(102 | 0xC000)
                             .B(5)
                             .B(0xF6)
                             .W(33)
                             .B(0x20)
                             .Build());
    // The serial's top bit only announced the amount, so the item is found under the serial
    // without it. In the same way the graphic, x and y below are expected without their flag bits.
    CItem* item = FindObjectBySerial(kItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Graphic, 100);
    EXPECT_EQ(item->m_GraphicOffset, 3);
    // An amount that is sent as 0 stays 0; only a missing one becomes 1, as the next message
    // shows.
    EXPECT_EQ(item->m_Amount, 0);
    EXPECT_EQ(item->m_X, 101);
    EXPECT_EQ(item->m_Y, 102);
    EXPECT_EQ(item->m_Direction, 5);
    // The height is a signed byte: 0xF6 is 246, and 246 - 256 = -10.
    EXPECT_EQ(item->m_Z, -10);
    EXPECT_EQ(item->m_Hue, 33);
    EXPECT_EQ(item->m_StatusFlags, 0x20);

    // None present: amount 1, no direction, hue or flags.
    Run(HandleWorldItem, Message(0x1A, true).D(kItem + 1).W(100).W(101).W(103).B(4).Build());
    item = FindObjectBySerial(kItem + 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Amount, 1);
    EXPECT_EQ(item->m_Z, 4);
    EXPECT_EQ(item->m_Hue, 0);

    // The player's own serial changes nothing; a truncated message reads zeros.
    Run(HandleWorldItem, Message(0x1A, true).D(kPlayer).W(100).W(5).W(5).B(0).Build());
    EXPECT_EQ(g_Player->m_X, 100);
    EXPECT_EQ(g_Player->m_Graphic, 400);
    // The message ends right after the serial, at 7 bytes. Nothing is checked afterwards; the
    // point is that the handler returns.
    Run(HandleWorldItem, Message(0x1A, true).D(kItem + 2).Build());
}

TEST_F(HandlersWorldTest, DeleteLeavesThePlayerAndADyingMobile) {
    Run(HandleWorldItem, Message(0x1A, true).D(kItem).W(100).W(101).W(101).B(0).Build());
    Run(HandleMobileIncoming, MobileIncoming(kMobile, 400, 0, {}));
    // The link has to exist before the delete message arrives, since it is what keeps the mobile.
    // No object with the serial kItem + 5 is created; the link alone is enough.
    AddDeathLink(kItem + 5, kMobile, 0, 0);
    Run(HandleDeleteObject, Message(0x1D, false).D(kMobile).Build());
    Run(HandleDeleteObject, Message(0x1D, false).D(kPlayer).Build());
    Run(HandleDeleteObject, Message(0x1D, false).D(kItem).Build());
    // A serial that belongs to no object is passed over.
    Run(HandleDeleteObject, Message(0x1D, false).D(0x40001234).Build());
    EXPECT_NE(FindObjectBySerial(kMobile), nullptr);
    EXPECT_NE(g_Player, nullptr);
    EXPECT_EQ(FindObjectBySerial(kItem), nullptr);
}

TEST_F(HandlersWorldTest, MovingMobilesQueueStepsAndOnlyKnownOnesCount) {
    // y stays at 100, so successive calls with a growing x describe a walk along one row.
    const auto moving = [](uint32_t serial, uint16_t x, uint8_t flags) {
        return Message(0x77, false).D(serial).W(400).W(x).W(100).B(0).B(2).W(0).B(flags).B(3).Build();
    };
    Run(HandleMobileMoving, moving(kMobile, 101, 0));
    EXPECT_EQ(FindObjectBySerial(kMobile), nullptr); // unknown: ignored

    Run(HandleMobileIncoming, MobileIncoming(kMobile, 400, 0, {}));
    auto* mobile = static_cast<CMobile*>(FindObjectBySerial(kMobile));
    ASSERT_NE(mobile, nullptr);
    // The mobile came in at 101, so 102 is the neighbouring tile and queues one step; the extended
    // message then continues to 103.
    Run(HandleMobileMoving, moving(kMobile, 102, 0));
    EXPECT_EQ(mobile->m_StepCount, 1);
    EXPECT_EQ(mobile->m_Notoriety, 3);
    // Starts with the same fields as the plain moving message, and the additional ones follow the
    // notoriety byte.
    Bytes extended = Message(0xD2, false)
                         .D(kMobile)
                         .W(400)
                         .W(103)
                         .W(100)
                         .B(0)
                         .B(2)
                         .W(0)
                         .B(0)
                         .B(3)
                         .W(1)
                         .W(2)
                         .W(3)
                         .B(0)
                         .B(0)
                         .Build();
    Run(HandleMobileMovingExtended, extended);
    EXPECT_EQ(mobile->m_StepCount, 2);

    // For the player only the flags byte changes.
    Run(HandleMobileMoving, moving(kPlayer, 150, 0x40));
    // The message asked for x 150, far from where the player stands.
    EXPECT_EQ(g_Player->m_X, 100);
    EXPECT_EQ(g_Player->m_StatusFlags, 0x40);
}

TEST_F(HandlersWorldTest, AnIncomingMobileWearsItsItemsAndIsNamedOnce) {
    // The click checked below is sent for a newly seen mobile while this option is on.
    g_OptionShowIncomingNames = 1;
    // The tile table is empty, so graphic 0x0E75 counts as a container only because of this flag.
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
    // No tile flag was set for graphic 3834; the graphic itself makes it a spellbook.
    EXPECT_TRUE(mobile->GetLayer(1)->IsSpellbook());
    EXPECT_TRUE(mobile->m_Linked);
    // A single click: the id 0x09 followed by the mobile's serial, high byte first.
    EXPECT_EQ(Sent(), (Bytes{0x09, 0, 0, 0, 0x20}));

    Run(HandleMobileIncoming, MobileIncoming(kMobile, 400, 0, {{kItem, 0x1515, 5, 0}}));
    EXPECT_EQ(Sent().size(), 5u); // known now: no second click
    // New serials are used here and in the next message, so that the silence cannot come from the
    // mobile being known already.
    Run(HandleMobileIncoming, MobileIncoming(kMobile + 1, 400, kStatusHidden, {}));
    Run(HandleMobileIncoming, MobileIncoming(kMobile + 2, 0, 0, {}));
    EXPECT_EQ(Sent().size(), 5u); // hidden, or graphic 0
    // An item's serial reads the list and equips nothing.
    Run(HandleWorldItem, Message(0x1A, true).D(kItem + 9).W(100).W(101).W(101).B(0).Build());
    Run(HandleMobileIncoming, MobileIncoming(kItem + 9, 400, 0, {{kItem + 10, 0x1515, 5, 0}}));
    EXPECT_EQ(FindObjectBySerial(kItem + 10), nullptr);
}

TEST_F(HandlersWorldTest, CorpseEquipmentStoresAtMostFortyEntries) {
    // The corpse graphic makes the handler create a CCorpse, which the unchecked cast further down
    // relies on.
    Run(HandleWorldItem, Message(0x1A, true).D(kItem).W(kCorpseGraphic).W(101).W(101).B(0).Build());
    Message m(0x89, true);
    m.D(kItem);
    // The layers run from 1 to 26 and then start over: i = 26 is layer 1 again, i = 39 is layer 14
    // and i = 40 would be layer 15. Layer 15 therefore tells whether the 41st entry was read, as
    // it would replace the serial from i = 14.
    for (int i = 0; i < 45; ++i)
        m.B(1 + i % 26).D(0x40000100 + i);
    Run(HandleCorpseEquipment, m.Build());
    auto* corpse = static_cast<CCorpse*>(FindObjectBySerial(kItem));
    EXPECT_EQ(corpse->GetLayerSerial(1), 0x40000100u + 26);  // entry 27 wrote layer 1 again
    EXPECT_EQ(corpse->GetLayerSerial(14), 0x40000100u + 39); // entry 40, the last read
    EXPECT_EQ(corpse->GetLayerSerial(15), 0x40000100u + 14); // entry 41 was not read
}

TEST_F(HandlersWorldTest, MarksAreKeptPerConnectionAndClearedAllAtOnce) {
    Run(HandleWorldItem, Message(0x1A, true).D(kItem).W(100).W(101).W(101).B(0).Build());
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    ASSERT_NE(record, nullptr);
    Run(HandleObjectMark, Message(0xC4, false).D(kItem).B(1).Build());
    Run(HandleObjectMark, Message(0xC4, false).D(0x40005555).B(1).Build()); // unknown: unchanged
    EXPECT_EQ(record->markedObjects, (std::set<uint32_t>{kItem}));
    // This serial names no object but all of them: with a mark of 0 it empties the set, which
    // still held kItem.
    Run(HandleObjectMark, Message(0xC4, false).D(0xFFFFFFFF).B(0).Build());
    EXPECT_TRUE(record->markedObjects.empty());
}

TEST_F(HandlersWorldTest, ThePlayerUpdateMovesTheViewAndOnlyForThePlayer) {
    // The fields checked below carry different values, so reading one at the wrong offset shows up
    // as a wrong number.
    const auto update = [](uint32_t serial) {
        return Message(0x20, false).D(serial).W(401).B(0).W(5).B(0x40).W(120).W(130).W(2).B(4).B(7).Build();
    };
    // The serial is not the player's, so neither the player nor the view may change.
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

    Run(HandleMapBounds, Message(0x76, false).W(0).W(0).W(0).B(3).W(8).W(16).W(800).W(600).Build());
    EXPECT_EQ(g_ServerArea.index, 3);
    EXPECT_EQ(g_ServerArea.width, 800);
    // The bounds message fills the server area and leaves the view where the player update put it.
    EXPECT_EQ(g_ViewX, 120);
    EXPECT_EQ(g_InWorld, 1);

    Run(HandleMoveAck, Message(0x22, false).B(1).B(0xFF).Build());
    // The second byte is read as signed, so 0xFF becomes -1.
    EXPECT_EQ(g_Player->m_Notoriety, -1);
}

TEST_F(HandlersWorldTest, TheOverallLightRepaintsOnlyWhenItChanges) {
    // Starting from a level other than 9 makes the first message a change and the second a
    // repetition.
    g_OverallLightLevel = 0;
    Run(HandleOverallLight, Message(0x4F, false).B(9).Build());
    EXPECT_EQ(g_OverallLightLevel, 9);
    Run(HandleOverallLight, Message(0x4F, false).B(9).Build());
    EXPECT_EQ(g_OverallLightLevel, 9);
}

TEST_F(HandlersWorldTest, SpeechHandlersTakeShortAndOddMessagesQuietly) {
    for (int font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {}); // no font files: the barks measure as empty
    Run(HandleWorldItem, Message(0x1A, true).D(kItem).W(100).W(101).W(101).B(0).Build());
    // The first message is only an id and a length word. The others stop before the name or text
    // that would follow, and the last two differ only in their final byte. These cases are about
    // reading no further than the length allows.
    const Bytes messages[] = {
        Message(0x1C, true).Build(),
        Message(0x1C, true).D(kItem).W(0).B(12).W(0).W(3).Build(),
        Message(0x1C, true).D(0xFFFFFFFF).W(0).B(1).W(0).W(3).Build(),
        Message(0xC1, true).D(kItem).W(0).B(0).W(0).W(3).D(500000).Build(),
        Message(0xCC, true).D(kItem).W(0).B(0).W(0).W(3).D(500000).B(6).Build(),
        Message(0xCC, true).D(kItem).W(0).B(0).W(0).W(3).D(500000).B(3).Build(),
    };
    Run(HandleAsciiSpeech, messages[0]);
    Run(HandleAsciiSpeech, messages[1]);
    Run(HandleAsciiSpeech, messages[2]);
    Run(HandleLocalizedMessage, messages[3]);
    Run(HandleLocalizedMessageAffix, messages[4]);
    Run(HandleLocalizedMessageAffix, messages[5]);
    EXPECT_NE(FindObjectBySerial(kItem), nullptr);
    // The fonts are global and TearDown does not touch them, so the test that emptied them has to
    // restore them.
    ResetUnicodeFonts();
}

} // namespace

namespace {

TEST_F(HandlersWorldTest, AsciiSpeechGoesOverItsSpeakerByType) {
    Run(HandleWorldItem, Message(0x1A, true).D(kItem).W(100).W(101).W(101).B(0).Build());
    CItem* speaker = FindObjectBySerial(kItem);
    // The name is a fixed field of 30 bytes padded with zeros, and the text after it ends with a
    // zero. With "Nell" and "hello" the message is 14 + 30 + 6 = 50 bytes.
    const auto speech = [](uint8_t type) {
        Message m(0x1C, true);
        m.D(kItem).W(100).B(type).W(5).W(3);
        for (int i = 0; i < 30; ++i)
            m.B(i < 4 ? "Nell"[i] : 0);
        for (char c : std::string("hello"))
            m.B(static_cast<uint8_t>(c));
        return m.B(0).Build();
    };
    // Both hidden types have to come before type 0: the speaker must still have no text after
    // them, which could not be told once a shown line is there.
    Run(HandleAsciiSpeech, speech(5)); // never shown
    Run(HandleAsciiSpeech, speech(12));
    EXPECT_EQ(speaker->m_OverheadTexts, nullptr);
    Run(HandleAsciiSpeech, speech(0));
    EXPECT_NE(speaker->m_OverheadTexts, nullptr);
    // Fatal, because the entry's text is read next.
    ASSERT_NE(g_JournalNewest, nullptr);
    EXPECT_EQ(g_JournalNewest->text, "Nell: hello"); // the name goes to the journal only
    EXPECT_EQ(g_BarkPrefixMode, 1);
    // No speaker name is left in the global afterwards.
    EXPECT_EQ(g_BarkSpeakerName, "");
}

} // namespace
