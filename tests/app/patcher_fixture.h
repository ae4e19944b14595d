// A temporary installation, a fake process table with a fake clock, and the
// registry and the fatal report pointed at the test, for the patch hand-over suites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/process_table.h"
#include "base/command_line.h"
#include "base/reports.h"
#include "base/tick.h"
#include "child_process.h"
#include "fake_clock.h"
#include "fatal_trap.h"
#include "platform/exit.h"
#include "platform/registry.h"
#include "temp_folder.h"

namespace patcher_test {

// Gives the patch suites a world they control: PatcherTest builds a folder tree and a registry for
// each test and puts a CFakeProcessTable in the system table's place, so that listing, ending and
// starting processes work on plain containers. Table and fixture share one clock, which Sleep
// moves instead of waiting. Attempts to end or start a process are recorded for the test to check,
// a start as a Spawned. SetUp sets the globals before the hand-over runs, and TearDown resets them
// while the objects they point to still exist.
struct Spawned {
    std::vector<std::string> argv;
    std::string folder;
};

// Processes are listed from `processes`; a pid in `running` runs. Sleeping moves
// the fake clock, and a process whose end time has come stops running.
class CFakeProcessTable : public CProcessTable {
public:
    std::vector<platform::ProcessEntry> processes;
    std::set<int> running;
    // Looked at only inside Sleep. With the clock at 5000, an entry {7, 5300} ends pid 7 on the
    // first sleep that brings the clock to 5300 or beyond, so a single sleep of 1000 ends it too.
    std::vector<std::pair<int, uint32_t>> endsAt; // pid, tick
    std::set<int> unkillable;
    std::vector<int> terminated;
    std::vector<uint32_t> sleeps;
    std::vector<Spawned> spawned;
    int spawnResult = 4242; // the pid, or -1 for a start that fails
    bool guardHeld = false;
    uint32_t uid = 1000;
    // Not owned. While null, Sleep records its argument but moves no time.
    CFakeClock* clock = nullptr;

    std::vector<platform::ProcessEntry> List() override {
        std::vector<platform::ProcessEntry> out;
        // Entries stay in `processes` after their process has ended; `running` alone decides
        // whether they are listed.
        for (const auto& entry : processes)
            if (running.count(entry.pid)) out.push_back(entry);
        return out;
    }
    bool IsRunning(int pid) override { return running.count(pid) != 0; }
    bool Terminate(int pid) override {
        // Recorded before the outcome is known, so refused attempts count as well. A pid that is
        // not running gives true, since erasing a missing one does nothing.
        terminated.push_back(pid);
        if (unkillable.count(pid)) return false;
        running.erase(pid);
        return true;
    }
    int Spawn(const std::vector<std::string>& argv, const std::string& folder) override {
        // The new pid is not added to `running`, so a started process is neither listed nor
        // running unless the test adds it.
        spawned.push_back({argv, folder});
        return spawnResult;
    }
    uint32_t UserId() override { return uid; }
    bool IsNamedGuardHeld(const std::string& name) override { return guardHeld && name == "QmStarterApp"; }
    void Sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        if (clock) clock->Advance(ms);
        for (const auto& [pid, tick] : endsAt)
            if (CFakeClock::Now() >= tick) running.erase(pid);
    }
    void AddProcess(int pid, uint32_t owner, const std::string& exe) {
        processes.push_back({pid, owner, exe});
        running.insert(pid);
    }
};

class PatcherTest : public ::testing::Test {
protected:
    CTempFolder temp;
    // Initialised from temp, so it has to be declared after it: members are built in the order of
    // declaration.
    const std::filesystem::path root = temp.Path();
    std::filesystem::path install;
    std::string starter;
    CFakeClock clock;
    CFakeProcessTable table;
    CFatalTrap fatal;

    void SetUp() override {
        install = root / "install";
        std::filesystem::create_directories(install);
        std::filesystem::create_directories(root / "starter");
        starter = (root / "starter" / "qmstart").string();
        platform::SetRegistryFilePath((root / "registry").string());
        platform::RegistrySet(platform::kClientRegistryKey, "StartExePath", starter);
        SetProgramArguments(std::vector<std::string>{"-r", install.string()});
        clock.Set(5000);
        table.clock = &clock;
        SetProcessTable(&table);
        platform::ClearExitHandlers();
    }
    void TearDown() override {
        platform::ClearExitHandlers();
        // The table is a member of this fixture, so the global pointer must not outlive it.
        SetProcessTable(nullptr);
        SetProgramArguments(std::vector<std::string>{});
        platform::SetRegistryFilePath("");
    }

    std::string PathOf(const std::string& name) const { return (install / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream out(install / name, std::ios::binary);
        out << text;
    }
    std::string Read(const std::string& name) const { return ReadFileText((install / name).string()); }
    bool Exists(const std::string& name) const {
        // Looks at the name itself without following a link, so a link whose target is missing
        // still exists here.
        return std::filesystem::exists(std::filesystem::symlink_status(install / name));
    }
};

} // namespace patcher_test
