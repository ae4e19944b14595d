/*
 * Checks the registry kept in a text file of [key] headers and name=value lines. The fixture
 * points it at a file in a fresh temporary folder; a test either lets RegistrySet make that file
 * or writes it by hand first, then asks RegistryGet and RegistryKeyExists what is there. The last
 * test does without the fixture and follows HOME and the XDG variables to the user's folders and
 * the registry path.
 */
#include "platform/registry.h"

#include "platform_test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // The folder sub does not exist yet, so the first RegistrySet has to make it as well as the
    // file.
    void SetUp() override { SetRegistryFilePath(m_Dir / "sub/registry"); }
    void TearDown() override { SetRegistryFilePath(""); }
    CTempDir m_Dir;
};

struct CRegistryCase {
    std::string key, name, value;
};

} // namespace

TEST_F(RegistryTest, OddCharactersSurviveARoundTrip) {
    // The Bytes value holds a zero byte, so its length of 8 is given: taken as a C string it would
    // end after 4 bytes.
    const CRegistryCase cases[] = {
        {kClientRegistryKey, "ExePath", "/home/someone/game files/"},
        {kClientRegistryKey, "Multi", "line one\nline two\r\nend\n"},
        {kClientRegistryKey, "Percent", "100%25 % %zz %"},
        {kClientRegistryKey, "a=b", "x=y=z"},
        {kClientRegistryKey, "[section]", "[not a section]"},
        {kClientRegistryKey, "#hash", "# not a comment"},
        {kClientRegistryKey, ";semi", "  spaced  "},
        {kClientRegistryKey, "Empty", ""},
        {kClientRegistryKey, "Utf8",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC"},
        {kClientRegistryKey, "Bytes", std::string("\x01\x7F\xFF\t\0end", 8)},
        {"odd]key\nwith=line", "Name", "value"},
        {kMakerRegistryKey, "ExePath", "maker's own"},
        {"", "", "no key, no name"},
    };
    // All entries are written before the first is read back, so one that damaged another would
    // show.
    for (const CRegistryCase& entry : cases)
        ASSERT_TRUE(RegistrySet(entry.key, entry.name, entry.value)) << entry.name;
    for (const CRegistryCase& entry : cases) {
        const std::optional<std::string> value = RegistryGet(entry.key, entry.name);
        ASSERT_TRUE(value.has_value()) << entry.name;
        EXPECT_EQ(*value, entry.value) << entry.name;
    }

    // Overwriting keeps one value; names and keys match without regard to case.
    ASSERT_TRUE(RegistrySet(kClientRegistryKey, "exepath", "/other"));
    EXPECT_EQ(RegistryGet(kClientRegistryKey, "EXEPATH").value_or(""), "/other");
    EXPECT_EQ(RegistryGet(kMakerRegistryKey, "ExePath").value_or(""), "maker's own");
    EXPECT_FALSE(RegistryGet(kClientRegistryKey, "Missing").has_value());
    EXPECT_FALSE(RegistryGet("No\\Such\\Key", "ExePath").has_value());

    // No temporary file is left behind.
    int files = 0;
    // The lock file may stay beside the registry, so it is not counted.
    for (const auto& entry : std::filesystem::directory_iterator(m_Dir / "sub"))
        files += entry.path().filename() != "registry.lock";
    EXPECT_EQ(files, 1);
}

TEST_F(RegistryTest, AHandEditedFileIsReadAndAnUnwritablePathFails) {
    {
        std::filesystem::create_directories(m_Dir / "sub");
        std::ofstream file(m_Dir / "sub/registry");
        // The spaces before Spaced belong to the name. After the percent sign, neither "4 " nor
        // "es" is a pair of hex digits, so the sign stays as plain text.
        file << "junk line without equals\r\n[Some\\Key]\r\n  Spaced=1\r\nValue=has %4 bad "
                "%escape\r\n[Unclosed\nX=2\n";
    }
    EXPECT_EQ(RegistryGet("some\\key", "Value").value_or("?"), "has %4 bad %escape");
    EXPECT_EQ(RegistryGet("Some\\Key", "  Spaced").value_or("?"), "1");
    EXPECT_EQ(RegistryGet("Unclosed", "X").value_or("?"), "2");

    // No folder can be made under /proc, not even by root, so the write has to fail.
    SetRegistryFilePath("/proc/quellmoor-no-such/registry");
    EXPECT_FALSE(RegistrySet(kClientRegistryKey, "ExePath", "x"));
}

TEST_F(RegistryTest, AKeyWithoutValuesExistsAndSurvivesWrites) {
    EXPECT_FALSE(RegistryKeyExists(kClientRegistryKey));
    {
        std::filesystem::create_directories(m_Dir / "sub");
        std::ofstream file(m_Dir / "sub/registry");
        file << "[SOFTWARE\\Dunmarrowsoft\\Quellmoor\\1.0]\n";
    }
    EXPECT_TRUE(RegistryKeyExists(kClientRegistryKey));
    EXPECT_TRUE(RegistryKeyExists("software\\dunmarrowsoft\\quellmoor\\1.0"));
    EXPECT_FALSE(RegistryKeyExists(kMakerRegistryKey));
    EXPECT_FALSE(RegistryGet(kClientRegistryKey, "ExePath").has_value());

    // A write to another key must keep the header that has no values under it.
    ASSERT_TRUE(RegistrySet(kMakerRegistryKey, "Other", "1"));
    EXPECT_TRUE(RegistryKeyExists(kClientRegistryKey));
    EXPECT_TRUE(RegistryKeyExists(kMakerRegistryKey));
    EXPECT_FALSE(RegistryKeyExists("No\\Such\\Key"));
}

TEST(UserDirsTest, FollowXdgAndIgnoreRelativeValues) {
    CTempDir dir;
    {
        CScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
        CScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
        EXPECT_EQ(UserConfigDir(), dir / "quellmoor");
        EXPECT_EQ(UserDataDir(), dir / "data/quellmoor");
        EXPECT_TRUE(std::filesystem::is_directory(dir / "data/quellmoor"));
        EXPECT_EQ(RegistryFilePath(), dir / "quellmoor/registry");
    }
    CScopedEnv home("HOME", dir.Path().c_str());
    // A relative XDG_CONFIG_HOME is passed over, so the folder comes from HOME.
    CScopedEnv config("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(UserConfigDir(), dir / ".config/quellmoor");
}
