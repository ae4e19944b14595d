// Other processes (the starter program) and the web browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ProcessEntry {
    int pid = 0;
    uint32_t uid = 0;
    std::string executable; // full path of the program, when readable
};

std::vector<ProcessEntry> ListProcesses();
bool IsProcessRunning(int pid);
// Ends one process of the same user; false when it is not ours or not there.
bool TerminateProcessById(int pid);
// Starts a program with an argument vector (never through a shell); pid or -1.
int SpawnProcess(const std::vector<std::string>& argv);
// Opens an address in the desktop's browser; false when no browser could be started.
bool LaunchBrowser(const std::string& url);

} // namespace platform
