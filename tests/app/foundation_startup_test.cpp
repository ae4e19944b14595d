// The client as a process: start-up order, single copy, guards, SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/files.h"
#include "tools/make_install/install_writer.h"
#include "world/mob_types.h"

namespace {

// getline drops each newline and gives no empty last entry for a text that ends in one, so a trace
// can be compared directly with a list of steps.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Runs the real client as a child process and judges it by its exit code, its output files and the
// start-up trace it writes. Every test has a temporary folder of its own with the runtime, config
// and data folders and a synthetic installation, so locks and settings never carry over from one
// test to the next. Within one test they do: clients started there share them, which is how a
// second copy finds the first.
class ClientProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("qm-startup-");
        ASSERT_FALSE(dir.empty());
        env = {"XDG_RUNTIME_DIR=" + dir + "/run", "XDG_CONFIG_HOME=" + dir + "/config",
               "XDG_DATA_HOME=" + dir + "/data", "QM_PLATFORM=headless"};
        // The XDG base directory specification wants the runtime folder open to its owner only,
        // hence 0700. The client's single-copy lock lives in it, so a copy already running on the
        // developer's desktop does not get in the way.
        mkdir((dir + "/run").c_str(), 0700);
        ASSERT_TRUE(WriteSyntheticInstallation(dir + "/install"));
    }
    void TearDown() override {
        std::error_code ignored;
        // TearDown runs even after a failed assertion in SetUp, when the name may still be empty.
        // With the error_code a failed removal does not throw.
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    CChildProcess Start(const std::string& traceName) {
        return StartWith(traceName, {"--headless", "-r", dir + "/install"});
    }
    // Takes the whole argument list, so a test that leaves out -r starts without an installation.
    // The trace name should differ for each client whose trace is read: a file left by an earlier
    // one would already hold the line being waited for.
    CChildProcess StartWith(const std::string& traceName, const std::vector<std::string>& args,
                            const std::vector<std::string>& extraEnv = {}) {
        // A copy, so that extraEnv reaches this one child and the next start begins from the
        // fixture's entries again.
        std::vector<std::string> childEnv = env;
        childEnv.push_back("QM_STARTUP_TRACE=" + dir + "/" + traceName);
        childEnv.insert(childEnv.end(), extraEnv.begin(), extraEnv.end());
        return StartChild(QuellmoorBinary(), args, childEnv, dir);
    }
    std::string dir;
    std::vector<std::string> env;
};

// The trace has to match this list line for line, so a step added, dropped or moved in the
// client's start-up needs the same change here. It holds only for the first start with a given
// config folder: the videos line names intro.bik, which a later start no longer plays once
// StoreFirstLaunchDone() has run.
const std::vector<std::string> kStartupOrder = {"RunPatchHandOver",
                                                "InitErrorReporting()",
                                                "SingleCopyTest()",
                                                "InitMemory()",
                                                "CreateObjectRegistry()",
                                                "InitDebugScreen()",
                                                "SetDebugScreenMode(2)",
                                                "InitFileManager()",
                                                "CheckInstallFolder()",
                                                "BuildSpellTable()",
                                                "InitMouseState()",
                                                "LoadGamePalette()",
                                                "ClearCellGrid()",
                                                "ResetRoofState()",
                                                "InitJournal()",
                                                "InitViewCentre()",
                                                "CreateIGRListMutex()",
                                                "LoadHues()",
                                                "LoadFonts()",
                                                "BuildCacheFilePath()",
                                                "OpenDataFiles()",
                                                "InitTiledata()",
                                                "LoadBodyConversions()",
                                                "g_AliasTables.LoadAll()",
                                                "CrtSrandFromClock()",
                                                "InitGumpSystem()",
                                                "ComInitialize",
                                                "InitClientState()",
                                                "InitSoundSettings()",
                                                "InitPathfinder()",
                                                "ClearHighlightList()",
                                                "InitWeather()",
                                                "LoadAnimData()",
                                                "LoadLights()",
                                                "EnsureMobTypeTable()",
                                                "g_MobTypeTable->Load()",
                                                "InitHelp()",
                                                "CheckInstanceGuards()",
                                                "CheckColourDepth()",
                                                "ShowStartingCursor",
                                                "g_MultiPreview = new CMultiPreview",
                                                "g_DesignCatalogs.Load()",
                                                "LoadFilterLists()",
                                                "GuardWindowResize()",
                                                "g_CursorSet = new CCursorSet",
                                                "CreatePlayerObject()",
                                                "LoadSkillNames()",
                                                "CreateMainWindow(nullptr, 0, nullptr, 1)",
                                                "HideSystemCursor()",
                                                "EnableCursorDrawing(1)",
                                                "InitDirectSound()",
                                                "InitMusic()",
                                                "StartSockets",
                                                "InitLanguages()",
                                                "InitTranslationForLanguage()",
                                                "CollectSystemInfo()",
                                                "StartLogoVideos()",
                                                "videos zvlogo.bik dmwlogo.bik intro.bik",
                                                "StoreFirstLaunchDone()",
                                                "CreateGMSSock()",
                                                "LoadAccelerators",
                                                "RestoreCursor",
                                                "CreateStartupGumps()",
                                                "g_SpeechEntry = new CSpeechEntry",
                                                "CreateGameConnection()",
                                                "SetMenuChecks",
                                                "ReadBaseTime",
                                                "RunMainLoop"};

// The first part is written by the ordinary shutdown, the "exit" lines by handlers that run in the
// reverse of the order they were registered. Registering one earlier during start-up therefore
// moves its line further down here. The cursor timer is stopped in both parts, so it appears
// twice.
const std::vector<std::string> kShutdownOrder = {
    "StopTranslationClient()", "ShutdownLanguages()", "KillCursorTimer()", "CloseAllConnections()",
    "CloseVideo()", "CloseJournalLog()", "ShutdownDone",
    // then the exit handlers, newest first
    "exit MarkAppExiting", "exit KillCursorTimer", "exit FreeLights", "exit FreeAnimData",
    "exit ShutdownWeather", "exit ShutdownPathfinder", "exit ShutdownMusic", "exit ShutdownSound",
    "exit ShutdownClientState", "exit CoUninitialize", "exit AppExitHandler", "exit ShutdownGumpSystem",
    "exit DestroyAliasTables", "exit FreeTiledata", "exit CloseDataFiles", "exit FreeFonts",
    "exit FreeJournal", "exit FreeGamePalette", "exit ShutdownMouseState", "exit ShutdownFileManager",
    "exit DestroyObjectRegistry", "exit ShutdownMemory", "exit CloseErrorLog"};

TEST_F(ClientProcessTest, StartsInOrderRefusesASecondCopyAndEndsCleanlyOnSigterm) {
    CChildProcess first = Start("trace1");
    ASSERT_GT(first.pid, 0);
    // The second copy may start only once the first is in its main loop; started together, either
    // of them could be the one refused.
    ASSERT_TRUE(WaitForFileText(dir + "/trace1", "RunMainLoop", 20000)) << ReadFileText(first.stderrPath);

    CChildProcess second = Start("trace2");
    // Being refused as a second copy counts as a normal end with code 0, unlike the instance
    // guards and a missing installation, which end with 1.
    EXPECT_EQ(WaitChild(second, 20000), 0);
    EXPECT_NE(ReadFileText(second.stderrPath).find("Another copy of QM is already running!"),
              std::string::npos)
        << ReadFileText(second.stderrPath);
    EXPECT_EQ(kill(first.pid, 0), 0) << "the first copy keeps running";

    SignalChild(first, SIGTERM);
    EXPECT_EQ(WaitChild(first, 20000), 0) << ReadFileText(first.stderrPath);

    // Read only after the first copy has been waited for, because the exit handlers add their
    // lines up to the very end of the process. The two lists joined are the complete trace, so an
    // extra line anywhere fails too.
    std::vector<std::string> expected = kStartupOrder;
    expected.insert(expected.end(), kShutdownOrder.begin(), kShutdownOrder.end());
    EXPECT_EQ(Lines(ReadFileText(dir + "/trace1")), expected);
}

TEST_F(ClientProcessTest, InstanceGuardsRefuseWithTheirMessagesAndCodeOne) {
    struct Case {
        const char* heldName;
        const char* message;
    } cases[] = {
        {"QmClientApp", "Another instance of QM is already running."},
        {"QmPatchApp", "An instance of QM Patch is already running."},
    };
    // The entries in env reach only the children. The guard below is taken by the test process
    // itself, so its own environment must name the same runtime folder, or the client would look
    // for the guard elsewhere and start normally.
    setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    for (const auto& c : cases) {
        platform::CNamedGuard held;
        // Holding the guard here stands in for a running program, so no second client or patcher
        // has to be started.
        ASSERT_EQ(held.Acquire(c.heldName), platform::CNamedGuard::Result::Acquired);
        CChildProcess child = Start(std::string("trace-") + c.heldName);
        EXPECT_EQ(WaitChild(child, 20000), 1) << c.heldName;
        EXPECT_NE(ReadFileText(child.stderrPath).find(c.message), std::string::npos)
            << ReadFileText(child.stderrPath);
    }
}

// A closed terminal ends the client through the same shutdown as SIGTERM, and a word the
// client does not know is reported but does not stop it.
TEST_F(ClientProcessTest, SighupAndSigintEndThroughTheNormalShutdown) {
    for (int signal : {SIGHUP, SIGINT}) {
        // The signal's name gives each pass its own trace, such as "trace-Hangup" with glibc. With
        // a shared file the second pass would find the first one's "RunMainLoop" and send its
        // signal too early.
        const std::string trace = std::string("trace-") + strsignal(signal);
        // The unknown word stands before -r, so reaching the main loop also shows that the
        // arguments after it are still read.
        CChildProcess client = StartWith(trace, {"--headless", "--bogus", "-r", dir + "/install"});
        ASSERT_TRUE(WaitForFileText(dir + "/" + trace, "RunMainLoop", 20000))
            << ReadFileText(client.stderrPath);
        SignalChild(client, signal);
        EXPECT_EQ(WaitChild(client, 20000), 0) << strsignal(signal) << ReadFileText(client.stderrPath);
        const std::vector<std::string> lines = Lines(ReadFileText(dir + "/" + trace));
        ASSERT_FALSE(lines.empty());
        // Checks the end of the trace rather than all of it: the second pass uses the same config
        // folder, is no longer a first start, and would not match kStartupOrder.
        EXPECT_EQ(lines.back(), "exit CloseErrorLog") << strsignal(signal);
        // "ShutdownDone" closes the ordinary shutdown, ahead of the exit handlers. Together with
        // the last line it shows that both parts ran, not just the handlers.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "ShutdownDone"), lines.end()) << strsignal(signal);
        EXPECT_NE(ReadFileText(client.stderrPath).find("quellmoor: unknown argument \"--bogus\" ignored"),
                  std::string::npos)
            << ReadFileText(client.stderrPath);
    }
}

// The second copy's box is up and nobody answers it: a signal still ends that copy at once,
// and the first copy runs on.
TEST_F(ClientProcessTest, ASignalEndsTheSecondCopyWhileItsBoxIsUp) {
    CChildProcess first = Start("trace-first");
    ASSERT_TRUE(WaitForFileText(dir + "/trace-first", "RunMainLoop", 20000))
        << ReadFileText(first.stderrPath);
    for (int signal : {SIGTERM, SIGHUP}) {
        // "hold" keeps the headless message box open. Without it the box is answered by itself and
        // the refused copy ends unaided, as in the first test.
        CChildProcess second = StartWith(std::string("trace-second-") + strsignal(signal),
                                         {"--headless", "-r", dir + "/install"}, {"QM_HEADLESS_BOXES=hold"});
        // A refused copy never reaches "RunMainLoop", so its error output is the thing to wait
        // for.
        ASSERT_TRUE(WaitForFileText(second.stderrPath, "Another copy of QM is already running!", 20000))
            << ReadFileText(second.stderrPath);
        // The text can appear a moment before the copy settles into waiting on its box; the pause
        // lets the signal arrive during that wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(kill(second.pid, 0), 0) << "the box holds the second copy";
        SignalChild(second, signal);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WaitChild(second, 20000), 0) << strsignal(signal) << ReadFileText(second.stderrPath);
        // The 20 seconds given to WaitChild only bound the test; this tighter limit is what checks
        // that the signal ended the copy promptly. The steady clock is unaffected by changes to
        // the system time.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << strsignal(signal);
    }
    EXPECT_EQ(kill(first.pid, 0), 0) << "the first copy keeps running";
    SignalChild(first, SIGTERM);
    EXPECT_EQ(WaitChild(first, 20000), 0) << ReadFileText(first.stderrPath);
}

TEST_F(ClientProcessTest, HelpListsTheArgumentsAndStartsNothing) {
    for (const char* help : {"--help", "-h"}) {
        // A trace path is set here as for any other start, so the missing file checked below means
        // that no step was recorded. No -r is given either: help is answered with code 0 where a
        // plain start would end with 1.
        CChildProcess client = StartWith(std::string("trace-help") + help, {help});
        EXPECT_EQ(WaitChild(client, 20000), 0) << help;
        const std::string usage = ReadFileText(client.stdoutPath);
        EXPECT_NE(usage.find("-r DIR"), std::string::npos) << usage;
        EXPECT_NE(usage.find("--headless"), std::string::npos) << usage;
        EXPECT_EQ(ReadFileText(client.stderrPath), "") << help;
        EXPECT_FALSE(std::filesystem::exists(dir + "/trace-help" + help)) << "no start-up step ran";
    }
}

// Without -r and without a registry store: the design's text, then how to give one; the
// caption is not doubled on the line the box becomes.
TEST_F(ClientProcessTest, WithoutAnInstallationItSaysHowToGiveOne) {
    // The synthetic installation exists in the test's folder, but nothing names it: there is no
    // -r, and the new config folder has no registry file.
    CChildProcess client = StartWith("trace-none", {"--headless"});
    EXPECT_EQ(WaitChild(client, 20000), 1);
    const std::string err = ReadFileText(client.stderrPath);
    // rfind with position 0 can match only at the very start, so this means "begins with" and lets
    // further output follow. The registry path in the text comes from the XDG_CONFIG_HOME given to
    // the child.
    EXPECT_EQ(
        err.rfind("fatal: Quellmoor does not appear to be installed correctly on your system. Please "
                  "re-install QM by running the setup.exe program located on your QM CD-ROM\nTo give the "
                  "installation, start with -r DIR, or set \"ExePath\" (a file in the installation's "
                  "folder) under [SOFTWARE\\Dunmarrowsoft\\Quellmoor\\1.0] in " +
                      dir + "/config/quellmoor/registry.\n",
                  0),
        0u)
        << err;
    EXPECT_EQ(err.find("fatal: :"), std::string::npos) << err;
}

// -r naming a folder that is not there, or one without an installation in it: said in words,
// not as the first data file that cannot be opened, in a box titled for a person (not "fatal:").
TEST_F(ClientProcessTest, ADashRFolderThatIsMissingOrEmptyIsSaidToBeSo) {
    // Only "empty" is made; "nonexistent" must stay absent for the first case.
    std::filesystem::create_directories(dir + "/empty");
    // The folders are passed without a trailing '/', but the messages show one: "-r X/empty" is
    // reported as "X/empty/". The expected texts have to include it.
    struct {
        std::string folder, text;
    } cases[] = {
        {dir + "/nonexistent",
         "Quellmoor cannot start: The folder \"" + dir + "/nonexistent/\" given with -r does not exist."},
        {dir + "/empty", "Quellmoor cannot start: The folder \"" + dir +
                             "/empty/\" given with -r holds no Quellmoor installation"},
    };
    for (const auto& c : cases) {
        CChildProcess client = StartWith("trace-folder", {"--headless", "-r", c.folder});
        EXPECT_EQ(WaitChild(client, 20000), 1) << c.folder;
        const std::string err = ReadFileText(client.stderrPath);
        // The sentence must open the error output, which also rules out a "fatal:" in front of it.
        EXPECT_EQ(err.rfind(c.text, 0), 0u) << err;
        // CheckInstallFolder() comes before LoadFonts() in kStartupOrder, so a bad folder has to
        // be reported before the fonts file is ever tried.
        EXPECT_EQ(err.find("fonts.mul'"), std::string::npos) << err;
    }
}

} // namespace
