// The data-patch messages: written (in memory) only with a direct game server, converted
// from the wire's byte order, bounded by their own sizes; and the messages read and dropped.
#include <gtest/gtest.h>

#include <cstring>

#include "base/data_files.h"
#include "handler_messages.h"
#include "handlers/dispatcher.h"
#include "handlers/handlers_patches.h"
#include "net/transport/traffic_cipher.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Rows of g_DataFileTable, in index and data pairs: the fixture marks them present, and
// GetIndexedData takes a pair to look an entry up.
constexpr int kMultiIndex = 13;
constexpr int kMultiData = 14;
constexpr int kSkillsIndex = 15;
constexpr int kSkillsData = 16;

class PatchHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        for (int row : {int(kRowArtIdx), int(kRowArt), kMultiIndex, kMultiData, kSkillsIndex, kSkillsData})
            g_DataFileTable[row].present = true;
        // A non-zero value is what lets the handlers write; NothingWithoutADirectGameServer clears
        // it and expects the data to stay as it was.
        g_EditServerAddress = 0x7F000001;
    }
    void TearDown() override {
        g_EditServerAddress = 0;
        CloseDataFiles();
        ResetWorldState();
    }
    // A land group: entry i has flags i + 1 and texture 100 + i.
    static Bytes LandGroup(uint32_t group) {
        CServerMessage m(0x41);
        m.Dword(group).Dword(0xAABBCCDD);
        // A land record takes 4 + 2 + 20 = 26 bytes on the wire, so 32 of them and the dword
        // before them make 836 bytes.
        for (uint32_t i = 0; i < 32; ++i)
            m.Dword(i + 1).Word(static_cast<uint16_t>(100 + i)).Text("grass", 20);
        return m.Done();
    }
    static Bytes StaticGroup(uint32_t group) {
        CServerMessage m(0x41);
        m.Dword(group).Dword(0);
        // Neighbouring fields hold different values, and 0x01020304 or 0x0A0B differ in each byte,
        // so a field read at a wrong offset or in the wrong byte order fails its check.
        for (uint32_t i = 0; i < 32; ++i)
            m.Dword(0x10 + i)
                .Byte(5)
                .Byte(6)
                .Dword(0x01020304)
                .Word(0x0A0B)
                .Word(0x0C0D)
                .Word(7)
                .Byte(9)
                .Text("rock", 20);
        return m.Done();
    }
};

TEST_F(PatchHandlers, TiledataGroupsAtTheEndsOfTheirRanges) {
    // A group covers 32 entries: group 511 starts at 511 x 32 = 16352 and ends at 16383, whose
    // texture is 100 + 31 = 131.
    Bytes land = LandGroup(511);
    HandleTiledataPatch(land.data());
    EXPECT_EQ(GetLandTiledata(16352).flags, 1u);
    EXPECT_EQ(GetLandTiledata(16383).textureId, 131);
    EXPECT_STREQ(std::string(GetLandTiledata(16383).name, 5).c_str(), "grass");

    // Static groups are counted from 512, so this one fills entries 0 to 31, and entry 32 has to
    // stay untouched.
    Bytes statics = StaticGroup(512);
    HandleTiledataPatch(statics.data());
    EXPECT_EQ(GetStaticTiledata(0).flags, 0x10u);
    EXPECT_EQ(GetStaticTiledata(31).flags, 0x2Fu);
    EXPECT_EQ(GetStaticTiledata(0).weight, 5);
    EXPECT_EQ(GetStaticTiledata(0).data1, 0x01020304u);
    EXPECT_EQ(GetStaticTiledata(0).animation, 0x0A0B);
    EXPECT_EQ(GetStaticTiledata(0).height, 9);
    EXPECT_EQ(GetStaticTiledata(32).flags, 0u);
}

TEST_F(PatchHandlers, TiledataGroupsAreCheckedAgainstTheirOwnSize) {
    // A whole land group is 836 bytes after the group number: it needs no 1284-byte block.
    Bytes land = LandGroup(3);
    ASSERT_EQ(land.size(), 3u + 4 + 836);
    HandleTiledataPatch(land.data());
    EXPECT_EQ(GetLandTiledata(96).flags, 1u);
    // One byte short: nothing changes.
    Bytes shortLand = CutMessage(LandGroup(4), land.size() - 1);
    HandleTiledataPatch(shortLand.data());
    EXPECT_EQ(GetLandTiledata(128).flags, 0u);
    // Groups past 1023 are refused.
    Bytes past = LandGroup(1024);
    // Counted like the other static groups, 1024 would begin at (1024 - 512) x 32 = 16384, just
    // past the last entry of group 1023.
    HandleTiledataPatch(past.data());
}

TEST_F(PatchHandlers, MultiAndSkillEntries) {
    // 30 bytes of records: two whole records are written.
    CServerMessage m(0x92);
    m.Dword(7).Dword(0x55);
    // A record is four words and a dword, 12 bytes. Two of them and the 7 bytes of the remnant
    // make 31, so the third is incomplete and the stored length is 24.
    m.Word(0x1234).Word(1).Word(0xFFFF).Word(3).Dword(1);
    m.Word(0x5678).Word(2).Word(2).Word(0).Dword(0);
    m.Text("remnant");
    Bytes multi = m.Done();
    ASSERT_EQ(multi.size(), 3u + 8 + 31);
    HandleMultiPatch(multi.data());
    int32_t length = 0, extra = 0;
    const uint8_t* data = GetIndexedData(kMultiIndex, kMultiData, 7, &length, &extra);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 24);
    EXPECT_EQ(extra, 0x55);
    // The stored fields are little-endian, each swapped at its own width: the word 0x1234 becomes
    // 34 12, the dword 1 becomes 1 0 0 0.
    const uint8_t first[] = {0x34, 0x12, 1, 0, 0xFF, 0xFF, 3, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(data, first, sizeof first), 0);

    // A skill patch has no length field: the entry is whatever follows the index byte and the
    // extra dword, here 7 bytes copied unchanged.
    Bytes skill = CServerMessage(0x94).Byte(3).Dword(9).Text("Alchemy").Done();
    HandleSkillsPatch(skill.data());
    data = GetIndexedData(kSkillsIndex, kSkillsData, 3, &length, &extra);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(std::memcmp(data, "Alchemy", 7), 0);
}

TEST_F(PatchHandlers, ArtRemoval) {
    const uint8_t image[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The entry has to exist first, or a length of 0 after the removal would prove nothing.
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 0x4001, 0, image, 8));
    // The third dword is the image length. 0xFFFFFFFF there, -1 as a signed number, removes the
    // entry, while the 70000 of the next test is refused.
    Bytes removal = CServerMessage(0x42).Dword(0x4001).Dword(0).Dword(0xFFFFFFFF).Done();
    HandleArtPatch(removal.data());
    int32_t length = 0, extra = 0;
    GetIndexedData(kRowArtIdx, kRowArt, 0x4001, &length, &extra);
    EXPECT_EQ(length, 0);
}

TEST_F(PatchHandlers, AnArtPatchCutShortOfItsHeaderOrImageIsNotApplied) {
    const uint8_t old[4] = {9, 9, 9, 9};
    const Bytes whole = CServerMessage(0x42).Dword(0x4002).Dword(5).Dword(8).Text("abcdefgh").Done();
    // A final length of 8 means the new image was written, 4 that the old one was kept. The image
    // cut short declares 8 bytes and holds 5.
    const struct {
        const char* name;
        Bytes message;
        int32_t length; // of the entry afterwards
    } cases[] = {
        {"whole", whole, 8},
        {"image cut short", CutMessage(whole, whole.size() - 3), 4},
        {"declared longer than any message", CServerMessage(0x42).Dword(0x4002).Dword(5).Dword(70000).Done(),
         4},
        {"no length", CServerMessage(0x42).Dword(0x4002).Dword(5).Done(), 4},
        {"no header", CServerMessage(0x42).Done(), 4},
    };
    for (const auto& c : cases) {
        // The old image is written again in each round, since the "whole" case leaves 8 new bytes
        // behind.
        ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 0x4002, 0, old, 4));
        Bytes message = c.message;
        HandleArtPatch(message.data());
        int32_t length = 0, extra = 0;
        const uint8_t* data = GetIndexedData(kRowArtIdx, kRowArt, 0x4002, &length, &extra);
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
        EXPECT_EQ(data[0], c.length == 8 ? 'a' : 9) << c.name;
    }
    // Multi and skill patches without their index and extra value write nothing.
    Bytes multi = CServerMessage(0x92).Word(0).Done();
    // Two bytes follow the header where the index and extra value need 8; the skill patch below
    // has 3 where it needs 5.
    HandleMultiPatch(multi.data());
    Bytes skill = CServerMessage(0x94).Byte(0).Word(0).Done();
    HandleSkillsPatch(skill.data());
    int32_t length = 0, extra = 0;
    EXPECT_EQ(GetIndexedData(kMultiIndex, kMultiData, 0, &length, &extra), nullptr);
    EXPECT_EQ(GetIndexedData(kSkillsIndex, kSkillsData, 0, &length, &extra), nullptr);
}

TEST_F(PatchHandlers, NothingWithoutADirectGameServer) {
    g_EditServerAddress = 0;
    Bytes land = LandGroup(0);
    HandleTiledataPatch(land.data());
    EXPECT_EQ(GetLandTiledata(0).flags, 0u);
    Bytes skill = CServerMessage(0x94).Byte(3).Dword(9).Text("Alchemy").Done();
    HandleSkillsPatch(skill.data());
    int32_t length = 0, extra = 0;
    EXPECT_EQ(GetIndexedData(kSkillsIndex, kSkillsData, 3, &length, &extra), nullptr);
}

TEST_F(PatchHandlers, DiscardedMessagesChangeNothing) {
    for (uint8_t id : {0x3E, 0x3F, 0x40, 0x43, 0x44, 0x45, 0x57}) {
        Bytes m = CServerMessage(id).Done();
        // The bytes added are 0xEE, not zero, so a handler that did use them would have something
        // to write. A variable-length message also needs its length word to match the 40 bytes.
        m.resize(std::max<size_t>(m.size(), GetFixedMessageLength(id)), 0xEE);
        if (IsVariableLengthId(id)) {
            m.resize(40, 0xEE);
            StoreHostLengthWord(m.data(), 40);
        }
        // A dropped message still has a registered handler, so a null entry in the dispatcher is a
        // failure here.
        ASSERT_NE(GetServerMessageHandler(id), nullptr) << int(id);
        GetServerMessageHandler(id)(m.data());
    }
    EXPECT_EQ(GetLandTiledata(0).flags, 0u);
}

} // namespace
