// The system's process table: real child processes listed, ended and started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process.h"
#include "temp_folder.h"

namespace {

// Tries the platform's process calls on real children of the test: one is listed and ended, others
// are started with unusual arguments or fail to start. Children act at their own pace, so the
// tests poll through WaitUntil, which tries 500 times 10 ms apart, about five seconds, and then
// once more for the final answer.
bool WaitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(SystemProcesses, ListTerminateAndReap) {
    // Thirty seconds outlast the polling below, so a child found ended was ended by the call and
    // did not simply run out.
    int pid = platform::SpawnProcess({"/bin/sleep", "30"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(platform::IsProcessRunning(pid));
    bool listed = false;
    for (const platform::ProcessEntry& entry : platform::ListProcesses()) {
        if (entry.pid != pid) continue;
        listed = true;
        EXPECT_EQ(entry.uid, platform::CurrentUserId());
        EXPECT_EQ(std::filesystem::path(entry.executable).filename(), "sleep");
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(platform::TerminateProcessById(pid));
    // Ended (a zombie until reaped counts as ended).
    EXPECT_TRUE(WaitUntil([&] { return !platform::IsProcessRunning(pid); }));
    // To kill(), 0 and negative numbers mean process groups, so they must be refused before they
    // get there. Pid 1 does run, which is why the second check leaves it out.
    for (int bad : {0, 1, -5, 0x7FFFFFFF}) {
        EXPECT_FALSE(platform::TerminateProcessById(bad)) << bad;
        if (bad != 1) {
            EXPECT_FALSE(platform::IsProcessRunning(bad)) << bad;
        }
    }
}

TEST(SystemProcesses, SpawnTakesAnArgumentVectorAndAFolder) {
    CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    // Shell syntax in an argument is just text: one file of exactly this name appears.
    const std::string name = "a;b $(echo x) `y` |z";
    int pid = platform::SpawnProcessInFolder({"/usr/bin/touch", name}, folder.string());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder / name); }));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    EXPECT_EQ(platform::SpawnProcess({}), -1);
    // A missing program or folder has to show in the return value, not as a pid whose process ends
    // at once.
    EXPECT_EQ(platform::SpawnProcess({(folder / "no-such-program").string()}), -1);
    EXPECT_EQ(platform::SpawnProcessInFolder({"/usr/bin/touch", "x"}, (folder / "no-such-folder").string()),
              -1);
}

} // namespace
