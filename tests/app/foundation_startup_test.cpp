// The client as a process: start-up order, single copy, guards, SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/files.h"
#include "tools/make_install/install_writer.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class ClientProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("qm-startup-");
        ASSERT_FALSE(dir.empty());
        env = {"XDG_RUNTIME_DIR=" + dir + "/run", "XDG_CONFIG_HOME=" + dir + "/config",
               "XDG_DATA_HOME=" + dir + "/data", "QM_PLATFORM=headless"};
        mkdir((dir + "/run").c_str(), 0700);
        ASSERT_TRUE(WriteSyntheticInstallation(dir + "/install"));
    }
    void TearDown() override {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    CChildProcess Start(const std::string& traceName) {
        std::vector<std::string> childEnv = env;
        childEnv.push_back("QM_STARTUP_TRACE=" + dir + "/" + traceName);
        return StartChild(QuellmoorBinary(), {"--headless", "-r", dir + "/install"}, childEnv, dir);
    }
    std::string dir;
    std::vector<std::string> env;
};

const std::vector<std::string> kStartupOrder = {
    "RunPatchHandOver", "InitErrorReporting()", "SingleCopyTest()", "InitMemory()", "CreateObjectRegistry()",
    "InitDebugScreen()", "SetDebugScreenMode(2)", "InitFileManager()", "BuildSpellTable()", "InitMouseState()",
    "LoadGamePalette()", "ClearCellGrid()", "ResetRoofState()", "InitJournal()", "InitViewCentre()",
    "CreateIGRListMutex()", "LoadHues()", "LoadFonts()", "BuildCacheFilePath()", "OpenDataFiles()",
    "InitTiledata()", "LoadBodyConversions()", "g_AliasTables.LoadAll()", "InitGumpSystem()", "ComInitialize",
    "InitClientState()", "InitSoundSettings()", "InitPathfinder()", "ClearHighlightedObjects()", "InitWeather()",
    "LoadAnimData()", "LoadLights()", "EnsureMobTypeTable()", "g_MobTypeTable->Load()", "InitHelp()",
    "CheckInstanceGuards()", "CheckColourDepth()", "ShowStartingCursor", "g_MultiPreview = new CMultiPreview",
    "LoadFilterLists()", "GuardWindowResize()", "g_CursorSet = new CCursorSet", "CreatePlayerObject()",
    "LoadSkillNames()", "CreateMainWindow(nullptr, 0, nullptr, 1)", "HideSystemCursor", "EnableCursorDrawing(1)",
    "InitDirectSound()", "InitMusic()", "StartSockets", "InitLanguages()", "InitTranslationForLanguage()",
    "CollectSystemInfo()", "StartLogoVideos()", "StoreFirstLaunchDone()", "CreateGMSSock()", "LoadAccelerators",
    "RestoreCursor", "CreateStartupGumps()", "g_SpeechEntry = new CSpeechEntry", "CreateGameConnection()",
    "SetMenuChecks", "ReadBaseTime", "RunMainLoop"};

const std::vector<std::string> kShutdownOrder = {
    "ShutdownLanguages()", "KillCursorTimer()", "CloseAllConnections()", "CloseVideo()", "CloseJournalLog()",
    "ShutdownDone",
    // then the exit handlers, newest first
    "exit MarkAppExiting", "exit KillCursorTimer", "exit FreeLights", "exit FreeAnimData", "exit ShutdownWeather",
    "exit ShutdownPathfinder", "exit ShutdownMusic", "exit ShutdownSound", "exit ShutdownClientState",
    "exit CoUninitialize", "exit AppExitHandler", "exit ShutdownGumpSystem", "exit DestroyAliasTables",
    "exit FreeTiledata", "exit CloseDataFiles", "exit FreeFonts", "exit FreeJournal", "exit FreeGamePalette",
    "exit ShutdownMouseState", "exit ShutdownFileManager", "exit DestroyObjectRegistry", "exit ShutdownMemory",
    "exit CloseErrorLog"};

TEST_F(ClientProcessTest, StartsInOrderRefusesASecondCopyAndEndsCleanlyOnSigterm) {
    CChildProcess first = Start("trace1");
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(WaitForFileText(dir + "/trace1", "RunMainLoop", 20000)) << ReadFileText(first.stderrPath);

    CChildProcess second = Start("trace2");
    EXPECT_EQ(WaitChild(second, 20000), 0);
    EXPECT_NE(ReadFileText(second.stderrPath).find("Another copy of QM is already running!"), std::string::npos)
        << ReadFileText(second.stderrPath);
    EXPECT_EQ(kill(first.pid, 0), 0) << "the first copy keeps running";

    SignalChild(first, SIGTERM);
    EXPECT_EQ(WaitChild(first, 20000), 0) << ReadFileText(first.stderrPath);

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
    setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    for (const auto& c : cases) {
        platform::CNamedGuard held;
        ASSERT_EQ(held.Acquire(c.heldName), platform::CNamedGuard::Result::Acquired);
        CChildProcess child = Start(std::string("trace-") + c.heldName);
        EXPECT_EQ(WaitChild(child, 20000), 1) << c.heldName;
        EXPECT_NE(ReadFileText(child.stderrPath).find(c.message), std::string::npos)
            << ReadFileText(child.stderrPath);
    }
}

} // namespace
