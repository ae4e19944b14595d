// Reading and rewriting "qm.cfg" and "login.cfg", and the per-character folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "base/reports.h"
#include "frontend/server_config_files.h"
#include "platform/file_replace.h"
#include "settings/client_state.h"
#include "settings/config_keys.h"
#include "settings/config_values.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "settings/passwords.h"
#include "settings/settings_file.h"
#include "settings/settings_text.h"
#include "support/settings_folder.h"
#include "world/journal.h"

// Checks the settings code in two layers: the first test feeds plain text to the line splitter and
// parser, the later ones put small files into a CSettingsTestFolder and go through the load, read
// and write functions. A load shows its result in the option globals, a write in the exact bytes
// of the file. ChooseCharacter decides whose copy is meant, so it has to run before the load or
// write it should affect. Several tests go on with the files and globals their earlier steps left,
// so the order of the steps inside a test matters.
TEST(SettingsText, LineEndsKeysAndValues) {
    // Two different end characters side by side are one line end, in either order, while two equal
    // ones are two: "c\r\nd" and "d\n\re" give no empty line, but "e\r\rf" gives "e", "" and "f".
    const std::vector<std::string_view> lines = SplitSettingsLines("a\rb\nc\r\nd\n\re\r\rf");
    EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "d", "e", "", "f"}));

    // Blanks before the key are skipped and a tab ends the value, but spaces inside it stay. A
    // leading "=" is skipped like a blank, so "=on" is the key "on" without a value. A line
    // without a separator is all key, which is how the dashes come through.
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"Sound=on", "Sound", "on"},
        {"Sound = on", "Sound", "= on"}, // the character after the key ends it; the rest is the value
        {"  PlayerName=Bob the Bold\tcomment", "PlayerName", "Bob the Bold"},
        {"Music", "Music", ""},
        {"=on", "on", ""},
        {";------------------------------", ";------------------------------", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const CSettingsLine parsed = ParseSettingsLine(c.line);
        EXPECT_EQ(parsed.key, c.key) << c.line;
        EXPECT_EQ(parsed.value, c.value) << c.line;
    }
}

TEST(SettingsFile, ReadsTheGlobalFileWithItsLastDuplicateWinningAndLongLinesCut) {
    CSettingsTestFolder folder;
    // The text mixes line ends on purpose: "SoundVol=10" ends with a lone "\r" and the next line
    // with "\n\r". Both have to be seen as lines of their own for the later 20 to replace the 10.
    // The unknown key must not stop the load.
    folder.WriteUser("qm.cfg", "ClientLogin=7\r\n"
                               "; a comment line\r\n"
                               "Music=off\nSoundVol=10\rSoundVol=20\n\r"
                               "UnknownKey=on\r\n"
                               "Footsteps=\r\n" +
                                   std::string("AcctLastName=") + std::string(300, 'x') + "\r\n");
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionMusic, 0);
    EXPECT_EQ(g_OptionSoundVol, 20);
    EXPECT_EQ(g_OptionFootsteps, 1); // an empty value is ignored
    // The 300 characters come back as 59: an overlong value is shortened, not refused, and the
    // load still succeeds.
    EXPECT_EQ(std::string(g_AccountLastName), std::string(59, 'x'));
    EXPECT_EQ(g_OptionObscenityFilter, 1); // seven logins: not a new player
}

TEST(SettingsFile, ANewPlayerStartsWithTheWordFilterOffOnce) {
    CSettingsTestFolder folder;
    folder.UseInstallation("install");
    // ClientLogin=1 marks a new player, unlike the 7 in the test before. The filter is stored as
    // on, so the 0 after the load comes from the new player rule and not from the file.
    folder.WriteUser("qm.cfg", "ClientLogin=1\r\nObscenityFilter=on\r\n");
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionObscenityFilter, 0);
    // The load also rewrites the file: the filter's line changes to off in its place and the
    // ClientLogin line stays as it was.
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "ClientLogin=1\r\nObscenityFilter=off\r\n");
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionObscenityFilter, 0);
    // Set by hand to the opposite of what the file now says, so that the 0 afterwards must come
    // from the load itself.
    g_OptionObscenityFilter = 1;
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true)); // only the first load of a run decides
    EXPECT_EQ(g_OptionObscenityFilter, 0);
    EXPECT_FALSE(LoadConfigFile("missing.cfg", false));
}

TEST(SettingsFile, LoginServersComeOnlyFromTheLoginList) {
    CSettingsTestFolder folder;
    folder.UseInstallation("install");
    std::string list =
        "LoginServer=10.0.0.1,7775\r\nLoginServer=10.0.0.1,80\r\nBackupLoginServer=host.invalid,7000\r\n";
    // With the two LoginServer lines above, these seven make nine entries for eight places. The
    // backup line is counted in a list of its own.
    for (int i = 0; i < 7; ++i)
        list += "LoginServer=10.0.0." + std::to_string(10 + i) + ",7775\r\n";
    folder.Write("install/login.cfg", list);
    folder.WriteUser("qm.cfg", "ClientLogin=5\r\nLoginServer=192.168.0.1,7775\r\n");

    // The global file names a login server too, but loading it leaves the list empty and the index
    // at -1.
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_LoginServerCount, 0);
    EXPECT_EQ(g_LoginServerIndex, -1);
    ASSERT_TRUE(LoadConfigFile(kLoginServerFileName, false));
    ASSERT_EQ(g_LoginServerCount, 8); // the ninth is ignored
    EXPECT_EQ(g_LoginServerIndex, 0);
    EXPECT_EQ(g_LoginServerHosts[0], "");
    EXPECT_EQ(g_LoginServerAddresses[0], 0x0A000001u);
    EXPECT_EQ(g_LoginServerPorts[0], 7775);
    EXPECT_EQ(g_LoginServerHosts[1], "10.0.0.1,80"); // a port of fewer than four digits: a host entry
    EXPECT_EQ(g_LoginServerAddresses[1], 0u);
    EXPECT_EQ(g_LoginServerAddresses[7], 0x0A00000Fu); // 10.0.0.15, the sixth of the seven further lines
    EXPECT_EQ(g_BackupLoginServerCount, 1);
    EXPECT_EQ(g_BackupLoginServerHosts[0], "host.invalid,7000");
    // Loading a backup server does not select it: the index stays at -1 although the count is 1,
    // while the main list's index moved to 0.
    EXPECT_EQ(g_BackupLoginServerIndex, -1);

    // A part of the address has at most three digits and a port four or five. Other text after the
    // port is let through, so "12345x" passes, but a sixth digit makes "123456" fail. A blank
    // before the comma is refused.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"10.0.0.1,7775", true},    {"1.2.3.4,12345x", true},
                 {"1.2.3.4,123456", false},  {"1.2.3,7775", false},
                 {"1234.2.3.4,7775", false}, {"a.b.c.d,7775", false},
                 {"1.2.3.4 ,7775", false},   {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseAddressPort(c.text), c.valid) << c.text;
}

TEST(SettingsFile, ACharacterCopyAppliesOnlyHarmlessKeys) {
    CSettingsTestFolder folder;
    folder.UseInstallation("install");
    folder.ChooseCharacter("acct", "Shard One", "Bob");
    // The folder is built from the three chosen names in the order account, shard, character, and
    // the path is relative to the user folder.
    std::string folderPath;
    ASSERT_TRUE(GetCharacterFolder(true, folderPath));
    EXPECT_EQ(folderPath, "Desktop/acct/Shard One/Bob");
    // What a server could send as the stored settings of a character.
    folder.WriteUser(folderPath + "/qm.cfg", "ClientLogin=9\r\n"
                                             "Music=off\r\n"
                                             "SoundVol=3\r\n"
                                             "AcctPassword=stolen\r\n"
                                             "NextLoginKey=99\r\n"
                                             "EditServer=10.9.9.9,2593\r\n"
                                             "FileManagerAddSearchPath=/tmp/\r\n"
                                             "LoginServerFile=/etc/passwd\r\n"
                                             "CdRomDataPath=/somewhere\r\n"
                                             "PlayerName=Mallory\r\n"
                                             "FullScreen=on\r\n"
                                             "JournalSaveFile=../../../.bashrc\r\n");
    // Counted before the load, since FileManagerAddSearchPath in the copy would show only as one
    // more search path afterwards.
    const int searchPaths = GetSearchPathCount();
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionMusic, 0);
    EXPECT_EQ(g_OptionSoundVol, 3);
    EXPECT_EQ(g_ConfigClientLogin, 0);
    EXPECT_STREQ(g_AccountPassword, "");
    EXPECT_EQ(g_ConfigNextLoginKey, 0);
    EXPECT_EQ(g_EditServerAddress, 0u);
    EXPECT_EQ(GetSearchPathCount(), searchPaths);
    EXPECT_EQ(g_LoginServerFileName, "");
    EXPECT_STREQ(g_CdRomDataPath, "");
    // The name is still the one ChooseCharacter set; the PlayerName line of the copy does not
    // replace it.
    EXPECT_STREQ(g_CharacterName, "Bob");
    EXPECT_EQ(g_OptionFullScreen, 0); // only with the settings stored on the server
    // Only the last part of the path is kept, so "../../../.bashrc" becomes ".bashrc". The path
    // built from it below therefore stays inside Bob's folder.
    EXPECT_EQ(g_ConfigJournalSaveFile, ".bashrc");
    std::string journal;
    ASSERT_TRUE(BuildCharacterFilePath(g_ConfigJournalSaveFile, false, journal));
    EXPECT_EQ(journal, folder.UserPath("Desktop/acct/Shard One/Bob/.bashrc"));

    // The copy kept on the server lies in the common folder.
    g_ServerConfigFiles.SetUseServerFiles(true);
    // This copy has no Music line. Music was 0 from the character's copy, so the 1 expected below
    // can only be the default put back before reading.
    folder.WriteUser("Desktop/common/qm.cfg", "FullScreen=on\r\nEditServer=10.9.9.9,2593\r\n");
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionFullScreen, 1);
    EXPECT_EQ(g_EditServerAddress, 0u);
    EXPECT_EQ(g_OptionMusic, 1); // reset to the defaults before a server copy is read
}

TEST(SettingsFile, FolderNamesAreSanitisedAndHostileNamesRefused) {
    // A run of refused characters becomes one "_", and at the start of the name it is dropped. A
    // name with a replaced or dropped character also ends in "_": "a/b" gives "a_b_" and
    // "../../etc" gives "etc_". If nothing is left, the result is empty. Long names are cut to 29
    // characters, without the extra "_".
    struct Case {
        const char* name;
        const char* folder;
    } names[] = {
        {"Bob", "Bob"},
        {"Sir Bob.", "Sir Bob_"},
        {"Bob ", "Bob_"},
        {"a/b", "a_b_"},
        {"a.b", "a_b_"},
        {"..", ""},
        {"../../etc", "etc_"},
        {"C:\\x", "C_x_"},
        {"<>|?*\"", ""},
        {"Tom.", "Tom_"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012"},
    };
    for (const Case& c : names)
        EXPECT_EQ(SanitizeFolderName(c.name), c.folder) << c.name;

    CSettingsTestFolder folder;
    // Each of the three names is sanitised by itself, and one that comes out empty refuses the
    // whole folder. The last row shows the rule in a path: the run "/../../" in "a/../../x"
    // shrinks to a single "_", giving "a_x_".
    struct Choice {
        const char* account;
        const char* shard;
        const char* character;
        const char* expected; // null: no character folder
    } choices[] = {
        {"acct", "Shard", "Bob", "Desktop/acct/Shard/Bob"},
        {"acct", "..", "Bob", nullptr},
        {"acct", "../../..", "Bob", nullptr},
        {"..", "Shard", "Bob", nullptr},
        {"", "Shard", "Bob", nullptr},
        {"acct", "Shard", ".", nullptr},
        {"acct", "/", "Bob", nullptr},
        {"acct", "", "Bob", nullptr},
        {"acct", "Shard", "", nullptr},
        {"a/../../x", "Sh/ard", "B.ob", "Desktop/a_x_/Sh_ard_/B_ob_"},
    };
    for (const Choice& c : choices) {
        folder.ChooseCharacter(c.account, c.shard, c.character);
        std::string path;
        const bool found = GetCharacterFolder(false, path);
        EXPECT_EQ(found, c.expected != nullptr) << c.account << "|" << c.shard << "|" << c.character;
        // The expected path may be null, so it is compared only when a folder was both found and
        // expected; a mismatch between the two has already been recorded above.
        if (found && c.expected) {
            EXPECT_EQ(path, c.expected);
        }
    }
}

TEST(SettingsFile, ACharactersOwnCopyIsReadWhenItCanBeAndWrittenWhenItCanBe) {
    CSettingsTestFolder folder;
    const std::string own = "Desktop/acct/Shard/Bob/notes.txt";
    struct Case {
        bool character;      // a character is chosen
        const char* ownCopy; // null: none; "/": a folder in its place
        const char* plain;   // null: none
        CharacterFileSource source;
        const char* read;
    } cases[] = {
        {true, "own", "plain", CharacterFileSource::Character, "own"},
        {true, nullptr, "plain", CharacterFileSource::Plain, "plain"},
        {true, "/", "plain", CharacterFileSource::Plain, "plain"}, // an unusable copy gives way
        {false, "own", "plain", CharacterFileSource::Plain, "plain"},
        {true, nullptr, nullptr, CharacterFileSource::None, ""},
    };
    for (const Case& c : cases) {
        // Both places are emptied first, or a file from the row before could be read where this
        // row expects none.
        std::filesystem::remove_all(folder.UserPath("Desktop"));
        std::filesystem::remove(folder.UserPath("notes.txt"));
        // An empty character name means that no character is chosen. The row with character false
        // still gets its own copy on disk, which must then be passed over.
        folder.ChooseCharacter("acct", "Shard", c.character ? "Bob" : "");
        if (c.ownCopy && std::string(c.ownCopy) == "/")
            std::filesystem::create_directories(folder.UserPath(own));
        else if (c.ownCopy)
            folder.WriteUser(own, c.ownCopy);
        if (c.plain) folder.WriteUser("notes.txt", c.plain);
        // The text reader and the binary reader go through the same choice of file and must agree
        // on source and contents.
        for (auto read : {ReadUserFile, ReadUserBinaryFile}) {
            // Filled beforehand so that the row without any file proves the contents are emptied,
            // not left as they were.
            std::string contents = "stale";
            EXPECT_EQ(ReadCharacterOrPlainFile("notes.txt", false, read, contents), c.source)
                << c.character << (c.ownCopy ? c.ownCopy : "-");
            EXPECT_EQ(contents, c.read);
        }
    }

    // Written as the character's copy; the plain one when no character is chosen or the
    // character's copy cannot be written.
    std::filesystem::remove_all(folder.UserPath("Desktop"));
    std::filesystem::remove(folder.UserPath("notes.txt"));
    folder.ChooseCharacter("acct", "Shard", "Bob");
    EXPECT_TRUE(WriteCharacterOrPlainFile("notes.txt", false, "one"));
    EXPECT_EQ(folder.ReadUser(own), "one");
    EXPECT_FALSE(folder.UserExists("notes.txt"));
    std::filesystem::remove(folder.UserPath(own));
    // A folder that is not empty now stands under the file's name and cannot be replaced by a
    // file. The write falls back to the plain file and still reports success.
    std::filesystem::create_directories(folder.UserPath(own + "/blocker"));
    EXPECT_TRUE(WriteCharacterOrPlainFile("notes.txt", false, "two"));
    EXPECT_EQ(folder.ReadUser("notes.txt"), "two");
    folder.ChooseCharacter("acct", "Shard", "");
    EXPECT_TRUE(WriteCharacterOrPlainFile("notes.txt", false, "three"));
    EXPECT_EQ(folder.ReadUser("notes.txt"), "three");
}

TEST(SettingsFile, WriteConfigKeyReplacesEveryLineOfTheKeyThroughATemporaryFile) {
    CSettingsTestFolder folder;
    // The key appears twice in different case, and the Music line ends with a bare "\n". The new
    // value takes the place of the first match, the second match goes, and the other lines keep
    // their own line ends.
    folder.WriteUser("qm.cfg", "Sound=on\r\nLastServerID=1\r\nMusic=on\nlastserverid=2\r\n; end\r\n");
    WriteConfigKey(kKeyLastServerID, "5");
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "Sound=on\r\nLastServerID=5\r\nMusic=on\n; end\r\n");
    std::string value;
    ASSERT_TRUE(ReadConfigKey(kKeyLastServerID, value));
    EXPECT_EQ(value, "5");
    EXPECT_FALSE(folder.UserExists("qm.cfg.tmp"));
    // Octal 0600: only the file's owner may read and write it.
    EXPECT_EQ(platform::GetFileMode(folder.UserPath("qm.cfg")), 0600);

    // A missing key is appended, also after a last line without a line end.
    folder.WriteUser("qm.cfg", "Sound=on");
    // Passed in lower case but written as "ClientFirstLaunch": the spelling in the file comes from
    // the known key, not from the caller.
    WriteConfigKey("clientfirstlaunch", "no");
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "Sound=on\r\nClientFirstLaunch=no\r\n");
    // A value never becomes more than one line.
    WriteConfigKey(kKeyPlayerName, "Eve\r\nEditServer=10.6.6.6,2593");
    // The value was cut at its first line end, so the EditServer text after it did not become a
    // setting of its own.
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "Sound=on\r\nClientFirstLaunch=no\r\nPlayerName=Eve\r\n");

    // No file yet: it is made.
    std::remove(folder.UserPath("qm.cfg").c_str());
    WriteGlobalConfigKey(kKeySoundVol, "12");
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "SoundVol=12\r\n");
}

TEST(SettingsFile, AFileThatCannotBeRewrittenIsReportedAndKept) {
    CSettingsTestFolder folder;
    folder.WriteUser("qm.cfg", "Sound=on\r\n");
    folder.WriteUser("qm.cfg.tmp/blocker", ""); // the temporary file's name is taken by a folder
    std::vector<std::string> reports;
    // The sink collects the reports in a local vector by reference, so it is taken out again right
    // after the write, before a failing ASSERT could leave the test with it still set.
    SetReportSink([&](const ReportRecord& record) { reports.push_back(record.text); });
    WriteConfigKey(kKeySound, "off");
    SetReportSink(nullptr);
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "Sound=on\r\n");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("qm.cfg"), std::string::npos);
}

TEST(SettingsFile, ReadConfigKeyTakesTheLastValueUpToASpace) {
    CSettingsTestFolder folder;
    // Keys match without regard to case, so the second line is the last duplicate and wins. Its
    // value ends at the space, unlike ParseSettingsLine, which keeps the spaces in "Bob the Bold".
    folder.WriteUser("qm.cfg", "UserLanguageCodeString=FRA\r\nuserlanguagecodestring=DEU extra\r\n");
    std::string value;
    ASSERT_TRUE(ReadConfigKey(kKeyUserLanguageCodeString, value));
    EXPECT_EQ(value, "DEU");
    folder.ChooseCharacter("acct", "Shard", "Bob");
    folder.WriteUser("Desktop/acct/Shard/Bob/qm.cfg", "UserLanguageCodeString=ESP\r\n");
    // With a character chosen the value comes from that character's copy, although the global file
    // still holds DEU.
    ASSERT_TRUE(ReadConfigKey(kKeyUserLanguageCodeString, value));
    EXPECT_EQ(value, "ESP");
    // Neither file has this key, which is reported as false rather than as an empty value.
    EXPECT_FALSE(ReadConfigKey(kKeySoundVol, value));
}

TEST(SettingsPasswords, StoredOnlyWhenRememberedAndOnlyInTheGlobalFile) {
    CSettingsTestFolder folder;
    char scrambled[32] = "hunter2";
    // Scrambles the text in place; the scrambled form is what the writes below pass on and what
    // the file is compared with.
    ScrambleConfigString(scrambled);

    // Not remembered (the default): nothing is written, and an old line goes.
    folder.WriteUser("qm.cfg", "AcctPassword=old\r\n");
    WriteConfigKey(kKeyAcctPassword, scrambled);
    WriteConfigKey(kKeyPassword, scrambled);
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "");

    g_OptionRememberAcctPW = 1;
    WriteConfigKey(kKeyAcctPassword, scrambled);
    EXPECT_EQ(folder.ReadUser("qm.cfg"), std::string("AcctPassword=") + scrambled + "\r\n");
    EXPECT_EQ(platform::GetFileMode(folder.UserPath("qm.cfg")), 0600);
    EXPECT_EQ(folder.ReadUser("qm.cfg").find("hunter2"), std::string::npos);

    // A chosen character: its copy never holds a password.
    folder.ChooseCharacter("acct", "Shard", "Bob");
    folder.WriteUser("Desktop/acct/Shard/Bob/qm.cfg", "AcctPassword=old\r\nPassword=old\r\nSound=on\r\n");
    // One call does two things here: it removes the password line from the character's copy and
    // writes the value to the global file.
    WriteConfigKey(kKeyAcctPassword, scrambled);
    WriteConfigKey(kKeyPassword, scrambled);
    // The remember switch is not stored either: the character's copy keeps only its Sound line,
    // and the global file checked below holds just the two passwords.
    WriteConfigKey(kKeyRememberAcctPW, "on");
    EXPECT_EQ(folder.ReadUser("Desktop/acct/Shard/Bob/qm.cfg"), "Sound=on\r\n");
    // The character password is kept in the global file instead.
    EXPECT_EQ(folder.ReadUser("qm.cfg"),
              std::string("AcctPassword=") + scrambled + "\r\nPassword=" + scrambled + "\r\n");

    // The player asked not to store it: the password lines leave the global file.
    g_DoNotStorePassword = 1;
    // The flag outweighs g_OptionRememberAcctPW, which is still 1. An empty value and a real one
    // have the same effect: the key's line is removed and nothing is written in its place.
    WriteGlobalConfigKey(kKeyAcctPassword, "");
    WriteGlobalConfigKey(kKeyPassword, scrambled);
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "");
}
