// The house design cache's file: saved and read again (each save counts one use less), the
// version line, hostile and damaged files, the size limit, and the character's own file.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "housing/design_cache.h"
#include "housing/housing_state.h"
#include "settings/options.h"
#include "support/settings_folder.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace design_cache_file_test {
namespace {

// serial, revision, count, x, y, z, use count
using Header = std::tuple<uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;

// Keeps the cache's own list order, newest first, so one comparison checks the order as well as
// the numbers. A position holds x in its low 16 bits and y in its high 16 bits. The casts to
// int16_t bring the sign back, so a negative coordinate would not come out as a large positive
// one.
std::vector<Header> Headers() {
    std::vector<Header> out;
    for (const auto& e : g_HouseDesignCache.Entries())
        out.emplace_back(e->m_Serial, e->m_Revision, e->m_Count, static_cast<int16_t>(e->m_Position & 0xFFFF),
                         static_cast<int16_t>(e->m_Position >> 16), e->m_Z, e->m_UseCount);
    return out;
}

// The cache, the world and the size option are all globals, so every test starts from reset ones
// and puts the option back. The limit is remembered before a test touches it, because tests set it
// themselves and the cache can raise it too.
class DesignCacheFile : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHousingState();
        ResetWorldState();
        m_Limit = g_OptionHouseCacheSize;
        // With room for 300 designs, the tenth that eviction spares is 30 entries, and the small
        // tests never reach the limit.
        g_OptionHouseCacheSize = 300;
    }
    void TearDown() override {
        ResetHousingState();
        ResetWorldState();
        g_OptionHouseCacheSize = m_Limit;
    }
    // Entries go in through Add, so the size limit applies to them as to any other design. The
    // revision is fixed at 7, which is the 7 in the expected headers and texts below.
    static void AddEntry(uint32_t serial, int32_t x, int32_t y, int16_t z,
                         std::vector<HouseDesignComponent> parts, int32_t uses) {
        // The component count is taken from parts here, before the vector is moved into the entry.
        // After the move its size could no longer be relied on.
        auto entry = std::make_unique<CHouseDesignCacheEntry>(serial, 7, static_cast<int32_t>(parts.size()),
                                                              PackPosition(x, y), z);
        entry->m_Components = std::move(parts);
        entry->m_UseCount = uses;
        g_HouseDesignCache.Add(std::move(entry));
    }
    int32_t m_Limit = 0;
};

// The text lists the newest design first, and reading it back must keep that order rather than
// turn it round. The use count drops once, while encoding: 4 is written as 3 and 50 as 49, and
// parsing takes those numbers as they are. Serials and hues are written unsigned, so 0xC0000200
// becomes 3221225984 and 0x8021 becomes 32801.
TEST_F(DesignCacheFile, SavedAndReadAgainWithOneUseLess) {
    AddEntry(0x40000100, 63, 70, -5, {{0x0064, 0, 1, 2, 0}, {0x0065, 0x8021, -3, 4, 20}}, 4);
    AddEntry(0xC0000200, 4000, 100, 10, {{0x3FFF, 0xFFFF, -1, -1, -1}}, 50);
    const std::string text = g_HouseDesignCache.Encode();
    EXPECT_EQ(text, " ver 5\n"
                    "3221225984\t7\t1\t4000\t100\t10\t49\n"
                    "16383\t65535\t-1\t-1\t-1\n"
                    "1073742080\t7\t2\t63\t70\t-5\t3\n"
                    "100\t0\t1\t2\t0\n"
                    "101\t32801\t-3\t4\t20\n");
    g_HouseDesignCache.Parse(text);
    EXPECT_EQ(Headers(),
              (std::vector<Header>{{0xC0000200, 7, 1, 4000, 100, 10, 49}, {0x40000100, 7, 2, 63, 70, -5, 3}}))
        << "the same entries, newest first";
    // The last entry is the older design, the one with two pieces. Its second piece has a hue
    // above 0x7FFF and a negative x, the values a wrong sign would spoil.
    const auto& pieces = g_HouseDesignCache.Entries().back()->m_Components;
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].hue, 0x8021);
    EXPECT_EQ(pieces[1].x, -3);
    EXPECT_EQ(pieces[1].z, 20);
}

TEST_F(DesignCacheFile, VersionsAndDamagedFiles) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Header> expected;
    };
    // One whole design: the header has serial 5, revision 1, one component, place 10, 20, 0 and
    // three uses. The line after it is that component's graphic, hue, x, y and z.
    const std::string one = "5\t1\t1\t10\t20\t0\t3\n1\t2\t3\t4\t5\n";
    const std::vector<Case> cases = {
        {"an older version gives nothing after its line",
         one + " ver 4\n" + "6\t1\t1\t0\t0\t0\t3\n1\t2\t3\t4\t5\n",
         {{5, 1, 1, 10, 20, 0, 3}}},
        {"no version line: read as it stands", one, {{5, 1, 1, 10, 20, 0, 3}}},
        {"blank lines and line ends of two bytes",
         "\r\n ver 5\r\n\r\n5\t1\t1\t10\t20\t0\t3\r\n\n1\t2\t3\t4\t5\r\n",
         {{5, 1, 1, 10, 20, 0, 3}}},
        {"a header of six numbers counts one use",
         "5\t1\t1\t10\t20\t0\n1\t2\t3\t4\t5\n",
         {{5, 1, 1, 10, 20, 0, 1}}},
        {"a count of 0 or less is skipped",
         "5\t1\t0\t10\t20\t0\t3\n6\t1\t-4\t0\t0\t0\t3\n" + one,
         {{5, 1, 1, 10, 20, 0, 3}}},
        {"a line that converts nothing is skipped",
         "junk\n5\t1\t1\t10\t20\t0\t3\nmore junk\n1\t2\t3\t4\t5\n",
         {{5, 1, 1, 10, 20, 0, 3}}},
        {"a use count past the lookups' ceiling is taken as written",
         "5\t1\t1\t10\t20\t0\t999999\n1\t2\t3\t4\t5\n",
         {{5, 1, 1, 10, 20, 0, 999999}}},
        {"use counts past 32 bits are held at its ends",
         "5\t1\t1\t10\t20\t0\t-9999999999\n1\t2\t3\t4\t5\n"
         "6\t1\t1\t10\t20\t0\t9999999999\n1\t2\t3\t4\t5\n",
         {{5, 1, 1, 10, 20, 0, INT32_MIN + 1}, {6, 1, 1, 10, 20, 0, INT32_MAX}}},
        {"one house at two places gives two designs",
         one + "5\t2\t1\t11\t20\t0\t3\n1\t2\t3\t4\t5\n",
         {{5, 1, 1, 10, 20, 0, 3}, {5, 2, 1, 11, 20, 0, 3}}},
        {"a count the file does not back is dropped at the end",
         one + "7\t1\t2000000000\t0\t0\t0\t3\n1\t2\t3\t4\t5\n",
         {{5, 1, 1, 10, 20, 0, 3}}},
        {"a long line is cut",
         "5\t1\t1\t10\t20\t0\t3" + std::string(300, ' ') + "99\n1\t2\t3\t4\t5\n",
         {{5, 1, 1, 10, 20, 0, 3}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A design that no case contains goes in first. It must be gone after the parse, even for
        // the empty text, which shows that reading replaces the cache instead of adding to it.
        AddEntry(0x999, 1, 1, 0, {{1, 0, 0, 0, 0}}, 1);
        g_HouseDesignCache.Parse(c.text);
        EXPECT_EQ(Headers(), c.expected) << "the file replaces the cache";
    }
}

// Each save lowers the count by one, so a count at the bottom of the range must stop instead of
// wrapping round to a huge positive one. The floor is -2147483647, one above the smallest 32-bit
// value.
TEST_F(DesignCacheFile, TheLowestUseCountSurvivesEverySave) {
    g_HouseDesignCache.Parse("5\t1\t1\t10\t20\t0\t-2147483648\n1\t2\t3\t4\t5\n"
                             "6\t1\t1\t10\t20\t0\t-2147483646\n1\t2\t3\t4\t5\n");
    // Encoding changes the counts in the cache itself, so the texts can be dropped here. Serial 6
    // starts at -2147483646, reaches the floor with the first save and stays there through the
    // three that follow.
    for (int save = 0; save < 3; ++save)
        std::ignore = g_HouseDesignCache.Encode();
    const std::string text = g_HouseDesignCache.Encode();
    EXPECT_NE(text.find("5\t1\t1\t10\t20\t0\t-2147483647\n"), std::string::npos) << text;
    EXPECT_NE(text.find("6\t1\t1\t10\t20\t0\t-2147483647\n"), std::string::npos) << text;
}

// Four designs with 9, 8, 7 and 6 uses are read into a cache with room for two. Only the resulting
// size is checked, not which two remain.
TEST_F(DesignCacheFile, ReadingKeepsToTheSizeLimit) {
    g_OptionHouseCacheSize = 2;
    std::string text = " ver 5\n";
    for (int serial = 1; serial <= 4; ++serial)
        text +=
            std::to_string(serial) + "\t1\t1\t0\t0\t0\t" + std::to_string(10 - serial) + "\n1\t0\t0\t0\t0\n";
    g_HouseDesignCache.Parse(text);
    EXPECT_EQ(g_HouseDesignCache.Size(), 2u);
}

TEST_F(DesignCacheFile, TheCharactersFileAndThePlainOne) {
    CSettingsTestFolder folder;
    ResetHousingState();
    folder.ChooseCharacter("acct", "Lakeshore", "Nell");
    AddEntry(0x40000100, 63, 70, 0, {{0x64, 0, 1, 2, 0}}, 4);
    g_HouseDesignCache.Save();
    ASSERT_TRUE(folder.UserExists("Desktop/acct/Lakeshore/Nell/Multicache.dat"));
    EXPECT_FALSE(folder.UserExists("Multicache.dat"));
    // The save has already lowered the count in memory to 3, the same number the file holds.
    // Without this clear, a load that did nothing would pass the check below.
    g_HouseDesignCache.Clear();
    g_HouseDesignCache.Load();
    EXPECT_EQ(Headers(), (std::vector<Header>{{0x40000100, 7, 1, 63, 70, 0, 3}}));

    // A character without a file of its own reads the plain one; without names it is written.
    folder.WriteUser("Multicache.dat", " ver 5\n9\t1\t1\t0\t0\t0\t2\n1\t0\t0\t0\t0\n");
    folder.ChooseCharacter("acct", "Lakeshore", "Bran");
    g_HouseDesignCache.Load();
    EXPECT_EQ(Headers(), (std::vector<Header>{{9, 1, 1, 0, 0, 0, 2}}));
    // With the names empty, the save goes to the plain file. The design just read from it with two
    // uses is written back with one.
    folder.ChooseCharacter("", "", "");
    g_HouseDesignCache.Save();
    EXPECT_EQ(folder.ReadUser("Multicache.dat"), " ver 5\n9\t1\t1\t0\t0\t0\t1\n1\t0\t0\t0\t0\n");
}

// Serials 272 to 300 have one use and serials 1 to 271 have two. Adding 301 makes one entry too
// many. The 30 newest, 301 down to 272, are spared, so the choice falls among the older ones,
// which all tie at two uses. The oldest of them, serial 1, goes and serial 2 becomes the last
// entry.
TEST_F(DesignCacheFile, EvictionSparesTheNewestTenth) {
    // The 30 newest designs (the new one among them) are used less than any older one, and
    // still stay.
    for (uint32_t serial = 1; serial <= 300; ++serial)
        AddEntry(serial, 0, 0, 0, {{1, 0, 0, 0, 0}}, serial > 271 ? 1 : 2);
    ASSERT_EQ(g_HouseDesignCache.Size(), 300u);
    AddEntry(301, 0, 0, 0, {{1, 0, 0, 0, 0}}, 1);
    ASSERT_EQ(g_HouseDesignCache.Size(), 300u);
    std::vector<uint32_t> newest;
    for (const auto& e : g_HouseDesignCache.Entries())
        if (newest.size() < 30) newest.push_back(e->m_Serial);
    EXPECT_EQ(newest.front(), 301u);
    EXPECT_EQ(newest.back(), 272u) << "nothing of the newest went";
    // The least used behind them, the oldest on a tie.
    EXPECT_EQ(g_HouseDesignCache.Entries().back()->m_Serial, 2u);

    // Fewer entries than the spared tenth: the last one goes.
    g_HouseDesignCache.Clear();
    // With room for a single design, place in the list decides and not use: serial 1 goes although
    // it has nine uses, and the newer serial 2 stays with one.
    g_OptionHouseCacheSize = 0;
    AddEntry(1, 0, 0, 0, {{1, 0, 0, 0, 0}}, 9);
    AddEntry(2, 0, 0, 0, {{1, 0, 0, 0, 0}}, 1);
    EXPECT_EQ(g_OptionHouseCacheSize, 1) << "a size below 1 is raised to 1";
    ASSERT_EQ(g_HouseDesignCache.Size(), 1u);
    EXPECT_EQ(g_HouseDesignCache.Entries().front()->m_Serial, 2u);
}

// A lookup needs the house in the world, standing where the cached design was made. Sixty lookups
// from a count of 1 would give 61, but counting stops at 50.
TEST_F(DesignCacheFile, LookupsCountUpToFiftyAndFollowTheHouse) {
    auto* house = new CItem(0x40000100, 0x4001, 0);
    house->m_X = 63;
    house->m_Y = 70;
    AddEntry(0x40000100, 63, 70, 0, {{0x64, 0, 1, 2, 0}}, 1);
    // This second design is the newest until the first lookup, so finding 0x40000100 at the front
    // afterwards shows that the lookup moved it there.
    AddEntry(0x40000200, 1, 1, 0, {{0x64, 0, 1, 2, 0}}, 1);
    for (int i = 0; i < 60; ++i)
        ASSERT_NE(g_HouseDesignCache.Find(0x40000100), nullptr);
    EXPECT_EQ(g_HouseDesignCache.Entries().front()->m_Serial, 0x40000100u) << "a lookup makes it the newest";
    EXPECT_EQ(g_HouseDesignCache.Entries().front()->m_UseCount, 50);
    std::ignore = g_HouseDesignCache.Encode();
    EXPECT_EQ(g_HouseDesignCache.Entries().front()->m_UseCount, 49) << "a save counts one use less";
    // One tile is enough: the design was cached at x 63, so with the house at 64 both the lookup
    // and the applying of the design fail.
    house->m_X = 64;
    EXPECT_EQ(g_HouseDesignCache.Find(0x40000100), nullptr) << "a moved house misses";
    EXPECT_FALSE(g_HouseDesignCache.ApplyToHouse(0x40000100));
}

// Both designs have the same serial and differ only in x, 63 and 80. The house stands at 63, so
// that design goes and the one at 80 stays.
TEST_F(DesignCacheFile, EvictingAHouseTakesOnlyItsDesignWhereItStands) {
    auto* house = new CItem(0x40000100, 0x4001, 0);
    house->m_X = 63;
    house->m_Y = 70;
    AddEntry(0x40000100, 63, 70, 0, {{0x64, 0, 1, 2, 0}}, 1);
    AddEntry(0x40000100, 80, 70, 0, {{0x65, 0, 1, 2, 0}}, 1);
    ASSERT_EQ(g_HouseDesignCache.Size(), 2u) << "adding keeps the house's design at another place";
    g_HouseDesignCache.Evict(0x40000100);
    ASSERT_EQ(g_HouseDesignCache.Size(), 1u);
    EXPECT_EQ(g_HouseDesignCache.Entries().front()->m_Position, PackPosition(80, 70));
    // A house that is not in the world evicts nothing.
    house->m_X = 80;
    // The house was first moved to x 80, where the remaining design belongs. Only its absence from
    // the world can then be what keeps that design in the cache.
    ResetWorldState();
    g_HouseDesignCache.Evict(0x40000100);
    g_HouseDesignCache.EvictHouse(0x40000100);
    EXPECT_EQ(g_HouseDesignCache.Size(), 1u);
}

} // namespace
} // namespace design_cache_file_test
