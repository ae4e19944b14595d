#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern char** environ;

namespace platform {
namespace {

// Children we started and have not reaped yet. Browsers and the starter are never
// waited for, so their ends are collected whenever the table is looked at again.
std::mutex g_ChildLock;
std::vector<pid_t> g_Children;

void ReapChildren() {
    std::lock_guard<std::mutex> lock(g_ChildLock);
    g_Children.erase(std::remove_if(g_Children.begin(), g_Children.end(),
                                    [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; }),
                     g_Children.end());
}

bool ParsePid(const char* text, int& pid) {
    if (!text || !*text) return false;
    long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) return false;
    }
    pid = static_cast<int>(value);
    return pid > 0;
}

// Small /proc files are read with one read; their contents are generated on open.
std::string ReadProcFile(int pid, const char* leaf) {
    std::string path = "/proc/" + std::to_string(pid) + "/" + leaf;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > 65536) break;
    }
    close(fd);
    return text;
}

// The real user id from the "Uid:" line (real, effective, saved, file system).
bool ReadRealUid(int pid, uint32_t& uid) {
    std::string status = ReadProcFile(pid, "status");
    size_t at = status.find("\nUid:");
    if (at == std::string::npos) return false;
    const char* p = status.c_str() + at + 5;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p < '0' || *p > '9') return false;
    unsigned long long value = std::strtoull(p, nullptr, 10);
    if (value > UINT32_MAX) return false;
    uid = static_cast<uint32_t>(value);
    return true;
}

// The state letter of /proc/<pid>/stat; the command name before it is in
// parentheses and may itself hold parentheses and blanks, hence the last ')'.
char ReadState(int pid) {
    std::string stat = ReadProcFile(pid, "stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return 0;
    return stat[close + 2];
}

std::string ReadExecutable(int pid) {
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[PATH_MAX];
    ssize_t got = readlink(link.c_str(), buffer, sizeof buffer);
    if (got <= 0 || static_cast<size_t>(got) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<size_t>(got));
}

bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

std::vector<ProcessEntry> ListProcesses() {
    std::vector<ProcessEntry> entries;
    DIR* proc = opendir("/proc");
    if (!proc) return entries;
    while (dirent* item = readdir(proc)) {
        ProcessEntry entry;
        if (!ParsePid(item->d_name, entry.pid)) continue;
        // A process that ended between the listing and this look is left out.
        if (!ReadRealUid(entry.pid, entry.uid)) continue;
        entry.executable = ReadExecutable(entry.pid);
        entries.push_back(std::move(entry));
    }
    closedir(proc);
    return entries;
}

bool IsProcessRunning(int pid) {
    if (pid <= 0) return false;
    ReapChildren();
    // A zombie has ended; only its parent's wait is missing.
    char state = ReadState(pid);
    return state != 0 && state != 'Z' && state != 'X' && state != 'x';
}

bool TerminateProcessById(int pid) {
    if (pid <= 1 || pid == getpid()) return false;
    uint32_t uid = 0;
    if (!ReadRealUid(pid, uid) || uid != CurrentUserId()) return false;
    return kill(pid, SIGKILL) == 0;
}

int SpawnProcess(const std::vector<std::string>& argv) {
    return SpawnProcessInFolder(argv, std::string());
}

int SpawnProcessInFolder(const std::vector<std::string>& argv, const std::string& folder) {
    if (argv.empty() || argv[0].empty()) return -1;
    ReapChildren();

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int rc = 0;
    if (!folder.empty()) rc = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // Signals we ignore (SIGPIPE) or block must not carry over into the new program,
    // and it lives on in a session of its own after the client ends.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&attributes, &all);
    if (rc == 0)
        rc = posix_spawnattr_setflags(&attributes,
                                      POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    if (rc == 0) rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    std::lock_guard<std::mutex> lock(g_ChildLock);
    g_Children.push_back(pid);
    return pid;
}

std::string FindProgramOnPath(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry would mean the current folder: never look there.
        if (end > start) {
            std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (candidate[0] == '/' && IsExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool LaunchBrowser(const std::string& url) {
    std::string opener = FindProgramOnPath("xdg-open");
    if (opener.empty()) return false;
    return SpawnProcess({opener, url}) > 0;
}

uint32_t CurrentUserId() {
    return static_cast<uint32_t>(getuid());
}

} // namespace platform
