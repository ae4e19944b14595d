// The house design message 0xD8 in its four encodings with zlib streams made here, its cache
// entry, the house's pieces and the 0xD7 answer; the two multi-placement messages; and
// mutated designs for a house that exists, in buffers of exactly their own length.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "byte_fields.h"
#include "handlers/dispatcher.h"
#include "handlers/general_info.h"
#include "handlers/handlers_house.h"
#include "handlers/handlers_target.h"
#include "housing/design_cache.h"
#include "net/transport/stream_mutator.h"
#include "settings/options.h"
#include "support/multi_fixture.h"
#include "support/sent_messages.h"
#include "world/game_state.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kHouse = 0x40000200;
constexpr uint32_t kPlayerSerial = 0x00000042;
constexpr int32_t kX = 700, kY = 800;

Bytes Compress(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

// 5-byte records of a plain list: graphic, x, y, z.
struct ListRecord {
    uint16_t graphic;
    int8_t x, y, z;
};
Bytes List(const std::vector<ListRecord>& records) {
    Bytes out;
    for (const ListRecord& r : records) {
        PutU16BE(out, r.graphic);
        out.push_back(static_cast<uint8_t>(r.x));
        out.push_back(static_cast<uint8_t>(r.y));
        out.push_back(static_cast<uint8_t>(r.z));
    }
    return out;
}

// One plane: its header and its compressed bytes, padded to padTo when given.
Bytes Plane(int type, int index, const Bytes& raw, size_t padTo = 0) {
    Bytes compressed = Compress(raw);
    if (padTo) {
        EXPECT_LE(compressed.size(), padTo);
        compressed.resize(padTo, 0xEE);
    }
    const size_t u = raw.size(), c = compressed.size();
    Bytes out{static_cast<uint8_t>(type << 4 | index), static_cast<uint8_t>(u), static_cast<uint8_t>(c),
              static_cast<uint8_t>((u >> 8) << 4 | (c >> 8))};
    out.insert(out.end(), compressed.begin(), compressed.end());
    return out;
}

Bytes Planes(const std::vector<Bytes>& planes) {
    Bytes out{static_cast<uint8_t>(planes.size())};
    for (const Bytes& plane : planes)
        out.insert(out.end(), plane.begin(), plane.end());
    return out;
}

Bytes Design(uint8_t encoding, uint8_t answer, uint32_t serial, uint32_t revision, uint16_t n,
             const Bytes& data, int32_t d = -1) {
    Bytes payload{encoding, answer};
    PutU32BE(payload, serial);
    PutU32BE(payload, revision);
    PutU16BE(payload, n);
    PutU16BE(payload, d < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(d));
    payload.insert(payload.end(), data.begin(), data.end());
    return ServerMessage(0xD8, payload);
}

class HouseDesignTest : public MultiFixture {
protected:
    void SetUp() override {
        MultiFixture::SetUp();
        g_HouseDesignCache.Clear();
        g_ViewX = kX;
        g_ViewY = kY;
        g_PlayerSerial = kPlayerSerial;
        PlaceHouseAt(kX);
        ASSERT_NE(FindObjectBySerial(kHouse), nullptr);
    }
    // The house multi, put (or moved) to x on the view's row.
    static void PlaceHouseAt(int32_t x) {
        WorldObjectRecord house;
        house.serial = kHouse;
        house.graphic = static_cast<uint16_t>(0x4000 + synthetic::kMultiHouse);
        house.x = x;
        house.y = kY;
        house.z = 2;
        UpdateWorldObject(house);
    }
    void TearDown() override {
        g_HouseDesignCache.Clear();
        MultiFixture::TearDown();
    }
    static void Receive(const Bytes& message) {
        // Exactly the message's bytes, so that the sanitizer sees any read past them.
        auto buffer = std::make_unique<uint8_t[]>(message.size());
        std::copy(message.begin(), message.end(), buffer.get());
        HandleHouseDesign(buffer.get());
    }
    static CHouseDesignCacheEntry* Entry() { return g_HouseDesignCache.Lookup(kHouse); }
    static std::vector<HouseDesignComponent> Filled() {
        CHouseDesignCacheEntry* entry = Entry();
        if (!entry) return {};
        return {entry->m_Components.begin(), entry->m_Components.begin() + entry->m_Count};
    }
    static CItem* House() { return FindObjectBySerial(kHouse); }
};

bool Same(const HouseDesignComponent& a, const HouseDesignComponent& b) {
    return a.graphic == b.graphic && a.hue == b.hue && a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(HouseDesignTest, EncodingTwoHoldsTheHouseComponentOnly) {
    Receive(Design(2, 0, kHouse, 7, 0, {}));
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Entry()->m_Revision, 7u);
    // Applying the new design looks it up once.
    EXPECT_EQ(Entry()->m_UseCount, 2);
    EXPECT_EQ(Entry()->m_Position, PackPosition(kX, kY));
    EXPECT_EQ(Entry()->m_Z, 2);
    ASSERT_EQ(Filled().size(), 1u);
    EXPECT_TRUE(Same(Filled()[0], {1, 0, 0, 0, 0}));
    // The house got it: no pieces, and it keeps the id its list was built for.
    EXPECT_EQ(House()->m_Multi->Count(), 0);
    EXPECT_EQ(House()->m_Multi->m_MultiId, synthetic::kMultiHouse);
    EXPECT_TRUE(g_MultiComponentObjects.IsEmpty());
    // n says more, but encoding 2 fills nothing: no graphic-0 pieces.
    Receive(Design(2, 0, kHouse, 8, 5, {}));
    EXPECT_EQ(Filled().size(), 1u);
    EXPECT_EQ(House()->m_Multi->Count(), 0);
}

TEST_F(HouseDesignTest, APlainListReadsALastRecordCutShortAsZeros) {
    Bytes data = List({{0x0102, 1, -2, 3}, {0x0A0B, 4, 5, 6}});
    data.resize(7);
    Receive(Design(0, 0, kHouse, 1, 2, data));
    const std::vector<HouseDesignComponent> filled = Filled();
    ASSERT_EQ(filled.size(), 3u);
    EXPECT_TRUE(Same(filled[1], {0x0102, 0, 1, -2, 3}));
    EXPECT_TRUE(Same(filled[2], {0x0A0B, 0, 0, 0, 0}));
    ASSERT_EQ(House()->m_Multi->Count(), 2);
    EXPECT_EQ(House()->m_Multi->m_Head->piece->m_X, kX + 1);
    EXPECT_EQ(House()->m_Multi->m_Head->piece->m_Z, 2 + 3);
    // One byte of a record is not yet a graphic: no piece of graphic 0 comes of it.
    data.resize(6);
    Receive(Design(0, 0, kHouse, 2, 2, data));
    EXPECT_EQ(Filled().size(), 2u);
    EXPECT_EQ(House()->m_Multi->Count(), 1);
}

TEST_F(HouseDesignTest, NIsBoundedByTheDataAndTheDataByTheMessage) {
    const Bytes data = List({{0x10, 1, 1, 0}, {0x11, 2, 2, 0}});
    // n far beyond what 10 bytes describe.
    Receive(Design(0, 0, kHouse, 1, 60000, data));
    EXPECT_EQ(Filled().size(), 3u);
    // d far beyond the message: only what the message holds is read.
    Receive(Design(0, 0, kHouse, 2, 60000, data, 60000));
    EXPECT_EQ(Filled().size(), 3u);
    EXPECT_EQ(Entry()->m_Revision, 2u);
    // The compressed list: the same records expanded.
    Bytes packed;
    PutU16BE(packed, static_cast<uint32_t>(data.size()));
    const Bytes stream = Compress(data);
    PutU16BE(packed, static_cast<uint32_t>(stream.size()));
    packed.insert(packed.end(), stream.begin(), stream.end());
    Receive(Design(1, 0, kHouse, 3, 60000, packed));
    ASSERT_EQ(Filled().size(), 3u);
    EXPECT_TRUE(Same(Filled()[2], {0x11, 0, 2, 2, 0}));
}

TEST_F(HouseDesignTest, ADamagedStreamKeepsWhatExpandedBeforeTheDamage) {
    std::vector<ListRecord> records;
    for (int8_t k = 0; k < 100; ++k)
        records.push_back({static_cast<uint16_t>(0x200 + k), k, 0, 0});
    const Bytes data = List(records);
    Bytes stream = Compress(data);
    Bytes damaged = stream;
    damaged.resize(damaged.size() / 2); // cut in the middle
    for (const Bytes& bad : {damaged, Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF}, Bytes{}}) {
        Bytes packed;
        PutU16BE(packed, static_cast<uint32_t>(data.size()));
        PutU16BE(packed, static_cast<uint32_t>(bad.size()));
        packed.insert(packed.end(), bad.begin(), bad.end());
        Receive(Design(1, 0, kHouse, 1, 100, packed));
        const std::vector<HouseDesignComponent> filled = Filled();
        ASSERT_FALSE(filled.empty());
        EXPECT_LT(filled.size(), 101u);
        for (size_t n = 1; n < filled.size(); ++n)
            EXPECT_EQ(filled[n].graphic & 0xFF00, 0x200) << n; // never a stray graphic
        EXPECT_EQ(House()->m_Multi->Count(), static_cast<int32_t>(filled.size()) - 1);
    }
}

TEST_F(HouseDesignTest, APlaneHeaderCarriesTypeIndexAndTwelveBitLengths) {
    // Header 23 10 08 21: type 2, index 3 (z 47), 0x210 bytes expanded, 0x108 compressed.
    Bytes grid;
    for (uint32_t cell = 0; cell < 0x108; ++cell)
        PutU16BE(grid, cell < 20 ? 0x100 + cell : 0x777);
    const Bytes plane = Plane(2, 3, grid, 0x108);
    ASSERT_EQ(Bytes(plane.begin(), plane.begin() + 4), (Bytes{0x23, 0x10, 0x08, 0x21}));
    // A second plane right after the first's compressed bytes: type 1, index 6 (z 27).
    const Bytes second = Plane(1, 6, Bytes{0x03, 0x33, 0x01, 0x02});
    Receive(Design(3, 0, kHouse, 1, 500, Planes({plane, second})));
    const std::vector<HouseDesignComponent> filled = Filled();
    // The house's records span x -2 to 3 and y -1 to 3; index 3 starts one in: x -1 to 3,
    // y 0 to 3, 20 cells, never over the whole 0x108 cells of data.
    ASSERT_EQ(filled.size(), 1u + 20 + 1);
    EXPECT_TRUE(Same(filled[1], {0x0100, 0, -1, 0, 47}));
    EXPECT_TRUE(Same(filled[2], {0x0101, 0, -1, 1, 47}));
    EXPECT_TRUE(Same(filled[5], {0x0104, 0, 0, 0, 47}));
    EXPECT_TRUE(Same(filled[20], {0x0113, 0, 3, 3, 47}));
    EXPECT_TRUE(Same(filled[21], {0x0333, 0, 1, 2, 27}));
    EXPECT_EQ(Entry()->m_Count, 22); // lowered from n + 1
    EXPECT_EQ(House()->m_Multi->Count(), 21);
}

TEST_F(HouseDesignTest, APlaneOfIndexZeroCoversOneMoreRowAndStopsWhereItsDataEnds) {
    // Index 0 starts at x -2, y -1 and runs y to 4: six rows a column.
    Bytes grid;
    for (int cell = 0; cell < 40; ++cell)
        PutU16BE(grid, cell == 1 ? 0 : static_cast<uint32_t>(0x500 + cell));
    Receive(Design(3, 0, kHouse, 1, 500, Planes({Plane(2, 0, grid)})));
    std::vector<HouseDesignComponent> filled = Filled();
    // 36 cells of the bounds, one of them empty.
    ASSERT_EQ(filled.size(), 1u + 35);
    EXPECT_TRUE(Same(filled[1], {0x500, 0, -2, -1, 0}));
    EXPECT_TRUE(Same(filled[2], {0x502, 0, -2, 1, 0}));
    EXPECT_TRUE(Same(filled[5], {0x505, 0, -2, 4, 0})); // the extra row
    EXPECT_TRUE(Same(filled[6], {0x506, 0, -1, -1, 0}));
    EXPECT_TRUE(Same(filled[35], {0x523, 0, 3, 4, 0}));

    // Fewer values than cells, and an odd byte at the end: only whole values count.
    Bytes shortGrid;
    for (int cell = 0; cell < 7; ++cell)
        PutU16BE(shortGrid, 0x600);
    shortGrid.push_back(0x06);
    Receive(Design(3, 0, kHouse, 2, 500, Planes({Plane(2, 0, shortGrid)})));
    filled = Filled();
    ASSERT_EQ(filled.size(), 1u + 7);
    EXPECT_TRUE(Same(filled[7], {0x600, 0, -1, -1, 0}));
}

TEST_F(HouseDesignTest, PlaneRecordsTypesAndTheRecordsRoom) {
    const Bytes type0 = List({{0x700, 1, 2, 9}, {0x701, -1, -2, -9}});
    Bytes type1;
    for (int k = 0; k < 3; ++k) {
        PutU16BE(type1, static_cast<uint32_t>(0x710 + k));
        type1.push_back(static_cast<uint8_t>(k));
        type1.push_back(0);
    }
    const Bytes data = Planes({Plane(0, 2, type0), Plane(4, 1, Bytes{1, 2, 3}), Plane(1, 8, type1)});
    Receive(Design(3, 0, kHouse, 1, 10, data));
    std::vector<HouseDesignComponent> filled = Filled();
    ASSERT_EQ(filled.size(), 6u);
    EXPECT_TRUE(Same(filled[1], {0x700, 0, 1, 2, 9})); // type 0 keeps its own z
    EXPECT_TRUE(Same(filled[2], {0x701, 0, -1, -2, -9}));
    EXPECT_TRUE(Same(filled[3], {0x710, 0, 0, 0, 67})); // type 4 passed over; index 8: z 67
    EXPECT_TRUE(Same(filled[5], {0x712, 0, 2, 0, 67}));
    // Room for n + 1 = 4: the rest is dropped.
    Receive(Design(3, 0, kHouse, 2, 3, data));
    filled = Filled();
    ASSERT_EQ(filled.size(), 4u);
    EXPECT_EQ(filled[3].graphic, 0x710);
}

TEST_F(HouseDesignTest, PlanesNeedAMultiAndUnknownEncodingsAreIgnored) {
    WorldObjectRecord plain;
    plain.serial = kHouse + 1;
    plain.graphic = 0x4000 + 0x3FFF; // a multi id without data: no list
    plain.x = kX + 5;
    plain.y = kY;
    UpdateWorldObject(plain);
    ASSERT_EQ(FindObjectBySerial(kHouse + 1)->m_Multi, nullptr);
    Receive(Design(3, 0, kHouse + 1, 1, 9, Planes({Plane(0, 0, List({{0x800, 0, 0, 0}}))})));
    CHouseDesignCacheEntry* entry = g_HouseDesignCache.Lookup(kHouse + 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Count, 1);

    CSentMessages sent;
    Receive(Design(4, 1, kHouse, 1, 1, List({{0x800, 0, 0, 0}})));
    Receive(Design(2, 1, 0x40009999, 1, 0, {}));
    EXPECT_EQ(Entry(), nullptr);
    EXPECT_TRUE(sent.Take().empty());
}

TEST_F(HouseDesignTest, TheSameHouseTwiceReplacesItsEntryAndTheAnswerIsSent) {
    CSentMessages sent;
    Receive(Design(0, 1, kHouse, 1, 1, List({{0x900, 1, 0, 0}})));
    Receive(Design(0, 0, kHouse, 2, 1, List({{0x901, 0, 1, 0}})));
    EXPECT_EQ(g_HouseDesignCache.Size(), 1u);
    EXPECT_EQ(Entry()->m_Revision, 2u);
    EXPECT_EQ(House()->m_Multi->m_Head->piece->m_Graphic, 0x901);
    const std::vector<Bytes> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (Bytes{0xD7, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x42, 0x00, 0x0F, 0x0A}));
    // The designs of other houses are cached beside it, down to the size option.
    const int32_t oldSize = g_OptionHouseCacheSize;
    g_OptionHouseCacheSize = 1;
    g_HouseDesignCache.TrimToSize();
    EXPECT_EQ(g_HouseDesignCache.Size(), 1u);
    g_OptionHouseCacheSize = 0;
    g_HouseDesignCache.TrimToSize();
    EXPECT_EQ(g_OptionHouseCacheSize, 1);
    g_OptionHouseCacheSize = oldSize;
}

// A house seen at one place, then another, then the first again: each place keeps its design,
// so the return asks for nothing; a newer revision at one place drops only that place's.
TEST_F(HouseDesignTest, EachPlaceOfAHouseKeepsItsOwnDesign) {
    CSentMessages sent;
    auto revision = [](uint32_t number) {
        Bytes payload{0x00, 0x1D};
        PutU32BE(payload, kHouse);
        PutU32BE(payload, number);
        const Bytes message = ServerMessage(0xBF, payload);
        HandleGeneralInfo(message.data());
    };
    const int32_t oldSize = g_OptionHouseCacheSize;
    g_OptionHouseCacheSize = 300;
    revision(1);
    EXPECT_EQ(sent.Take().size(), 1u) << "first seen: asked for";
    Receive(Design(0, 0, kHouse, 1, 1, List({{0x900, 1, 0, 0}})));
    PlaceHouseAt(kX + 8);
    ASSERT_NE(House(), nullptr);
    revision(1);
    EXPECT_EQ(sent.Take().size(), 1u) << "a new place: asked for";
    Receive(Design(0, 0, kHouse, 1, 1, List({{0x901, 1, 0, 0}})));
    EXPECT_EQ(g_HouseDesignCache.Size(), 2u);
    PlaceHouseAt(kX);
    revision(1);
    EXPECT_TRUE(sent.Take().empty()) << "back at the first place: nothing asked";
    EXPECT_EQ(House()->m_Multi->m_Head->piece->m_Graphic, 0x900);

    revision(2);
    EXPECT_EQ(sent.Take().size(), 1u);
    ASSERT_EQ(g_HouseDesignCache.Size(), 1u);
    EXPECT_EQ(g_HouseDesignCache.Entries().front()->m_Position, PackPosition(kX + 8, kY));
    g_OptionHouseCacheSize = oldSize;
}

TEST_F(HouseDesignTest, MutatedDesignsForAnExistingHouseStayInsideTheirBytes) {
    Mutator mutator(0x0D8D8D8);
    Bytes grid;
    for (int cell = 0; cell < 30; ++cell)
        PutU16BE(grid, static_cast<uint32_t>(0x100 + cell));
    const Bytes list = List({{0x10, 1, 1, 0}, {0x11, 2, 2, 1}, {0x12, -3, 2, 20}});
    Bytes packed;
    PutU16BE(packed, static_cast<uint32_t>(list.size()));
    const Bytes stream = Compress(list);
    PutU16BE(packed, static_cast<uint32_t>(stream.size()));
    packed.insert(packed.end(), stream.begin(), stream.end());
    const Bytes seeds[] = {
        Design(0, 1, kHouse, 1, 3, list),
        Design(1, 0, kHouse, 1, 3, packed),
        Design(3, 0, kHouse, 1, 40, Planes({Plane(2, 0, grid), Plane(1, 3, list), Plane(0, 5, list)})),
    };
    for (int round = 0; round < 1500; ++round) {
        Bytes message = seeds[mutator.Below(3)];
        const uint32_t flips = 1 + mutator.Below(6);
        for (uint32_t i = 0; i < flips; ++i)
            message[9 + mutator.Below(static_cast<uint32_t>(message.size() - 9))] =
                static_cast<uint8_t>(mutator.Below(256));
        if (mutator.Below(3) == 0) {
            message.resize(17 + mutator.Below(static_cast<uint32_t>(message.size() - 17)));
            StoreHostLengthWord(message.data(), static_cast<uint16_t>(message.size()));
        }
        Receive(message);
        if (CHouseDesignCacheEntry* entry = Entry()) {
            ASSERT_LE(static_cast<size_t>(entry->m_Count), entry->m_Components.size());
        }
    }
    EXPECT_EQ(g_HouseDesignCache.Size(), 1u);
}

// ---- multi placement ------------------------------------------------------------------

TEST_F(HouseDesignTest, MultiPlacementBuildsThePreviewFromTheMultiFiles) {
    Bytes payload{1};
    PutU32BE(payload, 0x1234);
    PutU32BE(payload, 0);
    for (int i = 0; i < 4; ++i)
        PutU16BE(payload, 0);
    PutU16BE(payload, synthetic::kMultiHouse);
    PutU16BE(payload, 0xFFFF); // x -1
    PutU16BE(payload, 2);
    PutU16BE(payload, 0xFFFE); // z -2
    const Bytes message = ServerMessage(0x99, payload);
    HandleMultiPlacement(message.data());
    EXPECT_EQ(g_TargetMode, 1);
    EXPECT_EQ(g_TargetRequestId, 0x1234u);
    ASSERT_NE(g_MultiPreviewList, nullptr);
    const std::vector<MultiRecord> records = synthetic::MultiRecords(synthetic::kMultiHouse);
    ASSERT_EQ(g_MultiPreviewList->pieces.size(), records.size());
    EXPECT_EQ(g_MultiPreviewList->pieces[1].x, records[1].x + 1);
    EXPECT_EQ(g_MultiPreviewList->pieces[1].y, records[1].y - 2);
    EXPECT_EQ(g_MultiPreviewList->pieces[1].z, records[1].z + 2);
    EndTargetCursor();
    EXPECT_EQ(g_MultiPreviewList, nullptr);
}

TEST_F(HouseDesignTest, AComponentListOfThreeHundredPiecesIsWidenedAndBoundedByTheMessage) {
    Bytes payload{0};
    PutU32BE(payload, 0x55);
    PutU16BE(payload, 1);
    PutU16BE(payload, 0);
    PutU16BE(payload, 0);
    PutU16BE(payload, 310); // ten more than the message holds
    for (int n = 0; n < 300; ++n) {
        PutU16BE(payload, 0x4000 + n);
        PutU16BE(payload, 0x21);
        PutU16BE(payload, static_cast<uint32_t>(-n) & 0xFFFF);
        PutU16BE(payload, static_cast<uint32_t>(n));
        PutU16BE(payload, 0xFFFB); // z -5
    }
    const Bytes message = ServerMessage(0xB4, payload);
    auto buffer = std::make_unique<uint8_t[]>(message.size());
    std::copy(message.begin(), message.end(), buffer.get());
    HandleMultiTargetComponents(buffer.get());
    ASSERT_NE(g_MultiPreviewList, nullptr);
    ASSERT_EQ(g_MultiPreviewList->pieces.size(), 300u);
    const MultiPreviewPiece& last = g_MultiPreviewList->pieces[299];
    EXPECT_EQ(last.graphic, 0x4000 + 299);
    EXPECT_EQ(last.hue, 0x21);
    EXPECT_EQ(last.x, -299 - 1);
    EXPECT_EQ(last.y, 299);
    EXPECT_EQ(last.z, -5);
    PlaceMultiPreviewAtCursor(kX, kY);
    EXPECT_EQ(CountPlacedStatics(), 300);
    EndTargetCursor();
    EXPECT_TRUE(g_PlacedStatics.IsEmpty());
}

} // namespace
