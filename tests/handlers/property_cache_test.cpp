// The object property cache: lists stored from 0xD6, revisions, the pending requests on a fake
// clock with a recording send sink, the trims, Single Click mode and the HTML texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/cliloc.h"
#include "byte_fields.h"
#include "fake_clock.h"
#include "gump/mouse.h"
#include "handlers/property_messages.h"
#include "net/network_poll.h"
#include "sent_messages.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/property_cache.h"
#include "world/serial_index.h"
#include "world/world_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One property line as sent: the cliloc id and the raw bytes of its UTF-16LE argument text. Bytes
// rather than a string let a test send an odd count.
struct Line {
    uint32_t id;
    Bytes arguments;
};

// A list message 0xD6 from the server.
Bytes PropertyListMessage(uint32_t serial, uint32_t revision, const std::vector<Line>& lines,
                          uint16_t kind = 1, bool terminated = true) {
    // The layout is kind, serial, two zero bytes, revision, then for each line its id, a count in
    // bytes (not characters) and the argument. The numbers are big-endian, the argument text
    // little-endian.
    Bytes payload;
    PutU16BE(payload, kind);
    PutU32BE(payload, serial);
    payload.push_back(0);
    payload.push_back(0);
    PutU32BE(payload, revision);
    for (const Line& line : lines) {
        PutU32BE(payload, line.id);
        PutU16BE(payload, static_cast<uint16_t>(line.arguments.size()));
        payload.insert(payload.end(), line.arguments.begin(), line.arguments.end());
    }
    // A line id of 0 is the end mark; without it the reader has to stop at the end of the message.
    if (terminated) PutU32BE(payload, 0);
    return ServerMessage(0xD6, payload);
}

Bytes RevisionMessage(uint32_t serial, uint32_t revision) {
    Bytes payload;
    PutU32BE(payload, serial);
    PutU32BE(payload, revision);
    return ServerMessage(0xDC, payload);
}

// An uncached serial and a cached list without entries both give an empty result; use
// FindPropertyList or IsPropertyListDeferred to tell them apart.
std::vector<uint32_t> CachedIds(uint32_t serial) {
    std::vector<uint32_t> ids;
    if (const PropertyList* list = FindPropertyList(serial))
        for (const PropertyEntry& entry : list->entries)
            ids.push_back(entry.clilocId);
    return ids;
}

std::u16string Arguments(uint32_t serial, size_t index) {
    const PropertyList* list = FindPropertyList(serial);
    if (!list || index >= list->entries.size()) return u"<none>";
    return std::next(list->entries.begin(), static_cast<std::ptrdiff_t>(index))->arguments;
}

// The 0xBF sub-command 0x10 single request.
Bytes SingleRequest(uint32_t serial) {
    Bytes b{0xBF, 0x00, 0x09, 0x00, 0x10};
    PutU32BE(b, serial);
    return b;
}

Bytes BatchRequest(const std::vector<uint32_t>& serials) {
    Bytes b{0xD6};
    // The length word counts the whole message, id and length included: 14 serials give 3 + 4 x 14
    // = 59.
    PutU16BE(b, static_cast<uint16_t>(3 + 4 * serials.size()));
    for (uint32_t serial : serials)
        PutU32BE(b, serial);
    return b;
}

class PropertyCacheTest : public WorldTest {
protected:
    // Being in the world with the right button up lets RequestPendingProperties send; the test of
    // held-back requests changes both. They are set after the base class has set up its world.
    void SetUp() override {
        WorldTest::SetUp();
        g_InWorld = true;
        g_RightButtonHeld = 0;
    }
    void TearDown() override {
        g_InWorld = false;
        WorldTest::TearDown();
    }
    // Items lying in the world, serials first .. first + count - 1.
    static void MakeWorldItems(uint32_t first, int count) {
        // The items get no parent, which makes them count as lying in the world; a test that wants
        // one inside a container sets m_Parent itself.
        for (int i = 0; i < count; ++i)
            new CItem(first + static_cast<uint32_t>(i), 100, 0);
    }

    // gtest builds a new fixture for each test, so neither time nor messages carry over. Take also
    // empties the record, which lets a test check one sending step at a time.
    CFakeClock m_Clock;
    CSentMessages m_Sent;
};

TEST_F(PropertyCacheTest, AListMessageReplacesTheListAndARepeatedIdMovesToTheEnd) {
    StorePropertyList(0x40000001, 3, 500, u"old");
    HandlePropertyList(
        PropertyListMessage(
            0x40000001, 7,
            {{1000, Utf16LeBytes(u"a")}, {1001, Utf16LeBytes(u"b")}, {1000, Utf16LeBytes(u"c")}})
            .data());
    // The second 1000 drops the first with its "a" and goes in behind 1001 with "c". Id 500,
    // stored before the message, is gone too.
    EXPECT_EQ(CachedIds(0x40000001), (std::vector<uint32_t>{1001, 1000}));
    EXPECT_EQ(Arguments(0x40000001, 1), u"c");
    EXPECT_EQ(FindPropertyList(0x40000001)->revision, 7);
    // A list is stale when its cached revision is lower than the one asked about. With 7 cached, 8
    // is newer; -5 taken as unsigned would be 4294967291 and look newer as well.
    EXPECT_FALSE(IsPropertyListStale(0x40000001, 7));
    EXPECT_TRUE(IsPropertyListStale(0x40000001, 8));
    EXPECT_FALSE(IsPropertyListStale(0x40000001, -5)); // signed comparison
}

TEST_F(PropertyCacheTest, AnEmptyListForgetsTheSerialAndAnswersItsRequest) {
    MakeWorldItems(0x40000001, 1);
    StorePropertyList(0x40000001, 3, 500, nullptr);
    QueuePropertyRequest(0x40000001);
    HandlePropertyList(PropertyListMessage(0x40000001, 4, {}).data());
    EXPECT_EQ(FindPropertyList(0x40000001), nullptr);
    EXPECT_TRUE(IsPropertyListStale(0x40000001, -100));
    EXPECT_TRUE(g_PendingPropertyRequests.empty());

    // List kind 2 is ignored; a message without its end mark ends its lines at the message end.
    StorePropertyList(0x40000002, 1, 500, nullptr);
    HandlePropertyList(PropertyListMessage(0x40000002, 9, {{1000, {}}}, 2).data());
    EXPECT_EQ(CachedIds(0x40000002), std::vector<uint32_t>{500});
    HandlePropertyList(PropertyListMessage(0x40000002, 9, {{1000, {}}}, 0, false).data());
    EXPECT_EQ(CachedIds(0x40000002), std::vector<uint32_t>{1000});
    EXPECT_EQ(Arguments(0x40000002, 0), u""); // byte count 0: an empty argument text
}

TEST_F(PropertyCacheTest, ArgumentTextsAreBoundedByTheirCountTheMessageAndAZero) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::u16string expected;
    };
    const std::u16string longText(1000, u'x'); // 2000 bytes
    Bytes odd = Utf16LeBytes(u"ab");
    odd.push_back('c');
    // The explicit length 5 keeps the zero and "cd" in the string; built from the pointer alone it
    // would end at the zero, and the case would test nothing.
    Bytes zero = Utf16LeBytes(std::u16string(u"ab\0cd", 5));
    const Case cases[] = {
        {"odd count", odd, u"ab"},
        {"zero character", zero, u"ab"},
        {"2000 bytes", Utf16LeBytes(longText), std::u16string(511, u'x')},
    };
    // Each case has its own serial, so a list left by the case before can't satisfy it. After the
    // three cases 0x40000013 is still unused and serves the message below.
    uint32_t serial = 0x40000010;
    for (const Case& c : cases) {
        HandlePropertyList(PropertyListMessage(serial, 1, {{1000, c.bytes}}).data());
        EXPECT_EQ(Arguments(serial, 0), c.expected) << c.what;
        ++serial;
    }
    // A count larger than what is left takes what the message holds and ends the list.
    Bytes payload;
    // This payload is built by hand because PropertyListMessage writes the true count: here 400
    // bytes are declared, 6 follow, and there is no end mark.
    PutU16BE(payload, 0);
    PutU32BE(payload, serial);
    PutU16BE(payload, 0);
    PutU32BE(payload, 1);
    PutU32BE(payload, 1000);
    PutU16BE(payload, 400);
    const Bytes tail = Utf16LeBytes(u"xyz");
    payload.insert(payload.end(), tail.begin(), tail.end());
    HandlePropertyList(ServerMessage(0xD6, payload).data());
    EXPECT_EQ(CachedIds(serial), std::vector<uint32_t>{1000});
    EXPECT_EQ(Arguments(serial, 0), u"xyz");
}

TEST_F(PropertyCacheTest, RequestsGoOutBatchedOrSingleInAscendingOrder) {
    MakeWorldItems(0x40000001, 20);
    // Batches are still off, so this goes out as a single request. It stays unanswered and takes
    // one of the 15 places in the next step.
    QueuePropertyRequest(0x40000002);
    RequestPendingProperties();
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{SingleRequest(0x40000002)});

    g_BatchPropertyRequests = 1;
    std::vector<uint32_t> fourteen;
    // This queues 18 serials, 0x40000003 to 0x40000014. With 14 places free, the lowest 14, up to
    // 0x40000010, go first and four wait.
    for (uint32_t serial = 0x40000014; serial >= 0x40000003; --serial)
        QueuePropertyRequest(serial); // queued in descending order, sent ascending
    for (uint32_t serial = 0x40000003; serial < 0x40000003 + 14; ++serial)
        fourteen.push_back(serial);
    RequestPendingProperties();
    // One already in flight: 14 more fill the 15.
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{BatchRequest(fourteen)});

    // Every sent request answered: the next step sends the new one and the four left over.
    for (const auto& [serial, request] : std::map(g_PendingPropertyRequests))
        if (request.sent) OnPropertyListReceived(serial);
    // The loop above walks a copy, so the pending map may change while requests are answered. With
    // none left in flight, the new serial and the four waiting fit in one batch, the new one first
    // because it is the lowest.
    QueuePropertyRequest(0x40000001);
    RequestPendingProperties();
    EXPECT_EQ(
        m_Sent.Take(),
        (std::vector<Bytes>{BatchRequest({0x40000001, 0x40000011, 0x40000012, 0x40000013, 0x40000014})}));
}

TEST_F(PropertyCacheTest, ABatchCarriesFifteenSerialsAtMost) {
    g_BatchPropertyRequests = 1;
    MakeWorldItems(0x40000001, 20);
    for (uint32_t serial = 0x40000001; serial <= 0x40000014; ++serial)
        QueuePropertyRequest(serial);
    RequestPendingProperties();
    Bytes expected{0xD6, 0x00, 0x3F}; // 3 + 15 x 4 bytes
    for (uint8_t low = 0x01; low <= 0x0F; ++low)
        expected.insert(expected.end(), {0x40, 0x00, 0x00, low});
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{expected});
}

TEST_F(PropertyCacheTest, AtMostFifteenRequestsAreInFlight) {
    g_BatchPropertyRequests = 1;
    MakeWorldItems(0x40000001, 40);
    for (uint32_t serial = 0x40000001; serial <= 0x4000000E; ++serial)
        QueuePropertyRequest(serial);
    RequestPendingProperties();
    ASSERT_EQ(m_Sent.Take().size(), 1u); // 14 in flight
    // Five more are queued, but 15 - 14 leaves one place, so the lowest serial goes alone and the
    // other four stay pending.
    for (uint32_t serial = 0x40000020; serial < 0x40000025; ++serial)
        QueuePropertyRequest(serial);
    RequestPendingProperties();
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{BatchRequest({0x40000020})});
    RequestPendingProperties();
    EXPECT_TRUE(m_Sent.Take().empty()); // 15 in flight: none
    EXPECT_EQ(g_PendingPropertyRequests.size(), 19u);
}

TEST_F(PropertyCacheTest, ASentRequestIsKeptFor1500MsAndDroppedAfter) {
    MakeWorldItems(0x40000001, 1);
    // Sent at time 0 (the first moments of uptime) and, in a second round, just before the tick
    // wraps: the same 1500 ms either way.
    for (const uint32_t start : {0u, 0xFFFFFF00u}) {
        m_Clock.Set(start);
        QueuePropertyRequest(0x40000001);
        RequestPendingProperties();
        ASSERT_EQ(m_Sent.Take().size(), 1u);
        // In the second round the sum wraps: 0xFFFFFF00 + 1500 is 1244. The age has to come from
        // an unsigned subtraction of the two times; comparing a wrapped deadline with the clock
        // would misjudge it.
        m_Clock.Set(start + 1500);
        RequestPendingProperties();
        EXPECT_TRUE(g_PendingPropertyRequests.contains(0x40000001)) << start;
        EXPECT_TRUE(m_Sent.Take().empty()) << "not sent again";
        m_Clock.Set(start + 1501);
        RequestPendingProperties();
        EXPECT_FALSE(g_PendingPropertyRequests.contains(0x40000001)) << start;
        EXPECT_TRUE(m_Sent.Take().empty());
    }
}

TEST_F(PropertyCacheTest, OrphanedRequestsAreDroppedAndNothingGoesOutOfTheWorld) {
    MakeWorldItems(0x40000001, 1);
    QueuePropertyRequest(0x40000001);
    QueuePropertyRequest(0x40000099); // no object, no shop lists it
    // While the button is held the step neither sends nor drops, so even the request without an
    // object is still counted.
    g_RightButtonHeld = 1;
    RequestPendingProperties();
    EXPECT_EQ(g_PendingPropertyRequests.size(), 2u);
    g_RightButtonHeld = 0;
    g_InWorld = false;
    g_GameConnection->gameMode = false;
    RequestPendingProperties();
    EXPECT_EQ(g_PendingPropertyRequests.size(), 2u);
    // g_InWorld is still false, so the connection's game mode is enough to let requests go. The
    // same step sends the first request and drops the orphan.
    g_GameConnection->gameMode = true;
    RequestPendingProperties();
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{SingleRequest(0x40000001)});
    EXPECT_FALSE(g_PendingPropertyRequests.contains(0x40000099));
}

TEST_F(PropertyCacheTest, TrimPassesPreferObjectsThatLeftThenThoseInTheWorld) {
    // 1500 serials without objects, 1000 lying in the world, 600 inside a container.
    auto* box = new CContainerItem(0x50000000, 0xE75, 0, 1);
    for (uint32_t i = 0; i < 1500; ++i)
        StorePropertyList(0x10000000 + i, 1, 500, nullptr);
    MakeWorldItems(0x20000000, 1000);
    for (uint32_t i = 0; i < 1000; ++i)
        StorePropertyList(0x20000000 + i, 1, 500, nullptr);
    for (uint32_t i = 0; i < 600; ++i) {
        auto* item = new CItem(0x30000000 + i, 100, 0);
        item->m_Parent = box;
        StorePropertyList(0x30000000 + i, 1, 500, nullptr);
    }
    // Of the 3100 lists 2000 go: the 1500 without an object, then 500 of those lying in the world.
    // That leaves 500 + 600 = 1100.
    TrimPropertyCache(2000);
    EXPECT_EQ(g_PropertyCache.size(), 1100u);
    EXPECT_EQ(FindPropertyList(0x10000000 + 1499), nullptr);
    // The second pass walks in order: the first 500 of the world's go.
    EXPECT_EQ(FindPropertyList(0x20000000 + 499), nullptr);
    EXPECT_NE(FindPropertyList(0x20000000 + 500), nullptr);
    EXPECT_NE(FindPropertyList(0x30000000), nullptr);
    // The parents were set directly, without a call that puts the items into the box, so they are
    // cleared directly too.
    for (uint32_t i = 0; i < 600; ++i)
        FindObjectBySerial(0x30000000 + i)->m_Parent = nullptr;

    // The third pass takes any serial.
    TrimPropertyCache(1099);
    EXPECT_EQ(g_PropertyCache.size(), 1u);
}

TEST_F(PropertyCacheTest, ANewSerialPastTwentyThousandTrimsTwoThousand) {
    for (uint32_t i = 0; i < 20001; ++i)
        StorePropertyList(0x10000000 + i, 1, 500, nullptr);
    EXPECT_EQ(g_PropertyCache.size(), 20001u);
    StorePropertyList(0x10000000, 2, 501, nullptr); // cached already: no trim
    EXPECT_EQ(g_PropertyCache.size(), 20001u);
    // The size is checked before a new serial goes in, and the trim runs when it is above 20000:
    // 20001 - 2000 + 1 = 18002. The loop's last serial met exactly 20000 and so trimmed nothing.
    StorePropertyList(0x7F000000, 1, 500, nullptr);
    EXPECT_EQ(g_PropertyCache.size(), 18002u);
    DeferPropertyList(0x7F000001);
    EXPECT_EQ(g_PropertyCache.size(), 18003u);
}

TEST_F(PropertyCacheTest, LoginClearsRequestsAndListsButTheHeldItems) {
    StorePropertyList(0x40000001, 1, 500, nullptr);
    StorePropertyList(0x40000003, 1, 500, nullptr);
    QueuePropertyRequest(0x40000002);
    g_HeldItem.serial = 0x40000003; // picked up: no world object has the serial now
    ClearPropertyCaches();
    EXPECT_EQ(g_PropertyCache.size(), 1u);
    EXPECT_EQ(GetPropertyCount(0x40000003), 1);
    EXPECT_TRUE(g_PendingPropertyRequests.empty());
    // With serial 0 nothing is held, so the second clear takes the list that the first one spared.
    g_HeldItem.serial = 0;
    ClearPropertyCaches();
    EXPECT_TRUE(g_PropertyCache.empty());
}

TEST_F(PropertyCacheTest, PlaceholdersForObjectsInTheWorldAndRequestsForTheRest) {
    MakeWorldItems(0x40000001, 1);
    auto* box = new CContainerItem(0x40000010, 0xE75, 0, 1);
    auto* inside = new CItem(0x40000011, 100, 0);
    inside->m_Parent = box;
    StorePropertyList(0x40000001, 5, 500, nullptr);
    RequestPropertyList(0x40000001); // lying in the world: a placeholder at once
    RequestPropertyList(0x40000011); // in a container: queued
    RequestPropertyList(0x40000012); // no object: queued
    // The placeholder has replaced the stored list: its count is 0, and even revision 1 is newer
    // than what it holds, though 5 was cached before.
    EXPECT_TRUE(IsPropertyListDeferred(0x40000001));
    EXPECT_EQ(GetPropertyCount(0x40000001), 0);
    EXPECT_TRUE(IsPropertyListStale(0x40000001, 1));
    EXPECT_EQ(g_PendingPropertyRequests.size(), 2u);

    DeferPendingPropertyRequests();
    EXPECT_TRUE(g_PendingPropertyRequests.empty());
    EXPECT_TRUE(IsPropertyListDeferred(0x40000011)); // also those in containers
    EXPECT_TRUE(IsPropertyListDeferred(0x40000012));
    // Requeueing asks again for all three placeholders but leaves them in the cache, so an object
    // stays deferred while its request is pending.
    RequeueDeferredPropertyLists();
    EXPECT_EQ(g_PendingPropertyRequests.size(), 3u);
    EXPECT_TRUE(IsPropertyListDeferred(0x40000001)); // until its list arrives
    HandlePropertyList(PropertyListMessage(0x40000001, 1, {{1000, {}}}).data());
    EXPECT_FALSE(IsPropertyListDeferred(0x40000001));
    EXPECT_EQ(GetPropertyCount(0x40000001), 1);
}

TEST_F(PropertyCacheTest, ARevisionSwitchesToBatchesAndAsksOnlyWhenNewer) {
    StorePropertyList(0x40000001, 5, 500, nullptr);
    // An equal revision asks for nothing but still turns batches on, so the flag follows from the
    // message's arrival, not from a stale list.
    HandlePropertyRevision(RevisionMessage(0x40000001, 5).data());
    EXPECT_EQ(g_BatchPropertyRequests, 1);
    EXPECT_TRUE(g_PendingPropertyRequests.empty());
    HandlePropertyRevision(RevisionMessage(0x40000001, 6).data());
    EXPECT_TRUE(g_PendingPropertyRequests.contains(0x40000001));
}

TEST_F(PropertyCacheTest, WhichObjectsShowProperties) {
    struct Case {
        // Several ranges are probed on both sides of an end: 2978 and 2979, 3086 and 3087, 4766
        // and 4767, 7977 and 7978. A bound moved by one there fails the row with that graphic.
        uint16_t graphic;
        bool expected;
    } cases[] = {{2978, false}, {2979, true},  {3086, true},  {3087, false}, {4759, true}, {4766, true},
                 {4767, false}, {15946, true}, {15957, true}, {3796, true},  {3806, true}, {4453, true},
                 {4484, true},  {7976, true},  {7977, true},  {7978, false}};
    for (const Case& c : cases) {
        CItem item(0x40000001, c.graphic, 0);
        EXPECT_EQ(CanShowProperties(&item), c.expected) << c.graphic;
    }
    // Graphic 100 is in none of the rows above: the container is expected to show properties for
    // its type, as the mobile is, and a null object gives false.
    CContainerItem box(0x40000002, 100, 0, 1);
    EXPECT_TRUE(CanShowProperties(&box));
    CMobile mobile(0x00000005, 400, 0);
    EXPECT_TRUE(CanShowProperties(&mobile));
    EXPECT_FALSE(CanShowProperties(nullptr));
}

} // namespace
