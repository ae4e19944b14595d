// The command lines around the client: scripts/run and the installation writer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "tools/make_install/install_writer.h"

namespace {

const std::string kRunScript = std::string(QM_SOURCE_DIR) + "/scripts/run";
const std::string kWriter = std::string(QM_BUILD_DIR) + "/tools/make_install/qm_make_install";

class RunScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("qm-run-");
        ASSERT_FALSE(dir.empty());
        mkdir((dir + "/run").c_str(), 0700);
        // This build's client, without installing or building anything.
        env = {"QM_RUN_BUILD=" + std::string(QM_BUILD_DIR), "XDG_RUNTIME_DIR=" + dir + "/run",
               "XDG_CONFIG_HOME=" + dir + "/config", "XDG_DATA_HOME=" + dir + "/data",
               "QM_STARTUP_TRACE=" + dir + "/trace"};
    }
    void TearDown() override {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    // Runs scripts/run until the client's main loop runs, then ends the client.
    void RunUntilTheMainLoop(const std::vector<std::string>& args) {
        // An earlier run's trace would say the main loop runs already.
        std::error_code ignored;
        std::filesystem::remove(dir + "/trace", ignored);
        std::vector<std::string> scriptArgs{kRunScript};
        scriptArgs.insert(scriptArgs.end(), args.begin(), args.end());
        CChildProcess run = StartChild("/bin/bash", scriptArgs, env, dir);
        ASSERT_TRUE(WaitForFileText(dir + "/trace", "RunMainLoop", 60000))
            << ReadFileText(run.stdoutPath) << ReadFileText(run.stderrPath);
        SignalChild(run, SIGTERM); // the script became the client
        EXPECT_EQ(WaitChild(run, 20000), 0) << ReadFileText(run.stderrPath);
    }
    std::string dir;
    std::vector<std::string> env;
};

} // namespace

// "--headless" alone used to replace the synthetic installation's -r, and the client
// stopped: not installed.
TEST_F(RunScriptTest, HeadlessAloneStillStartsOnTheSyntheticInstallation) {
    RunUntilTheMainLoop({"--headless"});
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/quellmoor/synthetic/synthetic.version"));
}

TEST_F(RunScriptTest, AnInstallationGivenWithRIsTheOneUsed) {
    ASSERT_TRUE(WriteSyntheticInstallation(dir + "/mine"));
    RunUntilTheMainLoop({"--headless", "-r", dir + "/mine"});
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/quellmoor/synthetic"));
}

// A new user's first start plays the intro after the two logos, and only that start: the
// installation's settings said so, and scripts/run's own lines (the GM service's) once hid them
// behind an empty settings file. The tips stay on and the GM service is named.
TEST_F(RunScriptTest, OnlyTheFirstStartOfANewUserPlaysTheIntro) {
    const std::string settings = dir + "/config/quellmoor/qm.cfg";
    // The videos of the first start, then of the second.
    for (const std::string videos :
         {"videos zvlogo.bik dmwlogo.bik intro.bik", "videos zvlogo.bik dmwlogo.bik"}) {
        RunUntilTheMainLoop({"--headless"});
        const std::string trace = ReadFileText(dir + "/trace");
        EXPECT_NE(trace.find(videos + "\n"), std::string::npos) << trace;
        const std::string text = ReadFileText(settings);
        EXPECT_NE(text.find("ClientFirstLaunch=no"), std::string::npos) << text;
        EXPECT_EQ(text.find("ClientFirstLaunch=yes"), std::string::npos) << text;
        EXPECT_NE(text.find("ShowTips=yes"), std::string::npos) << text;
        EXPECT_NE(text.find("GMServiceAddress=127.0.0.1,"), std::string::npos) << text;
    }
}

// A second copy started while one runs is refused before anything is written: the running
// copy's settings keep their GM service address, and no test server is started for it.
TEST_F(RunScriptTest, ARefusedSecondCopyChangesNoSettings) {
    const std::string settings = dir + "/config/quellmoor/qm.cfg";
    std::filesystem::create_directories(dir + "/config/quellmoor");
    const std::string before = "GMServiceAddress=127.0.0.1,4242\nMessengerAccount=1\n";
    {
        std::FILE* file = std::fopen(settings.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(before.c_str(), file);
        std::fclose(file);
    }
    // The running copy's guard, held as the client holds it.
    const std::string guard = dir + "/run/Quellmoor.lock";
    const int fd = open(guard.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    CChildProcess run = StartChild("/bin/bash", {kRunScript, "--headless"}, env, dir);
    EXPECT_EQ(WaitChild(run, 60000), 0) << ReadFileText(run.stderrPath);
    close(fd);
    const std::string err = ReadFileText(run.stderrPath);
    EXPECT_NE(err.find("Another copy of QM is already running!"), std::string::npos) << err;
    EXPECT_EQ(ReadFileText(settings), before);
    EXPECT_EQ(ReadFileText(run.stdoutPath).find("Test server on"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/quellmoor/synthetic/synthetic.version"));
}

TEST(MakeInstallCommandLine, HelpPrintsTheUsageAndAnUnknownOptionWritesNothing) {
    const std::string dir = MakeTempDir("qm-writer-");
    ASSERT_FALSE(dir.empty());
    struct Case {
        const char* argument;
        int code;
        bool usageOnStdout;
    } cases[] = {{"--help", 0, true}, {"-h", 0, true}, {"--bogus", 2, false}, {"-", 2, false}};
    // The writer runs in this test's working folder.
    const std::filesystem::path here = std::filesystem::current_path();
    for (const Case& c : cases) {
        std::error_code ignored;
        std::filesystem::remove_all(here / c.argument, ignored); // left by an older writer
        CChildProcess writer = StartChild(kWriter, {c.argument}, {}, dir);
        EXPECT_EQ(WaitChild(writer, 20000), c.code) << c.argument;
        const std::string out = ReadFileText(writer.stdoutPath), err = ReadFileText(writer.stderrPath);
        EXPECT_NE((c.usageOnStdout ? out : err).find("usage: qm_make_install OUTDIR"), std::string::npos)
            << c.argument << out << err;
        EXPECT_FALSE(std::filesystem::exists(here / c.argument)) << "no folder named " << c.argument;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
