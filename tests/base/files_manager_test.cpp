/*
 * Exercises the file manager from the outside: how the installation folder, CD path and ordered
 * search list come from the command line or the registry, and how names are then resolved to
 * streams that are read, sized and closed. The fixture supplies a cleared environment and a
 * temporary installation folder. A test first states where the installation is, then either calls
 * InitFileManager to inspect the resulting paths or goes straight to a lookup, which has to work
 * without that call. State is held globally, so a test that changes the installation midway resets
 * first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/data_file_paths.h"
#include "base/file_manager.h"
#include "base/files_test_environment.h"
#include "platform/registry.h"
#include "support/fatal_trap.h"
#include "support/message_box_recorder.h"

namespace {

// Copies the list into strings so that one comparison checks order, duplicates and length
// together.
std::vector<std::string> SearchPaths() {
    std::vector<std::string> paths;
    for (int i = 0; i < GetSearchPathCount(); ++i)
        paths.emplace_back(GetSearchPath(i));
    return paths;
}

std::string ReadAll(FILE* file) {
    std::string text;
    char buffer[64];
    size_t got;
    // A zero count ends the loop for end of file and for a read error alike, so a failed read
    // shows up as shorter text.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

class FileManagerTest : public ::testing::Test {
protected:
    // Declared before the install folder, so the registry and data folder are already redirected
    // when that folder is made, and are restored after it is destroyed.
    CFilesTestEnvironment env;
    CTempFolder install;
};

TEST_F(FileManagerTest, InstallFolderFromCommandLineComesFirstTwice) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"--headless", "-r", install.Path().string()},
          std::vector<std::string>{"-r" + install.Path().string() + "/"}}) {
        // Clears the first pass's paths, so the joined "-rDIR/" form has to produce the same four
        // entries by itself. The trailing slash must not be doubled in them.
        CFilesTestEnvironment::Reset();
        SetProgramArguments(arguments);
        InitFileManager();
        EXPECT_EQ(GetInstallDir(), install.Dir());
        EXPECT_EQ(SearchPaths(), (std::vector<std::string>{install.Dir(), install.Dir(),
                                                           install.Dir() + "tutorial/", "tutorial/"}));
    }
}

TEST_F(FileManagerTest, InstallFolderFromRegistryWithAndWithoutCdPath) {
    // The value names a file, and the installation is the folder holding it: DIR/client.exe gives
    // DIR/. The test never creates client.exe.
    ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "ExePath", install.Dir() + "client.exe"));
    // An argument that merely contains "-r" is not the switch.
    SetProgramArguments(std::vector<std::string>{"/opt/my-release/x"});
    InitFileManager();
    EXPECT_EQ(GetInstallDir(), install.Dir());
    EXPECT_EQ(GetCdPath(), "");
    // Unlike with -r, the install folder is listed once. The last entry is the CD path followed by
    // "tutorial/", which leaves a bare "tutorial/" while the CD path is empty.
    EXPECT_EQ(SearchPaths(),
              (std::vector<std::string>{install.Dir(), install.Dir() + "tutorial/", "tutorial/"}));

    CFilesTestEnvironment::Reset();
    // ExePath survives the reset because it lives in the registry store, so just the CD path is
    // new. "/media/cd" gains "client/" and then adds two entries, one after the install folder and
    // one at the end.
    ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "InstCDPath", "/media/cd"));
    InitFileManager();
    EXPECT_EQ(GetCdPath(), "/media/cd/client/");
    EXPECT_EQ(SearchPaths(),
              (std::vector<std::string>{install.Dir(), "/media/cd/client/", install.Dir() + "tutorial/",
                                        "/media/cd/client/tutorial/"}));
}

// A key that does not open and a key without "ExePath" have texts of their own (the second
// with a full stop); both then say how an installation is given.
TEST_F(FileManagerTest, MissingInstallationEndsTheProgramWithTheTextOfWhatIsMissing) {
    const std::string design =
        "Quellmoor does not appear to be installed correctly on your system. "
        "Please re-install QM by running the setup.exe program located on your QM CD-ROM";
    const std::string how = "To give the installation, start with -r DIR, or set \"ExePath\" (a file in the "
                            "installation's folder) under [SOFTWARE\\Dunmarrowsoft\\Quellmoor\\1.0] in " +
                            platform::RegistryFilePath() + ".\n";
    // One way of lacking an installation. The expected message is the design text, then designEnd,
    // then the hint. ExePath under the maker's key does not count and gives the same ending as an
    // absent store.
    struct Case {
        const char* what;
        const char* otherKey; // a value written first under this key, when given
        const char* otherName;
        const char* designEnd;
    } cases[] = {
        {"no store at all", nullptr, nullptr, "\n"},
        {"only the maker's key", platform::kMakerRegistryKey, "ExePath", "\n"},
        {"the client's key without ExePath", platform::kClientRegistryKey, "InstCDPath", ".\n"},
    };
    for (const Case& c : cases) {
        // Removes the previous case's values, which would otherwise still be in the store.
        std::filesystem::remove(platform::RegistryFilePath());
        if (c.otherKey) {
            ASSERT_TRUE(platform::RegistrySet(c.otherKey, c.otherName, "/somewhere/client.exe"));
        }
        CFilesTestEnvironment::Reset();
        CFatalTrap trap;
        EXPECT_FATAL_EXIT(InitFileManager()) << c.what;
        EXPECT_EQ(trap.LastFatalText(), design + c.designEnd + how) << c.what;
    }
}

TEST_F(FileManagerTest, SearchPathLimits) {
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    InitFileManager();
    CFatalTrap trap;
    // 511 characters is the longest path accepted; 512 ends the program.
    EXPECT_FATAL_EXIT(AddSearchPath(std::string(512, 'a')));
    AddSearchPath(std::string(511, 'a'));
    // Repeated paths are kept and counted, otherwise this loop would not finish. The refused
    // addition afterwards leaves the count at the maximum.
    while (GetSearchPathCount() < kMaxSearchPaths)
        AddSearchPath("/extra/");
    EXPECT_FATAL_EXIT(AddSearchPath("/one/too/many/"));
    EXPECT_EQ(GetSearchPathCount(), kMaxSearchPaths);
}

TEST_F(FileManagerTest, NamesInWindowsFormAndAnyCaseAreFound) {
    install.Write("Language/LangCode.IFF", "codes");
    install.Write("tutorial/Intro.TXT", "tutorial copy");
    // Both this file and tutorial/Intro.TXT match "INTRO.txt" when case is ignored; the install
    // folder's copy wins because it comes earlier in the search list.
    install.Write("intro.txt", "install copy");
    CFilesTestEnvironment::UseInstallation(install.Path().string());

    struct Case {
        const char* name;
        const char* content;
    } cases[] = {{"language\\langcode.iff", "codes"},
                 {"LANGUAGE/LANGCODE.IFF", "codes"},
                 {"INTRO.txt", "install copy"}};
    for (const Case& c : cases) {
        FILE* file = OpenFileOnSearchPaths(c.name, "rb");
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(ReadAll(file), c.content) << c.name;
        CloseOpenFile(file);
    }
    // An exact match wins over one that differs in case.
    install.Write("INTRO.TXT", "upper copy");
    // Starts over so that what the earlier lookups left behind cannot answer for the newly written
    // file.
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    FILE* exact = OpenFileOnSearchPaths("INTRO.TXT", "rb");
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(ReadAll(exact), "upper copy");
    CloseOpenFile(exact);

    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(GetDataFilePath("language\\langcode.iff"), install.Dir() + "Language/LangCode.IFF");
    EXPECT_NE(FindExistingPath(GetSearchPath(0), "Language\\LANGCODE.iff"), nullptr);
    EXPECT_EQ(FindExistingPath(GetSearchPath(0), "nothing.mul"), nullptr);
}

TEST_F(FileManagerTest, SearchOrderAndMissingNames) {
    install.Write("tutorial/only_here.txt", "tutorial");
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    CMessageBoxRecorder boxes;
    // The install folder has no such file, so the search goes on to its tutorial folder.
    FILE* file = OpenFileOnSearchPaths("only_here.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "tutorial");
    CloseOpenFile(file);
    EXPECT_EQ(OpenFileOnSearchPaths("nowhere.txt", "rb"), nullptr);
    // A missing name is reported by the null result alone, with no message box.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FileManagerTest, EveryCallerGetsItsOwnStream) {
    install.Write("shared.txt", "0123456789");
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    FILE* first = OpenFileOnSearchPaths("shared.txt", "rb");
    FILE* second = OpenFileOnSearchPaths("SHARED.TXT", "rb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(GetOpenFileSize(second), 10);
    // The first caller's stream is still open and keeps its own position.
    char c = 0;
    // Seeking to 3 and reading one byte gives '3' and leaves the position at 4. Closing the second
    // stream must not disturb that, so the next read gives '4'.
    EXPECT_EQ(SeekOpenFile(first, 3, SEEK_SET), 0);
    EXPECT_EQ(ReadOpenFile(&c, 1, 1, first), 1u);
    EXPECT_EQ(c, '3');
    CloseOpenFile(second);
    EXPECT_EQ(ReadOpenFile(&c, 1, 1, first), 1u);
    EXPECT_EQ(c, '4');
    CloseOpenFile(first);
    // Closing null is allowed and does nothing the caller must handle.
    CloseOpenFile(nullptr);
}

TEST_F(FileManagerTest, ManyOpensHaveNoFixedLimit) {
    install.Write("a.txt", "a");
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    for (int i = 0; i < 1200; ++i) {
        // Odd rounds open and close the same file 600 times; even rounds ask for 600 different
        // missing names.
        FILE* file = OpenFileOnSearchPaths(i % 2 ? "a.txt" : "missing_" + std::to_string(i), "rb");
        if (i % 2) {
            ASSERT_NE(file, nullptr);
            CloseOpenFile(file);
        }
    }
    // Passes by returning: 1100 distinct names are recorded with no stream, and none may end the
    // program.
    for (int i = 0; i < 1100; ++i)
        RecordOpenFile("name" + std::to_string(i), "/nowhere/name" + std::to_string(i), nullptr);
}

TEST_F(FileManagerTest, FileGoneSinceItWasFoundIsNotFatal) {
    std::filesystem::path path = install.Write("gone.txt", "x");
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    FILE* file = OpenFileOnSearchPaths("gone.txt", "rb");
    ASSERT_NE(file, nullptr);
    CloseOpenFile(file);
    std::filesystem::remove(path);
    CFatalTrap trap;
    // The name was resolved before the file was removed, so this checks that an outdated result
    // gives null.
    EXPECT_EQ(OpenFileOnSearchPaths("gone.txt", "rb"), nullptr);
    // No reset happens here, so the failed open must not be remembered against the name.
    install.Write("tutorial/gone.txt", "y");
    file = OpenFileOnSearchPaths("gone.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "y");
    CloseOpenFile(file);
}

TEST_F(FileManagerTest, StreamsItNeverOpenedEndTheProgram) {
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    // A valid stream, so the fatal exit comes from its not having been opened by the file manager.
    // It is closed with fclose for the same reason.
    FILE* foreign = std::tmpfile();
    ASSERT_NE(foreign, nullptr);
    CFatalTrap trap;
    EXPECT_FATAL_EXIT(GetOpenFileSize(foreign));
    EXPECT_FATAL_EXIT(SeekOpenFile(foreign, 0, SEEK_SET));
    std::fclose(foreign);
}

TEST_F(FileManagerTest, ReadWholeFileRespectsTheCapacity) {
    install.Write("ten.bin", "0123456789");
    install.Write("empty.bin", "");
    CFilesTestEnvironment::UseInstallation(install.Path().string());

    // A span fixes the capacity: 4 of the 10 bytes are read and 4 is returned. The vector form
    // below grows an empty vector to the file's size.
    std::vector<uint8_t> small(4, 0xEE);
    EXPECT_EQ(ReadWholeFile("ten.bin", std::span<uint8_t>(small)), 4u);
    EXPECT_EQ(std::string(small.begin(), small.end()), "0123");

    std::vector<uint8_t> whole;
    EXPECT_EQ(ReadWholeFile("ten.bin", whole), 10u);
    EXPECT_EQ(std::string(whole.begin(), whole.end()), "0123456789");

    std::vector<uint8_t> none;
    EXPECT_EQ(ReadWholeFile("empty.bin", none), 0u);
    EXPECT_TRUE(none.empty());
    // Zero is returned for a missing file as for an empty one, so the count cannot tell them
    // apart.
    EXPECT_EQ(ReadWholeFile("missing.bin", none), 0u);
}

TEST_F(FileManagerTest, OpenFileByPathCreatesAndReopens) {
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    std::string path = install.Dir() + "Desktop/log.txt";
    // Mode "a+" creates a file but not its folder.
    std::filesystem::create_directories(install.Path() / "Desktop");
    FILE* file = OpenFileByPath(path, "a+");
    ASSERT_NE(file, nullptr);
    WriteOpenFile("abc", 1, 3, file);
    // Closing flushes the three bytes, so the reopened stream can see them.
    CloseOpenFile(file);
    file = OpenFileByPath(install.Dir() + "desktop\\LOG.TXT", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "abc");
    CloseOpenFile(file);
}

} // namespace
