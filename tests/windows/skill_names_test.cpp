// The skill name table from the skills files: gaps close up, names are cut to 79 characters,
// and the order is by the names' bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.h"
#include "windows/skills.h"

namespace {

// These tests write skill records into the data file layer as patches, have LoadSkillNames build
// the name, order and flag tables from them, and check the result. An installed entry is one flag
// byte, the name's bytes and, unless the test leaves it out, a closing zero. TearDown closes the
// files before loading again, so the shared tables go back to empty.
class SkillNamesTest : public ::testing::Test {
protected:
    void TearDown() override {
        CloseDataFiles();
        LoadSkillNames();
    }
    static void Install(int32_t entry, uint8_t flags, const std::string& name, bool terminated = true) {
        g_DataFileTable[kRowSkillsIdx].present = true;
        g_DataFileTable[kRowSkills].present = true;
        std::vector<uint8_t> bytes{flags};
        bytes.insert(bytes.end(), name.begin(), name.end());
        if (terminated) bytes.push_back(0);
        ASSERT_TRUE(
            WriteDataPatch(kRowSkillsIdx, kRowSkills, entry, 0, bytes, static_cast<int32_t>(bytes.size())));
    }
};

TEST_F(SkillNamesTest, GapsCloseUpAndTheOrderIsByBytes) {
    Install(0, 1, "anatomy");
    Install(1, 0, "Alchemy");
    Install(3, 1, "Anatomy");
    Install(4, 3, "Zoology", false);
    Install(53, 0, std::string(100, 'x'));
    Install(54, 1, "Beyond");
    LoadSkillNames();
    // Entries 0, 1, 3, 4 and 53 become indices 0 to 4; entry 54 is past the last slot and is
    // ignored.
    ASSERT_EQ(g_SkillCount, 5);
    EXPECT_STREQ(g_SkillNames[0], "anatomy");
    EXPECT_STREQ(g_SkillNames[2], "Anatomy");
    EXPECT_STREQ(g_SkillNames[3], "Zoology");
    EXPECT_EQ(std::string(g_SkillNames[4]), std::string(79, 'x'));
    // Capitals sort before small letters, so "anatomy" at index 0 comes after "Zoology".
    EXPECT_EQ(std::vector<uint8_t>(g_SkillOrder, g_SkillOrder + 5), (std::vector<uint8_t>{1, 2, 3, 0, 4}));
    EXPECT_TRUE(IsSkillUsable(0));
    EXPECT_FALSE(IsSkillUsable(1));
    // The flag byte here is 3, so bit 0 decides, not equality with 1.
    EXPECT_TRUE(IsSkillUsable(3));
    EXPECT_FALSE(IsSkillUsable(5));
    EXPECT_FALSE(IsSkillUsable(-1));
}

TEST_F(SkillNamesTest, WithoutSkillsFilesTheTableIsEmpty) {
    LoadSkillNames();
    EXPECT_EQ(g_SkillCount, 0);
}

} // namespace
