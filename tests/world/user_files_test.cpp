// The player's settings in the user's settings folder: the installation's copy
// as starting values, files that cannot serve as settings, and line ends.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "base/reports.h"
#include "settings/client_state.h"
#include "settings/config_keys.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"
#include "support/child_process.h"
#include "support/settings_folder.h"
#include "world/filter_lists.h"

namespace {

// Every file below the folder except the user's settings, with its contents.
std::map<std::string, std::string> Snapshot(const CSettingsTestFolder& folder) {
    // Folders are recorded too, with a marker in place of contents, so even a new empty folder
    // makes two snapshots differ.
    std::map<std::string, std::string> files;
    const std::filesystem::path root = folder.Path();
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string relative = std::filesystem::relative(it->path(), root).generic_string();
        // rfind with position 0 is a prefix test. The slash keeps a sibling whose name merely
        // begins with "config" in the snapshot.
        if (relative == "config" || relative.rfind("config/", 0) == 0) continue;
        files[relative] = it->is_regular_file() ? folder.Read(relative) : std::string("<folder>");
    }
    return files;
}

// Collects reports for as long as it lives. The sink holds a pointer to this object, so the
// destructor must take it out before the vector goes away.
class CReportLog {
public:
    CReportLog() {
        SetReportSink([this](const ReportRecord& record) { texts.push_back(record.caption + record.text); });
    }
    ~CReportLog() { SetReportSink(nullptr); }
    std::vector<std::string> texts;
};

TEST(UserSettings, RoundTripInTheUserFolderLeavesTheCurrentFolderAndTheInstallationAlone) {
    CSettingsTestFolder folder;
    folder.UseInstallation("install");
    folder.Write("install/qm.cfg", "ClientLogin=4\r\nSoundVol=9\r\nLastServerID=3\r\n");
    folder.Write("install/login.cfg", "LoginServer=10.0.0.1,7775\r\n");
    // Taken before the first save, so the comparison at the end covers every write the test makes.
    const auto before = Snapshot(folder);

    // The installation's copy gives the starting values.
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionSoundVol, 9);
    // Loading alone makes no user copy; that is left to the first write.
    EXPECT_FALSE(folder.UserExists("qm.cfg"));

    // The first write makes the user's copy from the installation's.
    WriteConfigKey(kKeyLastServerID, "5");
    // The whole installed text is carried over and just the one value changes from 3 to 5, so
    // lines the writer was not asked about survive.
    EXPECT_EQ(folder.ReadUser("qm.cfg"), "ClientLogin=4\r\nSoundVol=9\r\nLastServerID=5\r\n");
    g_OptionSoundVol = 40;
    SaveOptions();

    // A character's own files go below the user's folder as well.
    folder.ChooseCharacter("acct", "Shard", "Bob");
    // From here on a character is chosen, so the same file name leads to the character's own
    // folder and no longer to the shared settings.
    g_OptionMusicVol = 7;
    SaveCharacterOptions();
    WriteConfigKey(kKeyLastTip, "12");
    EXPECT_NE(folder.ReadUser("Desktop/acct/Shard/Bob/qm.cfg").find("LastTip=12\r\n"), std::string::npos);
    std::string path;
    ASSERT_TRUE(BuildCharacterFilePath("macros.txt", false, path));
    EXPECT_EQ(path, folder.UserPath("Desktop/acct/Shard/Bob/macros.txt"));

    // Read back as the next start reads them.
    ResetSettingsModules();
    // The reset stands for a new process: the values checked below can come from nowhere but the
    // files.
    folder.UseInstallation("install");
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionSoundVol, 40);
    EXPECT_EQ(g_LastServerId, 5);
    // The same call now reads the character's file. Sound volume and last server were checked
    // before this, from the shared one.
    folder.ChooseCharacter("acct", "Shard", "Bob");
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionMusicVol, 7);
    EXPECT_EQ(g_ConfigLastTip, 12);

    // Everything written lies below "config", which the snapshot skips, so the installed file must
    // still hold LastServerID=3.
    EXPECT_EQ(Snapshot(folder), before);
    EXPECT_FALSE(folder.Exists("qm.cfg"));
    EXPECT_FALSE(folder.Exists("Desktop"));
}

TEST(UserSettings, AFileThatIsNoSettingsFileIsReportedAndTreatedAsAbsent) {
    enum class Kind { Folder, Loop, Binary, Empty };
    // A volume of 9 means the installed file was used, 255 that no SoundVol line was read. The
    // binary file's own value of 3 is expected nowhere, so a partly read file would show. An empty
    // user file counts as valid: it hides the installed 9, gives 255 and causes no report.
    struct Case {
        const char* name;
        Kind kind;
        bool inInstallation; // else the user's copy
        bool reported;
        int32_t soundVol; // after loading
    } cases[] = {
        {"user folder", Kind::Folder, false, true, 9},
        {"user unreadable", Kind::Loop, false, true, 9},
        {"user binary", Kind::Binary, false, true, 9},
        {"user empty", Kind::Empty, false, false, 255},
        {"installed folder", Kind::Folder, true, true, 255},
        {"installed binary", Kind::Binary, true, true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingsTestFolder folder;
        folder.UseInstallation("install");
        const std::string path =
            c.inInstallation ? folder.Path() + "/install/qm.cfg" : folder.UserPath("qm.cfg");
        // The installed file is written only when the user's copy is the bad one, so that there is
        // something to fall back on. In the other cases the bad file is the installed one and no
        // user copy exists.
        if (!c.inInstallation) folder.Write("install/qm.cfg", "ClientLogin=4\r\nSoundVol=9\r\n");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The length is given because the text contains a zero byte, at which a plain literal
        // would end: 15 + 12 bytes for the two lines and 4 for the tail make 31.
        const std::string binary("ClientLogin=4\r\nSoundVol=3\r\n\0\x01\x02\xff", 31);
        switch (c.kind) {
        case Kind::Folder:
            // The inner folder is looked for after the writes, to prove that the outer one was not
            // removed and made anew.
            std::filesystem::create_directories(path + "/inner");
            break;
        case Kind::Loop:
            // The target is relative to the link's own folder, so the link points at itself and
            // cannot be opened by anyone, root included. Permission bits would not stop root.
            std::filesystem::create_symlink("qm.cfg", path);
            break;
        case Kind::Binary:
            folder.Write(std::filesystem::relative(path, folder.Path()).string(), binary);
            break;
        case Kind::Empty:
            folder.Write(std::filesystem::relative(path, folder.Path()).string(), "");
            break;
        }

        // Installed after the set-up, so it holds only what loading and the later writes report.
        CReportLog reports;
        // Loading succeeds when a usable file is found: the installed one behind a bad user copy,
        // or the empty user copy itself. With a bad installed file and no user copy it fails.
        EXPECT_EQ(LoadConfigFile(kSettingsFileName, true), c.soundVol == 9 || c.kind == Kind::Empty);
        EXPECT_EQ(g_OptionSoundVol, c.soundVol);
        // Checked before the writers run, since they may add reports of their own.
        ASSERT_EQ(reports.texts.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(reports.texts[0].rfind("error: The settings file ", 0), 0u) << reports.texts[0];
            EXPECT_NE(reports.texts[0].find(path), std::string::npos) << reports.texts[0];
        }

        // Writers never replace a user's file they cannot read.
        WriteConfigKey(kKeyLastServerID, "5");
        SaveOptions();
        std::string value;
        switch (c.kind) {
        case Kind::Folder:
            EXPECT_TRUE(std::filesystem::is_directory(path + "/inner"));
            break;
        case Kind::Loop:
            EXPECT_TRUE(std::filesystem::is_symlink(path));
            break;
        case Kind::Binary:
            // With a bad installed file the user's copy is a new one, so it is checked through its
            // key below and not byte for byte.
            if (!c.inInstallation) {
                EXPECT_EQ(folder.ReadUser("qm.cfg"), binary);
            }
            break;
        case Kind::Empty:
            // An empty file is a usable one, so the write goes into it.
            ASSERT_TRUE(ReadConfigKey(kKeyLastServerID, value));
            EXPECT_EQ(value, "5");
            break;
        }
        if (c.inInstallation) {
            // The user's copy starts without the installation's unusable one.
            ASSERT_TRUE(ReadConfigKey(kKeyLastServerID, value));
            EXPECT_EQ(value, "5");
        }
    }
}

TEST(UserSettings, ARewrittenLineKeepsTheFileLineEnds) {
    // A replaced line keeps its own ending, even a missing one at the end of the file. Before a
    // line is appended, an unterminated last line is closed first, in the style the file already
    // uses; with no line end to go by, CR LF is used.
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"LF, replaced", "Sound=on\nLastServerID=1\nMusic=on\n", "Sound=on\nLastServerID=5\nMusic=on\n"},
        {"LF, appended", "Sound=on\nMusic=on", "Sound=on\nMusic=on\nLastServerID=5\n"},
        {"CR LF, appended", "Sound=on\r\n", "Sound=on\r\nLastServerID=5\r\n"},
        {"CR LF, last line", "Sound=on\r\nLastServerID=1", "Sound=on\r\nLastServerID=5"},
        {"CR, replaced", "LastServerID=1\rSound=on\r", "LastServerID=5\rSound=on\r"},
        {"no line end yet", "Sound=on", "Sound=on\r\nLastServerID=5\r\n"},
        {"empty", "", "LastServerID=5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingsTestFolder folder;
        folder.WriteUser("qm.cfg", c.before);
        WriteConfigKey(kKeyLastServerID, "5");
        EXPECT_EQ(folder.ReadUser("qm.cfg"), c.after);
    }

    // The option part follows the file's line ends too.
    CSettingsTestFolder folder;
    // Neither line belongs to the option part, so both must stay in front of it, unchanged.
    folder.WriteUser("qm.cfg", "LastServerID=4\nAcctID=me\n");
    SaveOptions();
    const std::string saved = folder.ReadUser("qm.cfg");
    EXPECT_EQ(saved.rfind("LastServerID=4\nAcctID=me\n;------------------------------\nSound=on\n", 0), 0u);
    EXPECT_EQ(saved.find('\r'), std::string::npos);
}

TEST(UserSettings, TheClientStartsWhateverTheUsersSettingsFileIs) {
    struct Case {
        const char* name;
        bool folder;
        // A std::string and not a pointer, because the binary row contains a zero byte: 11 bytes
        // for the line and 5 for the tail make 16.
        std::string text;
    } cases[] = {
        {"folder", true, ""},
        {"binary", false, std::string("Sound=off\r\n\0\x01\x02\xfe\xff", 16)},
        {"empty", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingsTestFolder folder;
        ASSERT_TRUE(folder.UseSyntheticInstallation());
        if (c.folder)
            std::filesystem::create_directories(folder.UserPath("qm.cfg/inner"));
        else
            folder.WriteUser("qm.cfg", c.text);
        std::filesystem::create_directories(folder.Path() + "/run");
        // The XDG base directory specification wants the runtime folder open to its owner only.
        // Replacing the bits drops whatever the umask left for group and others.
        std::filesystem::permissions(folder.Path() + "/run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        const std::string trace = folder.Path() + "/trace";
        // The settings, data and runtime folders all point into the test folder, which is also the
        // working directory, so a stray file from the client would show up there.
        CChildProcess client = StartChild(QuellmoorBinary(), {"-r", GetInstallDir(), "--headless"},
                                          {"XDG_CONFIG_HOME=" + folder.Path() + "/config",
                                           "XDG_DATA_HOME=" + folder.Path() + "/data",
                                           "XDG_RUNTIME_DIR=" + folder.Path() + "/run",
                                           "QM_PLATFORM=headless", "QM_STARTUP_TRACE=" + trace},
                                          folder.Path());
        ASSERT_GT(client.pid, 0);
        EXPECT_TRUE(WaitForFileText(trace, "RunMainLoop", 20000)) << ReadFileText(client.stderrPath);
        // Sent only once the trace shows the main loop, so that the exit code tells of an orderly
        // end of a running client and not of a start cut off halfway.
        SignalChild(client, SIGTERM);
        EXPECT_EQ(WaitChild(client, 20000), 0) << ReadFileText(client.stderrPath);
        // Only the binary file must come back byte for byte. The folder row has no text to
        // compare, and an empty file may be filled by a save.
        if (!c.folder && !c.text.empty()) {
            EXPECT_EQ(folder.ReadUser("qm.cfg"), c.text);
        }
        // Nothing lands in the folder the client was started from.
        EXPECT_FALSE(folder.Exists("qm.cfg"));
        EXPECT_FALSE(folder.Exists("Desktop"));
    }
}

// A settings folder that cannot be written (here a file stands where its parent folder would
// be, which even root cannot write into): every save fails, reported each time, and the player
// is told once, in words, naming the folder; the run goes on.
TEST(UserSettings, AFolderThatCannotBeWrittenIsToldOncePerRun) {
    CSettingsTestFolder folder;
    folder.UseInstallation("install");
    folder.Write("config", "a file where the settings folder's parent should be");
    CReportLog reports;
    EXPECT_FALSE(WriteUserFile("qm.cfg", "SoundVol=9\r\n"));
    EXPECT_FALSE(AppendUserFile("Desktop/a/b/c/macros.txt", "x"));
    WriteConfigKey(kKeyLastServerID, "5");
    // A lower bound: the two direct writes each report, and the key write may add more.
    EXPECT_GE(reports.texts.size(), 2u);
    // Taking the notice also uses it up, which is why the next call returns an empty text, and a
    // further failed write does not bring it back.
    const std::string notice = TakeSettingsWriteNotice();
    EXPECT_NE(notice.find("Your settings cannot be saved"), std::string::npos) << notice;
    EXPECT_NE(notice.find(GetUserSettingsDir()), std::string::npos) << notice;
    EXPECT_NE(notice.find("go on playing"), std::string::npos) << notice;
    EXPECT_EQ(TakeSettingsWriteNotice(), "") << "once per run";
    EXPECT_FALSE(WriteUserFile("qm.cfg", "SoundVol=9\r\n"));
    EXPECT_EQ(TakeSettingsWriteNotice(), "") << "once per run";

    // A writable folder writes and tells nothing.
    ResetSettingsWriteNotice();
    // With the blocking file gone, the write has to create the missing folders itself. The notice
    // was reset just before, so its absence afterwards comes from the successful write and not
    // from the once-per-run rule.
    std::filesystem::remove(folder.Path() + "/config");
    EXPECT_TRUE(WriteUserFile("qm.cfg", "SoundVol=9\r\n"));
    EXPECT_EQ(TakeSettingsWriteNotice(), "");
}

} // namespace
