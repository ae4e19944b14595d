/*
 * Runs a child program with two pipes, feeding its input and collecting its output in one poll
 * loop so that neither side can block the other for good. One deadline covers both the exchange
 * and the wait for the child to exit. The child is started first, then served until its output
 * ends, then reaped; a child still there at the deadline is killed and reaped too. A separate
 * helper finds the running program's own folder.
 */
#include "platform/pipe_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace platform {

namespace {

// The monotonic clock keeps deadlines right when the system time is changed.
uint64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// Resetting to -1 makes a second close harmless and lets the poll loop use the descriptor itself
// as its "still open" mark.
void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

} // namespace

PipeRunResult RunProgramWithInput(const std::vector<std::string>& argv, std::string_view input,
                                  uint32_t timeoutMs, size_t outputLimit) {
    PipeRunResult result;
    if (argv.empty()) return result;
    int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
    // O_CLOEXEC keeps the parent's pipe ends out of the child. The dup2 actions below produce
    // copies without that flag, so only descriptors 0 and 1 carry over.
    if (pipe2(toChild, O_CLOEXEC) != 0) return result;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        CloseFd(toChild[0]);
        CloseFd(toChild[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // These pointers refer to argv's own strings, which outlive the spawn. The list must end with
    // a null pointer.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copies of the child's ends: while it held fromChild[1], the read
    // below would never see the end of the output.
    CloseFd(toChild[0]);
    CloseFd(fromChild[1]);
    if (spawned != 0) {
        CloseFd(toChild[1]);
        CloseFd(fromChild[0]);
        return result;
    }
    fcntl(toChild[1], F_SETFL, O_NONBLOCK);
    fcntl(fromChild[0], F_SETFL, O_NONBLOCK);
    // A program that stops reading must not end this one by a broken pipe.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    // The setting applies to the whole process until it is restored below. It is made after the
    // spawn because an ignored signal stays ignored across exec, and the child would inherit it.
    sigaction(SIGPIPE, &ignore, &previous);

    const uint64_t deadline = NowMs() + timeoutMs;
    size_t written = 0;
    // Closing the pipe is what tells the child its input has ended; with no input that happens at
    // once.
    if (input.empty()) CloseFd(toChild[1]);
    while (fromChild[0] >= 0) {
        const uint64_t now = NowMs();
        if (now >= deadline) {
            result.timedOut = true;
            break;
        }
        pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {toChild[1], POLLOUT, 0}};
        const nfds_t count = toChild[1] >= 0 ? 2 : 1;
        if (poll(fds, count, static_cast<int>(deadline - now)) < 0 && errno != EINTR) break;
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(toChild[1], input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            // Errors such as EPIPE mean the child takes no more input. That is not a failure of
            // the run: the rest is dropped and reading goes on.
            if (n < 0 && errno != EAGAIN) written = input.size();
            if (written >= input.size()) CloseFd(toChild[1]);
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            char buffer[4096];
            const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
            if (n > 0) {
                // Keeps only what still fits: with a limit of 10 and 8 bytes stored, a read of 5
                // keeps 2. Later reads keep 0 but still drain the pipe, so the child does not
                // stall on a full one.
                const size_t keep = std::min(static_cast<size_t>(n),
                                             outputLimit - std::min(outputLimit, result.output.size()));
                result.output.append(buffer, keep);
            } else if (n == 0 || errno != EAGAIN) {
                CloseFd(fromChild[0]);
            }
        }
    }
    CloseFd(toChild[1]);
    CloseFd(fromChild[0]);
    sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    if (result.timedOut) {
        kill(pid, SIGKILL);
        // Reaps the killed child so that no zombie remains. Output read so far stays in the
        // result.
        waitpid(pid, &status, 0);
        return result;
    }
    // The output ended: the program ends too, or is ended when it lingers past the time.
    for (;;) {
        // Polled every 2 ms instead of blocking, because a child may close its output and keep
        // running.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return result;
        if (NowMs() >= deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return result;
        }
        usleep(2000);
    }
    // Death by a signal is not a normal exit, so ok stays false for it as well.
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

std::string GetOwnProgramFolder() {
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length. "/opt/a/prog"
    // gives "/opt/a".
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string program(path, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

} // namespace platform
