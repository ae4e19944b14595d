// Patcher hand-over: the patcher can leave a script, "patpat.def", in the
// installation folder with file replacements and patch-number changes that the
// client carries out once the starter program has ended, before anything else
// starts up. The client then starts the starter again and ends.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

inline constexpr const char* kPatchScriptName = "patpat.def";
inline constexpr const char* kVerinfoName = "verinfo";
inline constexpr const char* kStarterGuardName = "QmStarterApp";
// A usable script is smaller than this.
inline constexpr uint64_t kPatchScriptLimit = 1048576;
inline constexpr size_t kPatchWordLimit = 255;
inline constexpr size_t kVerinfoNameLimit = 511;
inline constexpr size_t kStarterPathLimit = 260;
// The starter gets this many one-second ticks to end by itself.
inline constexpr uint32_t kStarterWaitTicks = 15;

// The installation folder, found as the file manager finds it ("-r DIR", else the
// folder of the registry's "ExePath"), with a trailing '/'; empty when there is none.
std::string FindPatchInstallDir();

// True when the installation holds a patch script.
bool HasPatchFile();
// Waits for the starter, carries out the script and starts the starter again.
// True: the script ran and the client must end now. False: start normally; so
// too when no starter is recorded (the script is carried out first) and after
// every failure, which is reported in words. A starter that cannot be ended is
// a fatal report; the script is dropped either way, so it never holds a start.
bool RunPatchHandOver();
// Waits until the starter recorded in "StartExePath" no longer runs, ending it
// when it outstays its time; true when it is gone, never ran or none is recorded.
bool WaitForStarterExit();

// Calls the callback for every process; a false answer ends the walk. False only
// when nothing could be listed.
using ProcessCallback = std::function<bool(const platform::ProcessEntry& entry)>;
bool EnumerateProcesses(const ProcessCallback& callback);

// What the wait looks for: the starter's path (as recorded and as resolved) run by
// this user. Receives the process id of the match.
struct StarterMatch {
    std::string path;
    std::string resolvedPath;
    uint32_t uid = 0;
    int pid = 0;
};
// Callback of the wait: false (stop) on the first match.
bool MatchStarterProcess(const platform::ProcessEntry& entry, StarterMatch& match);

// A name the script may touch: one plain file name in the installation folder.
bool IsPlainPatchName(std::string_view name);

// "verinfo": pairs of a name and a number. A name "0" opens a header of seven more
// tokens that is kept with the entry after it (or alone, at the end of the file).
struct VerinfoEntry {
    std::vector<std::string> header; // the seven tokens after "0", when there was a header
    std::string name;                // empty for a header that ends the file
    int32_t number = 0;
};
bool ReadVerinfoPairs(const std::string& fileName, std::vector<VerinfoEntry>& entries);
bool WriteVerinfoPairs(const std::string& fileName, std::span<const VerinfoEntry> entries);
