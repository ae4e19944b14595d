// The skill groups file: the 8-bit and the 16-bit form, files that do not hold together, and
// the character's own file written and read again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gump/gump_manager.h"
#include "settings/config_values.h"
#include "settings/user_files.h"
#include "support/settings_folder.h"
#include "windows/skills.h"

namespace skill_groups_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds skill group files byte by byte and checks how they are parsed, refused, saved and loaded.
// A file holds a count, the names of the groups after the first and one group number for every
// skill, with the numbers stored low byte first; a leading -1 marks the form with 16-bit
// characters. Parsing fills global tables that encoding and saving read back, so the tests reset
// them around each run. Loading prefers the character's own file to the plain one in the settings
// folder.
void PutInt(Bytes& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A groups file: the count (after the wide marker when wide), the names of groups 1 on, and
// the group of every skill (skill n in group groupOf(n)).
Bytes GroupsFile(int32_t count, const std::vector<std::string>& names, bool wide,
                 int32_t (*groupOf)(int32_t)) {
    Bytes out;
    if (wide) PutInt(out, -1);
    PutInt(out, count);
    // Names are padded with zeros to a fixed size, and a longer one is cut there without a closing
    // zero, which lets a test hand the parser an unterminated name. The count is written
    // separately and need not match the number of names.
    for (const std::string& name : names)
        for (int i = 0; i < kSkillGroupNameSize; ++i) {
            const uint8_t c = i < static_cast<int>(name.size()) ? static_cast<uint8_t>(name[i]) : 0;
            out.push_back(c);
            if (wide) out.push_back(c ? 0x04 : 0); // a high byte that is not read
        }
    for (int32_t skill = 0; skill < kSkillCount; ++skill)
        PutInt(out, groupOf(skill));
    return out;
}

// The group tables are globals, so they are reset on both sides of a test to keep one test's
// groups out of the next.
class SkillGroupsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSkillGroups(); }
    void TearDown() override { ResetSkillGroups(); }
};

TEST_F(SkillGroupsTest, TheEightBitAndTheWideFormRead) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "8-bit");
        // Skills divisible by 3 go to group 2, skill 1 to group 1 and the others to group 0. Skill
        // 53 leaves a remainder of 2 and so checks the last entry of the table.
        const Bytes file = GroupsFile(3, {"Crafts", std::string(20, 'W')}, wide, [](int32_t skill) {
            return skill % 3 == 0 ? 2 : skill == 1 ? 1 : 0;
        });
        ASSERT_TRUE(ParseSkillGroups(file));
        EXPECT_EQ(g_SkillGroupCount, 3);
        // The first group's name is not in the file: a count of 3 comes with two names, and the
        // parser supplies this one.
        EXPECT_STREQ(g_SkillGroupNames[0], "Miscellaneous");
        EXPECT_STREQ(g_SkillGroupNames[1], "Crafts");
        EXPECT_EQ(std::string(g_SkillGroupNames[2]), std::string(16, 'W')) << "cut to 16 characters";
        EXPECT_EQ(g_SkillGroupOfSkill[0], 2);
        EXPECT_EQ(g_SkillGroupOfSkill[1], 1);
        EXPECT_EQ(g_SkillGroupOfSkill[2], 0);
        EXPECT_EQ(g_SkillGroupOfSkill[53], 0);
    }
}

TEST_F(SkillGroupsTest, FilesThatDoNotHoldTogetherChangeNothing) {
    auto none = [](int32_t) { return 0; };
    // The valid file puts every skill in group 1, so a refused file that had still changed the
    // table would show up.
    const Bytes whole = GroupsFile(2, {"Kept"}, false, [](int32_t) { return 1; });
    struct Case {
        const char* what;
        Bytes file;
    };
    // The counts 0 and 13 and a second -1 after the marker are out of range. The last case has a
    // good head but lacks the final four bytes, the group of the last skill.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"no groups", GroupsFile(0, {}, false, none)},
        {"thirteen groups", GroupsFile(13, std::vector<std::string>(12, "x"), false, none)},
        {"a negative count after the wide marker", GroupsFile(-1, {}, true, none)},
        {"thirteen groups after the wide marker",
         GroupsFile(13, std::vector<std::string>(12, "x"), true, none)},
        {"one skill short", Bytes(whole.begin(), whole.end() - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded again for each case, so that every refusal starts from the same known groups.
        ASSERT_TRUE(ParseSkillGroups(whole));
        EXPECT_FALSE(ParseSkillGroups(c.file));
        EXPECT_EQ(g_SkillGroupCount, 2);
        EXPECT_STREQ(g_SkillGroupNames[1], "Kept");
        EXPECT_EQ(g_SkillGroupOfSkill[30], 1);
    }
    // A skill in a group past the count goes to the first group.
    ASSERT_TRUE(
        ParseSkillGroups(GroupsFile(2, {"Two"}, false, [](int32_t skill) { return skill == 5 ? 7 : -3; })));
    // The file itself is accepted: 7 is past the count of 2 and -3 is below zero, and both fall
    // back to group 0.
    EXPECT_EQ(g_SkillGroupOfSkill[5], 0);
    EXPECT_EQ(g_SkillGroupOfSkill[6], 0);
}

TEST_F(SkillGroupsTest, TheCharactersFileIsWrittenAndReadAgainTheOthersKeepTheirs) {
    CSettingsTestFolder folder;
    folder.ChooseCharacter("acct", "Lakeshore", "Nell");
    LoadSkillGroups();
    EXPECT_EQ(g_SkillGroupCount, 1) << "no file: the one default group";
    // Changes the tables directly, as an edit by the player would, before they are saved for the
    // chosen character.
    g_SkillGroupCount = 2;
    std::strcpy(g_SkillGroupNames[1], "Magic");
    g_SkillGroupOfSkill[25] = 1;
    SaveSkillGroups();
    EXPECT_TRUE(folder.UserExists("Desktop/acct/Lakeshore/Nell/skillgrp.mul"));
    const std::string saved = folder.ReadUser("Desktop/acct/Lakeshore/Nell/skillgrp.mul");
    // That is 237 bytes: the count, one name of 16 characters with its closing zero, and 54 skills
    // of four bytes. The first group's name is left out.
    EXPECT_EQ(saved.size(), 4u + 17u + 54u * 4u) << "the 8-bit form";
    EXPECT_EQ(Bytes(saved.begin(), saved.end()),
              GroupsFile(2, {"Magic"}, false, [](int32_t skill) { return skill == 25 ? 1 : 0; }));

    // Without a file of its own, another character reads the plain one.
    folder.ChooseCharacter("acct", "Lakeshore", "Bran");
    const Bytes plain = GroupsFile(2, {"Plain"}, false, [](int32_t) { return 0; });
    folder.WriteUser("skillgrp.mul", std::string(plain.begin(), plain.end()));
    LoadSkillGroups();
    EXPECT_STREQ(g_SkillGroupNames[1], "Plain");
    // The plain file still exists at this point, so this shows that a character's own file goes
    // before it.
    folder.ChooseCharacter("acct", "Lakeshore", "Nell");
    LoadSkillGroups();
    EXPECT_STREQ(g_SkillGroupNames[1], "Magic");
    EXPECT_EQ(g_SkillGroupOfSkill[25], 1);
}

TEST_F(SkillGroupsTest, TheEightBitFormComesBackAsItWasWritten) {
    // Bytes above 127 and a name of all 16 characters survive; the wide form is written 8-bit.
    ASSERT_TRUE(ParseSkillGroups(
        GroupsFile(3, {"\xC4rger", std::string(20, 'N')}, true, [](int32_t skill) { return skill % 3; })));
    const std::string written = EncodeSkillGroups();
    // The 20 characters come back as 16 and a zero, and the marker is gone, although the groups
    // were read from the wide form.
    const Bytes expected =
        GroupsFile(3, {"\xC4rger", std::string(16, 'N')}, false, [](int32_t skill) { return skill % 3; });
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
    ResetSkillGroups();
    ASSERT_TRUE(ParseSkillGroups(expected));
    // Reading the written form and writing it again must change nothing, or groups would drift
    // with every save.
    EXPECT_EQ(EncodeSkillGroups(), written);
}

TEST_F(SkillGroupsTest, AnUnwritableFolderKeepsTheGroupsAndSaysSoOnce) {
    CSettingsTestFolder folder;
    // Whether the notice was already given is remembered between tests, so it is cleared here and
    // again at the end.
    ResetSettingsWriteNotice();
    // The settings folder's place is taken by a file: nothing can be made under it.
    std::filesystem::remove_all(folder.UserPath(""));
    folder.Write("config/quellmoor", "not a folder");
    g_SkillGroupCount = 2;
    std::strcpy(g_SkillGroupNames[1], "Kept");
    g_SkillGroupOfSkill[4] = 1;
    SaveSkillGroups();
    EXPECT_NE(TakeSettingsWriteNotice(), "");
    SaveSkillGroups();
    EXPECT_EQ(TakeSettingsWriteNotice(), "") << "told once";
    EXPECT_EQ(g_SkillGroupCount, 2);
    EXPECT_STREQ(g_SkillGroupNames[1], "Kept");
    EXPECT_EQ(g_SkillGroupOfSkill[4], 1);
    // The file standing in the folder's place must be left as it was, not replaced to make room
    // for a folder.
    EXPECT_EQ(folder.Read("config/quellmoor"), "not a folder");
    ResetSettingsWriteNotice();
}

TEST_F(SkillGroupsTest, TheWindowFrameworkReadsThemAtItsStart) {
    CSettingsTestFolder folder;
    const Bytes plain = GroupsFile(2, {"Plain"}, false, [](int32_t skill) { return skill == 3 ? 1 : 0; });
    folder.WriteUser("skillgrp.mul", std::string(plain.begin(), plain.end()));
    // The file has to be in place before this call; nothing here calls LoadSkillGroups, so the
    // groups below can only come from the start-up itself.
    InitGumpSystem();
    EXPECT_EQ(g_SkillGroupCount, 2);
    EXPECT_STREQ(g_SkillGroupNames[1], "Plain");
    EXPECT_EQ(g_SkillGroupOfSkill[3], 1);
    ShutdownGumpSystem();
}

} // namespace
} // namespace skill_groups_test
