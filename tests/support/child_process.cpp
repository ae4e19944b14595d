/*
 * Runs a program as a child and waits, with time limits, for its end or for a text in its output.
 * A positive pid marks a child not yet waited for; WaitChild sets it back to -1, after which
 * waiting and signalling do nothing. Output goes to files rather than pipes, so a child cannot
 * stall on a full pipe and a test can read while it runs.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

CChildProcess StartChild(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& outDir) {
    // Numbers the output files, child1.out, child2.out and so on, so that children of one test
    // program sharing a folder keep their output apart.
    static int counter = 0;
    CChildProcess child;
    const std::string base = outDir + "/child" + std::to_string(++counter);
    child.stdoutPath = base + ".out";
    child.stderrPath = base + ".err";

    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    // The pointers lead into argStore's strings, so they are taken once it is complete; growing it
    // later could move them. The environment below follows the same order.
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // A given entry replaces the inherited one of the same name (the first one found wins).
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string inherited = *e;
        bool replaced = false;
        for (const auto& given : env)
            replaced = replaced || nameOf(given) == nameOf(inherited);
        if (!replaced) envStore.push_back(inherited);
    }
    for (const auto& e : env)
        envStore.push_back(e);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, child.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, child.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // A child that reads its input meets the end of file at once instead of waiting on the test's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The child starts as from a terminal, even where the test runner ignores signals.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGHUP, SIGINT, SIGTERM})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // An ignored signal stays ignored across exec, which is why the set is needed; without this
    // flag posix_spawn would not look at it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // The path is used as given, without a search through PATH. On failure pid stays -1, and
    // WaitChild then returns -1 at once.
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0)
        child.pid = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

int WaitChild(CChildProcess& child, int timeoutMs) {
    if (child.pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(child.pid, &status, WNOHANG);
        // With WNOHANG, waitpid returns 0 while the child runs. Once it is reaped the system may
        // give its number to another process, so the pid is forgotten.
        if (r == child.pid) {
            child.pid = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // As in a shell: a child ended by SIGTERM, number 15, gives 143.
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            // This wait may block, as SIGKILL cannot be ignored; it keeps the killed child from
            // staying behind as a zombie.
            waitpid(child.pid, &status, 0);
            child.pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SignalChild(const CChildProcess& child, int signal) {
    // The test matters: kill with -1 would signal every process the user may reach, and with 0 the
    // test's own process group.
    if (child.pid > 0) kill(child.pid, signal);
}

// A file that cannot be opened reads as empty text, so WaitForFileText may start before the child
// has created it.
std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WaitForFileText(const std::string& path, const std::string& text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // The whole file is read again each time, so a text written in two pieces is still found.
        if (ReadFileText(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string MakeTempDir(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp writes over the six X in place, so it needs a writable buffer closed by a 0. On
    // failure the result is an empty string.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

std::string QuellmoorBinary() {
    return std::string(QM_BUILD_DIR) + "/quellmoor";
}
