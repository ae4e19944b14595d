// The main window's event queue: one queue for both backends, filled from any
// thread, with a self-pipe so waits end as soon as something is posted.
#include "platform/event_queue.h"

#include "platform/window.h"
#include "platform/window_backend.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform {
namespace {

struct CEventQueue {
    std::mutex mutex;
    std::deque<Event> events;
};

// Never destroyed: timer threads may still post while the program ends.
CEventQueue& Queue() {
    static CEventQueue* queue = new CEventQueue;
    return *queue;
}

// Plain atomics: the signal handler reads and writes them.
std::atomic<int> g_WakeRead{-1};
std::atomic<int> g_WakeWrite{-1};
std::atomic<int> g_PendingCloseSignals{0};
// Set by every wake before its byte is written: a wait reads the pipe only when something was
// posted since it last did, instead of trying an empty pipe on every pass.
std::atomic<bool> g_WakePosted{false};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

void MakeWakePipe() {
    static std::once_flag once;
    std::call_once(once, [] {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            g_WakeRead.store(fds[0]);
            g_WakeWrite.store(fds[1]);
        }
    });
}

void Wake() {
    const int fd = g_WakeWrite.load();
    if (fd < 0) return;
    g_WakePosted.store(true);
    const char byte = 0;
    // A full pipe already wakes every waiter, so a failed write loses nothing.
    [[maybe_unused]] ssize_t written = write(fd, &byte, 1);
}

void DrainWake() {
    g_WakePosted.store(false);
    const int fd = g_WakeRead.load();
    if (fd < 0) return;
    char buffer[256];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

// A byte written after the flag was taken is found by the next poll, which drains it.
void DrainWakeIfPosted() {
    if (g_WakePosted.load()) DrainWake();
}

bool TakeEvent(Event& event) {
    CEventQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    if (queue.events.empty()) return false;
    event = queue.events.front();
    queue.events.pop_front();
    return true;
}

} // namespace

int EventWakeFd() {
    MakeWakePipe();
    return g_WakeRead.load();
}

void NoteCloseSignal() {
    const int savedErrno = errno;
    g_PendingCloseSignals.fetch_add(1);
    Wake();
    errno = savedErrno;
}

void DeliverPendingSignals() {
    if (g_PendingCloseSignals.exchange(0) == 0) return;
    Event event;
    event.kind = EventKind::Close;
    PostEvent(event);
}

bool CloseSignalPending() {
    return g_PendingCloseSignals.load() > 0;
}

bool EventQueueEmpty() {
    CEventQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.events.empty();
}

void PostEvent(const Event& event) {
    MakeWakePipe();
    CEventQueue& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        queue.events.push_back(event);
    }
    Wake();
}

void PostQuit(int code) {
    Event event;
    event.kind = EventKind::Quit;
    event.code = code;
    PostEvent(event);
}

bool PollEvent(Event& event) {
    DeliverPendingSignals();
    if (EventQueueEmpty()) ActiveWindowBackend().Pump();
    return TakeEvent(event);
}

bool TakeQueuedEvent(Event& event) {
    DeliverPendingSignals();
    return TakeEvent(event);
}

void ClearEventQueue() {
    DrainWake();
    g_PendingCloseSignals.store(0);
    CEventQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.events.clear();
}

void WaitForActivity(std::span<const WaitFd> fds, uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const bool forever = timeoutMs == kWaitForever;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);

    std::vector<pollfd> set;
    set.reserve(fds.size() + 1);
    for (const WaitFd& wait : fds) {
        if (wait.fd < 0) continue;
        pollfd entry{};
        entry.fd = wait.fd;
        entry.events = static_cast<short>((wait.read ? POLLIN : 0) | (wait.write ? POLLOUT : 0));
        set.push_back(entry);
    }
    const size_t callerFds = set.size();
    set.push_back(pollfd{EventWakeFd(), POLLIN, 0});
    CWindowBackend& backend = ActiveWindowBackend();
    // The backend's own input wakes the wait as well, so it needs no pumping in between.
    const int display = backend.WaitDescriptor();
    if (display >= 0) set.push_back(pollfd{display, POLLIN, 0});
    // The display is drained once before the first sleep (the pass may have read input off it
    // while it drew) and after each wake it gave, not on every turn: with nothing new, each
    // drain only reads an empty connection.
    bool pump = true, callerReady = false;
    for (;;) {
        // Drain before looking at the queue: a post after the look writes a fresh byte, so the
        // poll below cannot miss it.
        DrainWakeIfPosted();
        DeliverPendingSignals();
        if (pump) backend.Pump();
        if (!EventQueueEmpty() || callerReady) return;

        int waitMs = -1;
        if (!forever) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
            if (left <= 0) return;
            waitMs = static_cast<int>((left + 999) / 1000); // round up, or the last sub-millisecond spins
        }
        const uint32_t slice = backend.WaitSliceMs();
        if (slice != 0 && (waitMs < 0 || static_cast<uint32_t>(waitMs) > slice))
            waitMs = static_cast<int>(slice);

        for (pollfd& entry : set)
            entry.revents = 0;
        const int ready = poll(set.data(), set.size(), waitMs);
        if (ready < 0 && errno != EINTR) return;
        if (set[callerFds].revents != 0) DrainWake();
        // Without a descriptor of its own the backend is looked at after every slice.
        pump = slice != 0 || (display >= 0 && set.back().revents != 0);
        for (size_t i = 0; ready > 0 && i < callerFds; ++i)
            callerReady = callerReady || set[i].revents != 0;
    }
}

} // namespace platform
