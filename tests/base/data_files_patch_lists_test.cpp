/*
 * Checks how a block number is found in the patch lists of a facet: the answer is its position in
 * the list, or -1. A test writes the list files, sets the global patch counts and then calls
 * LoadDiffLists, in that order, because the counts limit how much of each list is used. Map and
 * statics lists have counts and answers of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/files_test_environment.h"
#include "base/patch_lists.h"
#include "support/fatal_trap.h"
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/synthetic_world.h"

namespace {

class PatchListsTest : public ::testing::Test {
protected:
    // The environment's base reset, before and after, leaves every count zero and no list loaded.
    void SetUp() override { CFilesTestEnvironment::UseInstallation(install.Path().string()); }
    static void SetCounts(int facet, uint32_t statics, uint32_t map) {
        g_StaticsPatchCounts[facet] = statics;
        g_MapPatchCounts[facet] = map;
    }
    // A list is nothing but 32-bit block numbers, without a header.
    void WriteList(const char* name, std::initializer_list<uint32_t> blocks) {
        CByteWriter out;
        for (uint32_t block : blocks)
            out.U32(block);
        ASSERT_TRUE(WriteFileBytes(install.Path() / name, out.Data()));
    }

    CFilesTestEnvironment env;
    CTempFolder install;
};

TEST_F(PatchListsTest, CountsRepeatsAndMissingLists) {
    WriteList("mapdifl0.mul", {10, 11, 7, 12, 13, 7, 14});
    WriteList("stadifl2.mul", {100, 200, 300});
    // The upper-case name must be found too; block 42 is looked up below.
    WriteList("MAPDIFL3.MUL", {42});
    SetCounts(0, 0, 6);
    SetCounts(2, 2, 0);
    SetCounts(3, 0, 5); // more than the list holds
    SetCounts(4, 9, 9); // no list files at all
    LoadDiffLists();

    // Block 7 stands at positions 2 and 5, both within the count of 6, while 14 at position 6 is
    // just outside.
    EXPECT_EQ(FindMapDiff(7, 0), 5); // the later position wins
    EXPECT_EQ(FindMapDiff(10, 0), 0);
    EXPECT_EQ(FindMapDiff(14, 0), -1); // beyond the count
    EXPECT_EQ(FindStaticsDiff(200, 2), 1);
    EXPECT_EQ(FindStaticsDiff(300, 2), -1);
    EXPECT_EQ(FindMapDiff(100, 2), -1); // count 0 for the map list
    EXPECT_EQ(FindMapDiff(42, 3), 0);
    EXPECT_EQ(FindMapDiff(42, 4), -1);
    EXPECT_EQ(FindStaticsDiff(42, 4), -1);
    EXPECT_EQ(FindStaticsDiff(10, 0), -1); // the lists of a kind stay apart
}

TEST_F(PatchListsTest, ReloadingReplacesTheCachedAnswer) {
    WriteList("mapdifl1.mul", {5, 6, 7});
    SetCounts(1, 0, 1);
    LoadDiffLists();
    EXPECT_EQ(FindMapDiff(7, 1), -1);
    EXPECT_EQ(FindMapDiff(7, 1), -1); // the same answer from the cache
    SetCounts(1, 0, 3);
    LoadDiffLists();
    // With the count raised from 1 to 3, position 2 comes into reach; a -1 kept from before the
    // reload would fail here.
    EXPECT_EQ(FindMapDiff(7, 1), 2);
}

TEST_F(PatchListsTest, InvalidFacetIsAProgrammingError) {
    CFatalTrap trap;
    // Facets run from 0 to 4, so 5 and -1 are the nearest wrong ones.
    EXPECT_FATAL_EXIT(FindMapDiff(0, 5));
    EXPECT_EQ(trap.LastFatalText(), "Facet 5 is not a valid facet.\n");
    EXPECT_FATAL_EXIT(FindStaticsDiff(0, -1));
}

TEST_F(PatchListsTest, SyntheticInstallationPatchesTheFirstFacet) {
    std::string dir = env.MakeSyntheticInstallation();
    ASSERT_FALSE(dir.empty());
    SetCounts(0, 1, 2);
    LoadDiffLists();
    using namespace synthetic;
    EXPECT_EQ(FindMapDiff(BlockNumber(kPatchedMapBlockX, kPatchedMapBlockY), 0), 0);
    EXPECT_EQ(FindMapDiff(BlockNumber(kPatchedMapBlockX, kPatchedMapBlockY + 1), 0), 1);
    EXPECT_EQ(FindStaticsDiff(BlockNumber(kPatchedStaticsBlockX, kPatchedStaticsBlockY), 0), 0);
}

} // namespace
