#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex g_HookMutex;
ThreadPriorityHook g_Hook;
std::atomic<bool> g_RaiseRefusalSaid{false};

// The process's nice value as it was when the first priority was set: threads are placed
// around it, never around a value another thread has already moved.
int ProcessNice() {
    static const int nice = [] {
        errno = 0;
        const int value = getpriority(PRIO_PROCESS, 0);
        return errno != 0 ? 0 : value;
    }();
    return nice;
}

} // namespace

int NiceValueFor(ThreadPriority priority, int processNice) {
    // Steps of the nice scale that keep the workers apart from the main thread as the
    // priority classes do elsewhere: lowest well below, below-normal a little, highest above.
    int offset = 0;
    switch (priority) {
    case ThreadPriority::Lowest:
        offset = 10;
        break;
    case ThreadPriority::BelowNormal:
        offset = 5;
        break;
    case ThreadPriority::Normal:
        offset = 0;
        break;
    case ThreadPriority::Highest:
        offset = -5;
        break;
    }
    return std::clamp(processNice + offset, -20, 19);
}

bool SetCurrentThreadPriority(ThreadPriority priority) {
    ThreadPriorityHook hook;
    {
        std::lock_guard<std::mutex> lock(g_HookMutex);
        hook = g_Hook;
    }
    if (hook) return hook(priority);
    const int nice = NiceValueFor(priority, ProcessNice());
    // On Linux the nice value belongs to the thread named by its id.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    if (setpriority(PRIO_PROCESS, tid, nice) == 0) return true;
    if (priority == ThreadPriority::Highest && !g_RaiseRefusalSaid.exchange(true))
        std::fprintf(stderr,
                     "Thread priority: raising a thread's priority was refused; it runs at the normal "
                     "priority.\n");
    return false;
}

void SetThreadPriorityHook(ThreadPriorityHook hook) {
    std::lock_guard<std::mutex> lock(g_HookMutex);
    g_Hook = std::move(hook);
}

} // namespace platform
