// The login-phase handlers with messages made by hand: counts and names bounded by the
// message and the tables, refusals and login errors, and what a background shard
// connection keeps to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "base/crt_random.h"
#include "gump/button.h"
#include "gump/gump_list.h"
#include "login_road_support.h"
#include "net/transport/message_codec.h"
#include "platform/window.h"
#include "support/fatal_trap.h"
#include "support/message_box_recorder.h"
#include "windows/desktop_layout.h"
#include "windows/item_props.h"
#include "world/cell_grid.h"
#include "world/object_lists.h"
#include "world/pathfinding.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world/view_size.h"

#include "handler_messages.h"

namespace {

// A server entry of 0xA8; the address goes last octet first.
void ServerEntry(CServerMessage& m, uint16_t id, std::string_view name, uint32_t address) {
    // An entry is 40 bytes: two of id, a 32-byte name field, two single bytes and four of address.
    // Tests that announce more entries than they add rely on the handler noticing that the message
    // has ended.
    m.Word(id).Text(name, 32).Byte(10).Byte(0);
    // The low byte goes first, so 0x7F000001 is sent as 01 00 00 7F, and the handler has to turn
    // it round to get the same number back.
    m.Byte(static_cast<uint8_t>(address)).Byte(static_cast<uint8_t>(address >> 8));
    m.Byte(static_cast<uint8_t>(address >> 16)).Byte(static_cast<uint8_t>(address >> 24));
}

// Drives the handlers directly, with no server behind them. A handler learns which connection a
// message belongs to from g_CurrentConnectionRecordId, so a test lists a connection first and then
// delivers. The connection listed last is the current one, which is how a test chooses between the
// main road and a background shard.
class LoginMessagesTest : public LoginRoadTest {
protected:
    // The main connection: the game connection with its record, current.
    CShardConnectionRecord* ListMainConnection() {
        // The record below takes g_GameConnection as it is, so the connection has to exist before
        // the record is filled.
        EnsureGameConnection();
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = g_GameConnection;
        // The move leaves the local pointer empty; from here on the record is reached only through
        // the pointer that AddConnectionRecord returns.
        CShardConnectionRecord* listed = AddConnectionRecord(std::move(record));
        g_CurrentConnectionRecordId = listed->id;
        return listed;
    }
    // A further shard connection with its own record, current.
    CShardConnectionRecord* ListShardConnection(const char* name) {
        auto* connection = new CGameConnection;
        // This flag and the name in the record set the connection apart from the main one: the
        // server list is then answered by name instead of being shown.
        connection->isShard = true;
        auto record = std::make_unique<CShardConnectionRecord>();
        record->hasName = true;
        record->name = name;
        record->connection = connection;
        CShardConnectionRecord* listed = AddConnectionRecord(std::move(record));
        g_CurrentConnectionRecordId = listed->id;
        return listed;
    }
    static void Deliver(const Bytes& message) {
        // The handler gets a bare pointer without a size, so any limit it keeps must come from the
        // message itself. The copy leaves the caller's bytes as built, and several tests deliver
        // the same message more than once.
        Bytes copy = message;
        GetServerMessageHandler(copy[0])(copy.data());
    }
};

// Three limits meet in one message: the count is larger than the entries present, one name is
// longer than its slot, and one name is empty. The server tables are indexed by place in the list,
// so an entry without a name must still use up its index.
TEST_F(LoginMessagesTest, TheServerListIsBoundedByTheMessageAndKeepsNamelessServersUnpinged) {
    ListMainConnection();
    CServerMessage m(0xA8);
    m.Byte(4).Word(0x0103); // only the low byte counts: 3 servers, but only two follow
    ServerEntry(m, 7, "A server name of twenty", 0x7F000001);
    ServerEntry(m, 8, "", 0x7F000002);
    Deliver(m.Done());
    ASSERT_EQ(g_ServerCount, 2);
    EXPECT_EQ(g_ServerNames[0], "A server name o"); // its first 15 characters
    EXPECT_EQ(g_ServerNames[1], "");
    EXPECT_EQ(g_ServerIds[0], 7);
    EXPECT_EQ(g_ServerAddresses[0], 0x7F000001u);
    // The nameless entry keeps its place, with nothing of it stored.
    EXPECT_EQ(g_ServerIds[1], 0);
    EXPECT_EQ(g_ServerLoad[1], 0);
    EXPECT_EQ(g_ServerAddresses[1], 0u);
    ASSERT_NE(GetUdpPinger(), nullptr);
    // Servers and ping targets are numbered separately. Server 0 is target 0, while the nameless
    // server 1 has -1 for no target, so the pinger holds one target for two servers.
    EXPECT_EQ(GetUdpPinger()->GetTargetCount(), 1);
    EXPECT_EQ(g_ServerPingTargets[0], 0);
    EXPECT_EQ(g_ServerPingTargets[1], -1);
    EXPECT_NE(g_ServerListGump, nullptr);
    // The same value as the byte sent ahead of the count.
    EXPECT_EQ(g_ConfigNextLoginKey, 4);
}

TEST_F(LoginMessagesTest, AServerCountOfNoneOrBelowZeroMeansTheServersAreDown) {
    // Only the low byte is the count, and it is signed: 0xC8 is 200 unsigned but -56 as a signed
    // byte, so it must end up on the same path as 0.
    for (uint16_t count : {uint16_t{0}, uint16_t{0x00C8}}) {
        ListMainConnection();
        g_LoginActive = true;
        CServerMessage m(0xA8);
        m.Byte(1).Word(count);
        // A complete entry follows all the same, which shows that the count alone decides and that
        // the handler does not go looking for servers.
        ServerEntry(m, 1, "Lakeshore", 0x7F000001);
        Deliver(m.Done());
        EXPECT_EQ(ProgressText(),
                  "The Quellmoor servers are currently down.  Please try again in a few moments.");
        EXPECT_FALSE(g_LoginActive);
        EXPECT_EQ(g_ServerListGump, nullptr);
        EXPECT_EQ(GetUdpPinger(), nullptr);
        // Takes away the notice and the connection, so the second count is judged on what its own
        // message does.
        Reset();
    }
}

TEST_F(LoginMessagesTest, AShardConnectionChoosesItsServerByNameOrGoes) {
    // Lower case on purpose: the list offers "Highmoor", so the server is found only if the
    // comparison ignores case.
    CShardConnectionRecord* shard = ListShardConnection("highmoor");
    CServerMessage m(0xA8);
    m.Byte(1).Word(2);
    ServerEntry(m, 1, "Lakeshore", 0x7F000001);
    ServerEntry(m, 2, "Highmoor", 0x7F000001);
    Deliver(m.Done());
    // The choice is seen from the reply queued on the shard's own connection; the main connection
    // is not even listed in this test.
    const auto queue = shard->connection->SendQueue();
    ASSERT_GE(queue.size(), 3u);
    EXPECT_EQ(GetUdpPinger(), nullptr); // no list is shown for it: nothing to ping
    EXPECT_EQ(g_ServerListGump, nullptr);

    CShardConnectionRecord* missing = ListShardConnection("Nowhere");
    // The id and the connection are noted before the delivery because the handler frees the
    // record, after which the pointer to it may not be used.
    const uint32_t id = missing->id;
    CConnection* connection = missing->connection;
    Deliver(m.Done());
    EXPECT_EQ(FindConnectionRecord(id), nullptr);
    EXPECT_EQ(g_CurrentConnectionRecordId, 0u);
    // The handler does not delete the connection itself but puts it on the list of those to delete
    // later. The pointer is only compared here, never followed.
    EXPECT_NE(std::find(g_ConnectionsToDelete.begin(), g_ConnectionsToDelete.end(), connection),
              g_ConnectionsToDelete.end());
    // The first shard found its server and keeps its record; only the one without a match is gone.
    EXPECT_EQ(g_ShardConnections.size(), 1u);
}

// The same messages on the main connection end the login or bring back the start screen. On a
// background shard they may cost only that shard, so each case checks that the main login, its
// flags and the screens are untouched.
TEST_F(LoginMessagesTest, AnEmptyListOrARefusalOnAShardConnectionClosesOnlyThatConnection) {
    const struct {
        const char* name;
        Bytes message;
    } cases[] = {
        {"empty server list", CServerMessage(0xA8).Byte(1).Word(0).Done()},
        {"refusal", CServerMessage(0x82).Byte(3).Done()},
        {"refusal without a notice", CServerMessage(0x82).Byte(254).Done()},
    };
    for (const auto& c : cases) {
        // The main connection is really opened here, not just listed, so that IsGameConnectionOpen
        // can later tell whether it survived.
        ASSERT_NO_FATAL_FAILURE(OpenMainConnection());
        ListMainConnection();
        g_LoginActive = g_GameLoginSent = true;
        // Listed after the main connection and therefore current: the message counts as having
        // arrived on the shard.
        CShardConnectionRecord* shard = ListShardConnection("Highmoor");
        const uint32_t id = shard->id;
        CConnection* connection = shard->connection;
        Deliver(c.message);
        EXPECT_EQ(FindConnectionRecord(id), nullptr) << c.name;
        EXPECT_NE(std::find(g_ConnectionsToDelete.begin(), g_ConnectionsToDelete.end(), connection),
                  g_ConnectionsToDelete.end())
            << c.name;
        EXPECT_EQ(g_ShardConnections.size(), 1u) << c.name;
        EXPECT_TRUE(IsGameConnectionOpen()) << c.name;
        EXPECT_TRUE(g_LoginActive) << c.name;
        EXPECT_TRUE(g_GameLoginSent) << c.name;
        EXPECT_TRUE(OpenNoticeTexts().empty()) << c.name;
        EXPECT_EQ(g_MainMenuGump, nullptr) << c.name;
        Reset();
        // Each pass opens the main connection anew, so the listening socket of this one is closed
        // by hand, and -1 leaves no stale descriptor in the fixture.
        platform::CloseSocket(m_Listener);
        m_Listener = -1;
    }
}

TEST_F(LoginMessagesTest, TheOldCharacterListShufflesOnlyPlacesWithACityKeepingEachCityTogether) {
    const struct {
        const char* city;
        // Yew has places 0 and 2, Moonhold has place 3, and places 1 and 4 have no city. The two
        // Yew entries are apart in the message, so keeping a city together takes real grouping and
        // not just the order of arrival.
        const char* area;
    } places[] = {{"Yew", "Inn"}, {"", "Nowhere"}, {"Yew", "Bank"}, {"Moonhold", "Gate"}, {"", ""}};
    CServerMessage m(0x81);
    m.Byte(0).Byte(7);
    for (int i = 0; i < 5; ++i)
        m.Text("", 30).Text("", 30);
    m.Byte(1).Byte(1).Text("Lakeshore", 16);
    m.Byte(5);
    for (uint8_t i = 0; i < 5; ++i)
        m.Byte(i).Text(places[i].city, 31).Text(places[i].area, 31);
    const Bytes message = m.Done();
    std::set<std::vector<int32_t>> orders;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        ListMainConnection();
        // The shuffle draws from the C runtime generator; a fixed seed makes each order
        // repeatable, so a failure names the seed that brings it back.
        CrtSrand(seed);
        Deliver(message);
        std::vector<int32_t> indexes;
        for (const StartingPlace& place : g_StartingPlaces) {
            indexes.push_back(place.index);
            // The index must stay the place's number in the message after the shuffle: wherever
            // index 3 lands, its text is "Moonhold: Gate". A shuffle that renumbered the places
            // would pair the text with the wrong index.
            EXPECT_EQ(place.text, std::string(places[place.index].city) + ": " + places[place.index].area);
        }
        ASSERT_EQ(indexes.size(), 3u) << seed;
        // Whole cities change places, never the entries within one: {2, 0, 3} would have reordered
        // Yew, and {0, 3, 2} would have split it.
        EXPECT_TRUE(indexes == (std::vector<int32_t>{0, 2, 3}) || indexes == (std::vector<int32_t>{3, 0, 2}))
            << seed;
        orders.insert(indexes);
        Reset();
    }
    EXPECT_EQ(orders.size(), 2u); // both orders of the two cities come up
}

TEST_F(LoginMessagesTest, TimeZoneDistanceGoesTheShortWayAroundTheClock) {
    // From 10 to -8 is 18 hours one way and 24 - 18 = 6 the other way. The next line swaps the
    // arguments, as the distance must not depend on their order.
    EXPECT_EQ(TimeZoneDistance(10, -8), 6);
    EXPECT_EQ(TimeZoneDistance(-8, 10), 6);
    EXPECT_EQ(TimeZoneDistance(1, -5), 6);
    EXPECT_EQ(TimeZoneDistance(0, 0), 0);
    // 24 hours apart is the same time of day, so the distance is 0 and not 24.
    EXPECT_EQ(TimeZoneDistance(12, -12), 0);
}

TEST_F(LoginMessagesTest, TheCharacterListReadsFiveEntriesAndNoMoreThanSixSlots) {
    ListMainConnection();
    // A count of 2 still reads five entries; the message ends inside the third.
    CServerMessage shortList(0xA9);
    // The last name field is only 10 bytes long instead of 30. "Ivo" fits in it, so the name is
    // read whole although its entry is cut off.
    shortList.Byte(2).Text("Nell", 30).Text("", 30).Text("Bran", 30).Text("", 30).Text("Ivo", 10);
    Deliver(shortList.Done());
    ASSERT_NE(g_LoginGump, nullptr);
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 3);
    // The two counts differ here: the screen lists the three names that were found, while this one
    // keeps the 2 the message announced.
    EXPECT_EQ(g_CharacterCount, 2);
    EXPECT_EQ(g_CharacterSlotKeys[2], 2);
    EXPECT_STREQ(g_CharacterSlotNames[2], "Ivo");
    // The fourth entry lies past the end of the message and reads as empty; a slot without a
    // character has the key -1.
    EXPECT_EQ(g_CharacterSlotKeys[3], -1);
    EXPECT_TRUE(g_StartingPlaces.empty());

    // Nine entries: the seventh and later have no slot. Names are cut to 29 characters. The
    // list screen takes six with the sixth slot allowed.
    g_FeatureFlags |= 0x20;
    CServerMessage longList(0xA9);
    longList.Byte(9);
    // Each name fills its 30-byte field with one letter and leaves no room for a terminating zero.
    // The letter tells the slots apart: slot 5 must hold the sixth name, all 'f'.
    for (int i = 0; i < 9; ++i)
        longList.Text(std::string(30, static_cast<char>('a' + i)), 30).Text("", 30);
    longList.Byte(1).Byte(0).Text("Fenwick", 31).Text("Mill", 31).Dword(0x40);
    Deliver(longList.Done());
    EXPECT_EQ(g_CharacterCount, 6);
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 6);
    EXPECT_EQ(std::string(g_CharacterSlotNames[5]), std::string(29, 'f'));
    // The starting places come after all nine entries, so finding this one shows that the handler
    // stepped over the three it had no slot for instead of stopping at the sixth.
    ASSERT_EQ(g_StartingPlaces.size(), 1u);
    EXPECT_EQ(g_StartingPlaces[0].text, "Fenwick: Mill");
}

// The character list cut at every length, each in a buffer of exactly its own bytes: a name
// is read up to the cut, and the fields past it as empty.
TEST_F(LoginMessagesTest, ACharacterListCutAnywhereReadsOnlyWhatIsThere) {
    ListMainConnection();
    CServerMessage list(0xA9);
    list.Byte(3).Text("Nell", 30).Text("", 30).Text("Bran", 30).Text("", 30).Text("Ivo", 30).Text("", 30);
    list.Text("", 60).Text("", 60).Byte(1).Byte(0).Text("Fenwick", 31).Text("Mill", 31).Dword(0);
    const Bytes whole = list.Done();
    const char* names[] = {"Nell", "Bran", "Ivo"};
    // Four bytes are the least that reach the count: the id, the length word and the count itself.
    // From there the cut passes through every name, every gap and the starting place.
    for (size_t cut = 4; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A block of exactly this size, so that a read past the cut leaves the allocation and a
        // memory checker can report it; in a larger buffer it would go unnoticed.
        auto buffer = std::make_unique<uint8_t[]>(cut);
        std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut), buffer.get());
        // The length word still gives the whole message's size. It has to be set to the cut,
        // because it is all the handler can know about where the buffer ends.
        StoreHostLengthWord(buffer.get(), static_cast<uint16_t>(cut));
        GetServerMessageHandler(0xA9)(buffer.get());
        for (int slot = 0; slot < 3; ++slot) {
            const std::string read = g_CharacterSlotNames[slot];
            // What was read must be the beginning of the true name: a cut at 6 leaves "Ne" of
            // "Nell", and an empty name passes as well. Bytes from beyond the cut would break the
            // match.
            EXPECT_EQ(std::string(names[slot]).rfind(read, 0), 0u) << slot << " " << read;
        }
    }
}

// With a count of 0 the five empty entries are still in the message, as the handler reads five
// whatever the count. No characters is not an error, so the player is led on without a notice.
TEST_F(LoginMessagesTest, AnAccountWithoutCharactersGoesOnToTheCreationScreen) {
    ListMainConnection();
    CServerMessage empty(0xA9);
    empty.Byte(0);
    for (int i = 0; i < 5; ++i)
        empty.Text("", 30).Text("", 30);
    Deliver(empty.Byte(0).Dword(0).Done());
    // The list stays behind, hidden, for the creation screens to come back to.
    ASSERT_NE(g_LoginGump, nullptr);
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 0);
    EXPECT_EQ(g_LoginGump->m_Visible, 0);
    ASSERT_NE(g_CreationStatsGump, nullptr);
    bool onScreen = false;
    // A created screen is not yet a shown one; it is on screen only once it is linked into the
    // list of top-level gumps.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        onScreen = onScreen || gump == g_CreationStatsGump;
    EXPECT_TRUE(onScreen);
    EXPECT_TRUE(OpenNoticeTexts().empty());
}

TEST_F(LoginMessagesTest, TheListAfterADeletionFillsOnlySixSlots) {
    ListMainConnection();
    // Six slots need to be open for the limit to be tested at six.
    g_SixthCharacterSlot = 1;
    g_FeatureFlags |= 0x20;
    g_LoginGump = new CLoginGump;
    g_LoginGump->AddCharacter("Old", 0);
    // Hidden beforehand, so that m_Visible below can only be 1 if the handler showed the list
    // again.
    g_LoginGump->m_Visible = 0;
    CServerMessage m(0x86);
    m.Byte(7);
    // The seventh entry has a name of its own and so is not taken for an empty one; it is left out
    // for want of a slot.
    for (int i = 0; i < 7; ++i)
        m.Text(i == 6 ? "Seventh" : "Char", 30).Text("", 30);
    Deliver(m.Done());
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 6);
    EXPECT_EQ(g_CharacterCount, 6);
    EXPECT_EQ(g_LoginGump->m_Visible, 1);
    EXPECT_EQ(g_CharacterSlotKeys[5], 5);
}

TEST_F(LoginMessagesTest, RefusalsShowTheirTextOr254ReturnsToAFreshStartScreen) {
    ListMainConnection();
    // Both flags are raised first, since the test is about the refusal lowering them.
    g_LoginActive = g_GameLoginSent = true;
    Deliver(CServerMessage(0x82).Byte(0).Done());
    EXPECT_FALSE(g_LoginActive);
    EXPECT_FALSE(g_GameLoginSent);
    auto texts = OpenNoticeTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("3000033"), std::string::npos); // no cliloc here: the number shows

    // The notice of the first refusal must be gone, or the check that 254 shows none would find
    // the old one.
    Reset();
    ListMainConnection();
    CopyTextSetting(g_ShardName, "Lakeshore");
    Deliver(CServerMessage(0x82).Byte(254).Done());
    EXPECT_TRUE(OpenNoticeTexts().empty());
    EXPECT_NE(g_MainMenuGump, nullptr);
    // The start screen is at the head of the gump list: nothing has been left lying over it.
    EXPECT_EQ(g_GumpListHead, g_MainMenuGump);
    EXPECT_STREQ(g_ShardName, "");
    EXPECT_EQ(GetWindowTitleText(), "");
}

TEST_F(LoginMessagesTest, DeleteRefusalsNameTheirReason) {
    Deliver(CServerMessage(0x85).Byte(2).Done()); // no character list: nothing
    EXPECT_TRUE(OpenNoticeTexts().empty());
    // The handler acts only while a character list is open, so the same message that did nothing
    // above now shows a notice.
    g_LoginGump = new CLoginGump;
    const struct {
        uint8_t reason;
        const char* text;
    } cases[] = {
        {0, "That character password is invalid."},
        {4, "That character is currently queued for backup and cannot be deleted."},
        {9, "Couldn't carry out your request."},
    };
    // There is no Reset between the passes, so the text at the front has to be that of the latest
    // message.
    for (const auto& c : cases) {
        Deliver(CServerMessage(0x85).Byte(c.reason).Done());
        EXPECT_EQ(OpenNoticeTexts().front(), c.text);
    }
}

TEST_F(LoginMessagesTest, LoginErrorsShowTheirTextAndEndTheLoginWhereTheyMust) {
    const struct {
        uint8_t code;
        bool listOpen;
        const char* textId;
        bool loginEnds;
    } cases[] = {
        {0, true, "3000007", false}, {0, false, "3000008", false}, {2, true, "3000006", false},
        {5, true, "3000012", true},  {6, true, "3000013", false},  {7, true, "3000005", false},
        {9, true, "1062848", true},  {10, true, "3000611", true},  {42, false, "3000014", false},
    };
    for (const auto& c : cases) {
        Reset();
        ListMainConnection();
        g_LoginActive = true;
        if (c.listOpen) g_LoginGump = new CLoginGump;
        // Opened for every code, so that closing the screens, or leaving them for code 7, has
        // something to show on.
        g_ServerListGump = new CServerListGump;
        Deliver(CServerMessage(0x53).Byte(c.code).Done());
        const auto texts = OpenNoticeTexts();
        ASSERT_FALSE(texts.empty()) << int(c.code);
        EXPECT_NE(texts.front().find(c.textId), std::string::npos) << int(c.code);
        EXPECT_EQ(g_LoginActive, !c.loginEnds) << int(c.code);
        // Every code but 7 closes the screens of the road first.
        EXPECT_EQ(g_ServerListGump == nullptr, c.code != 7) << int(c.code);
    }
}

TEST_F(LoginMessagesTest, AccessDeniedWithoutACharacterListEndsTheProgram) {
    CFatalTrap trap;
    CMessageBoxRecorder boxes;
    // The program's end is trapped, so the test goes on after it and can look at the message box
    // that came first.
    EXPECT_FATAL_EXIT(Deliver(CServerMessage(0x53).Byte(1).Done()));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Access Denied!");

    // With a list open the slot of the last character goes instead.
    g_LoginGump = new CLoginGump;
    g_LoginGump->AddCharacter("Nell", 0);
    g_LoginGump->AddCharacter("Bran", 1);
    // The default points at slot 1, Bran, which is the one that goes. It must fall back to 0, as
    // an index of 1 would lie outside a list of one.
    g_ConfigDefaultChar = 1;
    Deliver(CServerMessage(0x53).Byte(1).Done());
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 1);
    EXPECT_EQ(g_ConfigDefaultChar, 0);
}

TEST_F(LoginMessagesTest, TheRelayStoresItsKeyAndConnectsInTheNextPoll) {
    CShardConnectionRecord* record = ListMainConnection();
    Deliver(CServerMessage(0x8C).Byte(10).Byte(1).Byte(2).Byte(3).Word(2593).Dword(0xCAFEF00D).Done());
    EXPECT_EQ(g_LoginSeed, 0xCAFEF00Du);
    // The handler only notes where to go; it leaves the current connection as it is while its
    // message is still being handled, and the poll does the connecting.
    EXPECT_TRUE(record->pendingConnect);
    EXPECT_EQ(record->pendingAddress, 0x0A010203u);
    EXPECT_EQ(record->pendingPort, 2593);
    // Without a current record there is nothing to connect.
    g_CurrentConnectionRecordId = 0;
    // Cleared by hand, so that a handler reaching the old record without its being current would
    // be caught setting it again.
    record->pendingConnect = false;
    Deliver(CServerMessage(0x8C).Byte(10).Byte(1).Byte(2).Byte(3).Word(2593).Dword(1).Done());
    EXPECT_FALSE(record->pendingConnect);
}

TEST_F(LoginMessagesTest, LoginConfirmationsOnABackgroundShardStayInItsRecord) {
    CShardConnectionRecord* main = ListMainConnection();
    // A value of its own in the main record, to show that a login on the shard does not write
    // there.
    main->playerSerial = 77;
    CShardConnectionRecord* shard = ListShardConnection("highmoor");
    const uint32_t playerBefore = g_PlayerSerial;
    // Two confirmations in a row: the record must follow the second and not hold on to the first
    // serial.
    for (uint32_t serial : {0x00000111u, 0x00000222u}) {
        CServerMessage m(0x1B);
        // After the serial come an unused zero and the graphic, then x = 100, y = 200, height 7
        // and direction 3, which the record must keep for a shard that is not on screen.
        m.Dword(serial).Dword(0).Word(291).Word(100).Word(200).Word(7).Byte(3).Byte(0);
        Deliver(m.Done());
        EXPECT_EQ(shard->playerSerial, static_cast<int32_t>(serial));
    }
    EXPECT_EQ(shard->x, 100);
    EXPECT_EQ(shard->drawnHeight, 7);
    EXPECT_EQ(shard->direction, 3);
    EXPECT_TRUE(shard->connection->loginConfirmed);
    EXPECT_EQ(main->playerSerial, 77);
    EXPECT_EQ(g_PlayerSerial, playerBefore);
    EXPECT_FALSE(g_InWorld);
}

TEST_F(LoginMessagesTest, TheMainLoginConfirmationStartsThePlayerAfreshInAnEmptyWorld) {
    ListMainConnection();
    if (!g_Player) g_Player = new CPlayerMobile(0x42, 400);
    g_Player->m_SpeedMode = 1; // mounted step timing from the last session
    g_Player->PlaceInWorld(PackPosition(50, 50), 0);
    // Something of the old session beside the player; the login must clear it away while it keeps
    // the player object itself.
    auto* stranger = new CMobile(0x77, 400, 0);
    stranger->PlaceInWorld(PackPosition(51, 50), 0);
    // The object is kept and given the new serial, not replaced, so pointers to the player stay
    // good across a login.
    CPlayerMobile* const player = g_Player;
    CServerMessage m(0x1B);
    m.Dword(0x111).Dword(0).Word(400).Word(100).Word(200).Word(7).Byte(3).Byte(0);
    Deliver(m.Done());
    ASSERT_EQ(g_Player, player);
    EXPECT_EQ(g_Player->m_SpeedMode, 0);
    EXPECT_EQ(g_Player->GetSerial(), 0x111u);
    EXPECT_EQ(g_Player->m_X, 100);
    EXPECT_FALSE(g_Player->m_Removed);
    EXPECT_EQ(FindObjectBySerial(0x77), nullptr) << "the last session's world is gone";
    EXPECT_TRUE(g_InWorld);
}

// Whatever the last session left of the player (the object lost, held by another mobile, its
// walk stalled halfway), the main login makes it whole from its own message: the player with
// the new serial where the login puts it, the view centred there, the walk free.
TEST_F(LoginMessagesTest, TheMainLoginMakesThePlayerWholeWhateverTheLastSessionLeft) {
    ListMainConnection();
    const struct {
        // Each case spoils the player's state just before the same login message, and one set of
        // checks serves them all: the result may not depend on what came before.
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"the player lost", [] { delete g_Player; }},
        {"held by another mobile",
         [] {
             // A state no message can make any more, as an older client could be left in.
             auto* holder = new CMobile(0x77, 400, 0);
             holder->PlaceInWorld(PackPosition(51, 50), 0);
             // Taken out of the world first and then tied to the holder on both sides, the parent
             // pointer and the layer slot, as a worn object would be. Clearing m_Removed makes the
             // object count as present although it stands in no cell.
             g_Player->RemoveFromWorld();
             g_Player->m_Parent = holder;
             g_Player->m_Removed = 0;
             holder->m_Layers[5] = g_Player;
         }},
        {"the walk stalled",
         [] {
             g_WalkBlocked = 1;
             g_WalkResyncSent = 1;
             g_WalkQueueCount = 3;
             g_WalkRequestsInFlight = 3;
             g_PathWalkActive = 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!g_Player) g_Player = new CPlayerMobile(0x42, 400);
        g_Player->PlaceInWorld(PackPosition(50, 50), 0);
        c.spoil();
        CServerMessage m(0x1B);
        m.Dword(0x111).Dword(0).Word(400).Word(100).Word(200).Word(7).Byte(3).Byte(0);
        Deliver(m.Done());
        ASSERT_NE(g_Player, nullptr);
        EXPECT_EQ(g_Player->GetSerial(), 0x111u);
        EXPECT_EQ(FindObjectBySerial(0x111), g_Player);
        EXPECT_EQ(g_Player->m_Parent, nullptr);
        EXPECT_FALSE(g_Player->m_Removed);
        EXPECT_EQ(g_Player->m_X, 100);
        EXPECT_EQ(g_Player->m_Y, 200);
        EXPECT_EQ(g_Player->m_Graphic, 400);
        EXPECT_EQ(g_ViewX, 100);
        EXPECT_EQ(g_ViewY, 200);
        // The holder goes with the old world, and the player that sat in its layer must still come
        // out whole.
        EXPECT_EQ(FindObjectBySerial(0x77), nullptr);
        EXPECT_EQ(g_WalkBlocked, 0);
        EXPECT_EQ(g_WalkResyncSent, 0);
        EXPECT_EQ(g_WalkQueueCount, 0);
        EXPECT_EQ(g_WalkRequestsInFlight, 0);
        EXPECT_EQ(g_PathWalkActive, 0);
        EXPECT_TRUE(g_InWorld);
    }
}

// Seeded random logins among messages that try to take the player (worn lists, equipping and
// container items naming it, the holders deleted) and a player object now and then lost: after
// every login the player is whole where the login put it, whatever its serial.
TEST_F(LoginMessagesTest, FuzzLoginsAlwaysMakeAWholePlayer) {
    ListMainConnection();
    // The fixed seed makes each run draw the same numbers, so the round named in a failure can be
    // reached again. An added or moved pick changes everything drawn after it.
    std::mt19937 random(0x1B1B81u);
    const auto pick = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
    constexpr uint32_t kHolder = 0x77, kChest = 0x40000077;
    if (!g_Player) g_Player = new CPlayerMobile(0x42, 400);
    for (int round = 0; round < 300; ++round) {
        // The serial changes with every login, so it is read anew each round; the messages below
        // have to name the player of this moment.
        const uint32_t player = g_PlayerSerial;
        // From none to five disturbances, so some logins follow directly upon another.
        for (uint32_t n = pick(6); n > 0; --n) {
            CServerMessage m(0x1D);
            switch (pick(6)) {
            case 0: {
                CServerMessage incoming(0x78);
                incoming.Dword(kHolder).Word(400).Word(101).Word(200).Byte(0).Byte(2).Word(0).Byte(0).Byte(1);
                // The holder's worn list names the player's own serial as an item, on a layer from
                // 0 to 30.
                incoming.Dword(player).Word(0x1517).Byte(static_cast<uint8_t>(pick(31))).Dword(0);
                Deliver(incoming.Done());
                break;
            }
            case 1:
                Deliver(CServerMessage(0x2E)
                            .Dword(player)
                            .Word(0x1517)
                            .Byte(0)
                            .Byte(static_cast<uint8_t>(pick(31)))
                            .Dword(kHolder)
                            .Word(0)
                            .Done());
                break;
            case 2:
                // The chest is put on the ground first, so the container item below has a parent
                // to go into; the other half of the draws name the holder, a mobile, as the
                // container.
                Deliver(CServerMessage(0x1A).Dword(kChest).Word(0xE75).Word(102).Word(200).Byte(0).Done());
                Deliver(CServerMessage(0x25)
                            .Dword(player)
                            .Word(0x1517)
                            .Byte(0)
                            .Word(1)
                            .Word(5)
                            .Word(5)
                            .Dword(pick(2) ? kChest : kHolder)
                            .Word(0)
                            .Done());
                break;
            case 3:
                // Deletes the chest or the holder, perhaps just after an earlier message tried to
                // put the player into it.
                Deliver(m.Dword(pick(2) ? kChest : kHolder).Done());
                break;
            case 4:
                delete g_Player;
                break;
            default:
                g_WalkBlocked = static_cast<uint8_t>(pick(2));
                g_WalkResyncSent = static_cast<uint8_t>(pick(2));
                g_WalkQueueCount = static_cast<int32_t>(pick(5));
                break;
            }
        }
        // Three times in four a serial from 1 to 0x3FFFFFFF; otherwise any 32-bit value, which may
        // be 0 or lie where the chest's serial does. The login must take each of them.
        const uint32_t serial = pick(4) ? 1 + pick(0x3FFFFFFF) : static_cast<uint32_t>(random());
        const uint16_t x = static_cast<uint16_t>(100 + pick(50)), y = static_cast<uint16_t>(200 + pick(50));
        CServerMessage login(0x1B);
        login.Dword(serial)
            .Dword(0)
            .Word(400)
            .Word(x)
            .Word(y)
            .Word(0)
            .Byte(static_cast<uint8_t>(pick(8)))
            .Byte(0);
        Deliver(login.Done());
        // ASSERT rather than EXPECT: the rounds build on each other, so after a broken player the
        // later ones would only repeat the failure.
        ASSERT_NE(g_Player, nullptr) << "round " << round;
        ASSERT_EQ(g_Player->GetSerial(), serial) << "round " << round;
        ASSERT_EQ(FindObjectBySerial(serial), g_Player) << "round " << round;
        ASSERT_EQ(g_Player->m_Parent, nullptr) << "round " << round;
        ASSERT_FALSE(g_Player->m_Removed) << "round " << round;
        ASSERT_EQ(g_Player->m_X, x) << "round " << round;
        ASSERT_EQ(g_Player->m_Y, y) << "round " << round;
        ASSERT_EQ(g_ViewX, x) << "round " << round;
        ASSERT_EQ(g_WalkBlocked, 0) << "round " << round;
        ASSERT_EQ(g_WalkResyncSent, 0) << "round " << round;
        ASSERT_EQ(g_WalkQueueCount, 0) << "round " << round;
    }
}

TEST_F(LoginMessagesTest, EnteringTheGameViewPlacesTheMainWindowAndATemplatesWindows) {
    platform::HeadlessSetDesktop(1280, 1024, 16);
    ASSERT_TRUE(platform::CreateMainWindowSurface(platform::WindowDesc{"Quellmoor", 640, 480, false, false}));
    g_PlayerSerial = 0x42;
    if (!g_Player) g_Player = new CPlayerMobile(0x42, 400);
    g_Player->PlaceInWorld(PackPosition(100, 120), 0);
    const auto place = [] {
        // Starts from values no window of this test has, so a query that fills in nothing shows up
        // in the comparison.
        int x = -1, y = -1, width = 0, height = 0;
        platform::GetWindowPosition(x, y);
        platform::GetWindowClientSize(width, height);
        return std::vector<int>{x, y, width, height};
    };
    {
        SCOPED_TRACE("no desktop file: the window where the user put it, the view its size");
        platform::SetWindowPosition(300, 200);
        // A value the view would not have by itself, so the check below sees whether EnterGameView
        // sets the scroll.
        g_ViewScrollX = -1;
        EnterGameView();
        EXPECT_EQ(place(), (std::vector<int>{300, 200, GetViewWidth(), GetViewHeight()}));
        // x minus y, moved up by the map's width, times 22 pixels, less half the view to bring the
        // player to the middle. With a view 640 wide this is (g_MapWidth - 20) * 22 - 319.
        EXPECT_EQ(g_ViewScrollX, (100 - 120 + g_MapWidth) * 22 - (GetViewWidth() / 2 - 1))
            << "the view scroll follows the player";
    }
    {
        SCOPED_TRACE(
            "a new character's template: the window over the work area, two windows beside the view");
        std::string file;
        const auto u8 = [&](uint32_t v) { file.push_back(static_cast<char>(v)); };
        const auto u32 = [&](uint32_t v) {
            // Lowest byte first, the cast keeping eight bits at a time: 768 is written as 00 03 00
            // 00.
            for (int shift = 0; shift < 32; shift += 8)
                u8(v >> shift);
        };
        u32(0); // a template names no character
        u8(11); // the screen
        // The template gives 1024 by 768, yet the window is expected to fill the work area: the
        // file's size does not decide it.
        for (uint32_t v : {0u, 0u, 0u, 0u, 1024u, 768u})
            u32(v);
        u8(1); // the status window
        // Both windows are stored at places inside the view, so standing beside it afterwards
        // shows that they were moved.
        u32(10), u32(10), u8(0);
        u8(15); // the radar
        u32(20), u32(300), u8(0);
        m_Folder.WriteUser("desktop.nwb", file);
        EnterGameView();
        ASSERT_EQ(g_TemplateDesktop, 1);
        // The headless desktop's work area leaves out its 40-pixel panel; 30 more stay free.
        EXPECT_EQ(place(), (std::vector<int>{0, 0, 1280, 1024 - 40 - 30}));
        for (CGump* gump : {g_DesktopStatusGump.Live(), g_DesktopRadarGump.Live()}) {
            ASSERT_NE(gump, nullptr);
            // Either 5 pixels right of the view or 5 below it; which side a window gets is left
            // open.
            EXPECT_TRUE(gump->m_X == GetViewWidth() + 5 || gump->m_Y == GetViewHeight() + 5)
                << gump->m_X << "," << gump->m_Y;
        }
    }
    platform::DestroyMainWindowSurface();
    // Events the window left in the queue would otherwise be read by the next test.
    platform::ClearEventQueue();
}

TEST_F(LoginMessagesTest, ALoginNoticeThatGoesOnIntoTheGameEntersTheGameViewOnceClosed) {
    for (const bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter ? "Enter" : "its OK");
        g_GameViewActive = 0;
        NoticeStyle style;
        style.entersWorld = true;
        CGump* notice = OpenNotice("Welcome back.", nullptr, style);
        // The notice is deleted when it closes, so afterwards only the handle may be asked about
        // it; the plain pointer is then dead.
        const CObjectHandle<CGump> handle(notice);
        CButtonGump* ok = nullptr;
        for (CGump* child = notice->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump()) ok = static_cast<CButtonGump*>(child);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(g_GameViewActive, 0) << "the notice waits for the player";
        if (byEnter) {
            notice->OnKey(13);
        } else {
            // A click takes both halves: press and release at the same point of the button.
            ok->OnLeftDown(1, 1);
            ok->OnLeftUp(1, 1);
        }
        // Closing only marks the notice while its own key or click is being handled; the delete
        // waits for this call.
        RunDeferredGumpDeletes();
        EXPECT_FALSE(IsValidObject(handle));
        EXPECT_EQ(g_GameViewActive, 1);
    }
    g_GameViewActive = 0;
}

TEST_F(LoginMessagesTest, TheGameViewOpensTheItemPropertiesWindowHiddenWithoutPropertyLists) {
    g_ExtendedFeatures = 0;
    EnterGameView();
    ASSERT_NE(g_ItemPropsWindow, nullptr);
    // The window is made in any case and only hidden, so code that uses g_ItemPropsWindow in the
    // game view finds one even without property lists.
    EXPECT_EQ(g_ItemPropsWindow->m_Visible, 0);
    g_GameViewActive = 0;
}

TEST_F(LoginMessagesTest, HandlersTolerateNoCurrentRecord) {
    // A record freed during dispatch leaves the handlers without one.
    for (const Bytes& message : {CServerMessage(0x1B).Dword(1).Done(), CServerMessage(0xA9).Byte(0).Done(),
                                 CServerMessage(0x8C).Dword(0x7F000001).Done()}) {
        // No record is listed in this test, so the id finds nothing, just as it would after the
        // record was freed.
        g_CurrentConnectionRecordId = 12345;
        Deliver(message);
    }
    EXPECT_FALSE(g_InWorld);
}

} // namespace
