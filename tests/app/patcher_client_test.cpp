// The client binary finishing a patch: the script runs, the starter is started
// again in its own folder, and the client ends before anything else starts.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "platform/registry.h"
#include "temp_folder.h"
#include "tools/make_install/install_writer.h"

namespace {

// Runs the real client binary on a temporary installation that holds a patpat.def and judges it
// from outside, by its exit code and the files left behind. The child gets its folders through -r
// and the environment, and every wait on it has a time limit. With a starter in the registry the
// child has to end by itself; with none it has to go on to its main loop, so the second test ends
// it with a signal.
TEST(PatchHandOverClient, CarriesOutTheScriptAndStartsTheStarter) {
    CTempFolder temp;
    const std::filesystem::path& dir = temp.Path();
    const std::filesystem::path install = dir / "install", starterDir = dir / "starter", run = dir / "run";
    for (const auto& folder : {install, starterDir, run})
        std::filesystem::create_directories(folder);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::filesystem::path starter = starterDir / "qmstart";
    // The script writes to a relative name, so the file appears in starterDir only if the starter
    // was given that folder as its working directory. The client itself is started in dir.
    std::ofstream(starter) << "#!/bin/sh\necho started > started\n";
    std::filesystem::permissions(starter, std::filesystem::perms::owner_all);
    std::ofstream(install / "a") << "old";
    std::ofstream(install / "a.new") << "new";
    // The leading 0 opens a header, which belongs to the entry after it. The script changes only
    // the number of map0, and the last check compares the whole file, so the header has to survive
    // the rewrite.
    std::ofstream(install / "verinfo") << "0 h v 1 2 3 4 5\nmap0 1\n";
    std::ofstream(install / "patpat.def") << "moveandreplacefile a a.new\r\nchangepatchnumber map0 5\r\n";

    // Writes the store from the test process to the place the child has to derive from
    // XDG_CONFIG_HOME below. It must be complete before the child starts.
    platform::SetRegistryFilePath((dir / "config" / "quellmoor" / "registry").string());
    ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "StartExePath", starter.string()));
    platform::SetRegistryFilePath("");

    CChildProcess client = StartChild(QuellmoorBinary(), {"-r", install.string(), "--headless"},
                                      {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                                       "XDG_RUNTIME_DIR=" + run.string(), "QM_PLATFORM=headless"},
                                      dir.string());
    ASSERT_GT(client.pid, 0);
    EXPECT_EQ(WaitChild(client, 20000), 0) << ReadFileText(client.stderrPath);
    // The starter is a process of its own and may write its file after the client has ended, hence
    // a wait and not a single read.
    EXPECT_TRUE(WaitForFileText((starterDir / "started").string(), "started", 10000));
    EXPECT_EQ(ReadFileText((install / "a").string()), "new");
    EXPECT_FALSE(std::filesystem::exists(install / "a.new"));
    EXPECT_FALSE(std::filesystem::exists(install / "patpat.def"));
    EXPECT_EQ(ReadFileText((install / "verinfo").string()), "0 h v 1 2 3 4 5\nmap0 5\n");
}

TEST(PatchHandOverClient, WithNoStarterRecordedTheScriptRunsAndTheClientStarts) {
    CTempFolder temp;
    const std::filesystem::path& dir = temp.Path();
    const std::filesystem::path install = dir / "install", run = dir / "run";
    ASSERT_TRUE(WriteSyntheticInstallation(install.string()));
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::ofstream(install / "a") << "old";
    std::ofstream(install / "a.new") << "new";
    std::ofstream(install / "patpat.def") << "moveandreplacefile a a.new\r\n";

    // No registry store at all: no starter is recorded.
    const std::string trace = (dir / "trace").string();
    CChildProcess client = StartChild(
        QuellmoorBinary(), {"-r", install.string(), "--headless"},
        {"XDG_CONFIG_HOME=" + (dir / "config").string(), "XDG_DATA_HOME=" + (dir / "data").string(),
         "XDG_RUNTIME_DIR=" + run.string(), "QM_PLATFORM=headless", "QM_STARTUP_TRACE=" + trace},
        dir.string());
    ASSERT_GT(client.pid, 0);
    // The signal comes only after this wait, so the exit code below is that of a client that got
    // as far as its main loop. As a mere expectation it also lets the test go on and end the child
    // when the trace never shows up.
    EXPECT_TRUE(WaitForFileText(trace, "RunMainLoop", 20000)) << ReadFileText(client.stderrPath);
    SignalChild(client, SIGTERM);
    EXPECT_EQ(WaitChild(client, 20000), 0) << ReadFileText(client.stderrPath);
    EXPECT_EQ(ReadFileText((install / "a").string()), "new");
    EXPECT_FALSE(std::filesystem::exists(install / "a.new"));
    EXPECT_FALSE(std::filesystem::exists(install / "patpat.def"));
}

} // namespace
