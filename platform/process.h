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

// As SpawnProcess, with the new program's working folder (empty: ours). The program
// starts in a session of its own with default signal handling; pid or -1.
int SpawnProcessInFolder(const std::vector<std::string>& argv, const std::string& folder);
// The full path of an executable program found on PATH (a name holding a slash is
// taken as it is); empty when there is none.
std::string FindProgramOnPath(const std::string& name);
// The real user id of this process, as ProcessEntry::uid reports others.
uint32_t CurrentUserId();

} // namespace platform
