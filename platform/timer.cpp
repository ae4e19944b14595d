// Millisecond ticks from the monotonic clock, sleeping, and periodic timers
// on threads of their own.
#include "platform/timer.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <time.h>

namespace platform {

uint32_t SystemTickMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // The cut to 32 bits keeps unsigned differences right across the wrap: 5 - 0xFFFFFFFB is 10.
    return static_cast<uint32_t>(ms);
}

void SleepMs(uint32_t ms) {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted sleep leaves the remaining time in left, so the retry does not start over.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

namespace {

// The mutex guards stop and paused. The timer's thread shares ownership, so this state outlives
// the table entry when the thread is detached.
struct CPeriodicTimer {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool paused = false;
    std::thread thread;
};

struct CTimerTable {
    std::mutex mutex;
    uint32_t nextId = 1;
    std::map<uint32_t, std::shared_ptr<CPeriodicTimer>> timers;
};

// Never destroyed: a timer left running at exit must not meet a destroyed table.
CTimerTable& Timers() {
    static CTimerTable* table = new CTimerTable;
    return *table;
}

void RunTimer(std::shared_ptr<CPeriodicTimer> timer, uint32_t periodMs, TimerCallback callback) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMs);
    Clock::time_point next = Clock::now() + period;
    std::unique_lock lock(timer->mutex);
    for (;;) {
        if (timer->paused) {
            // Stopping must end this wait too, or the join in StopPeriodicTimer would hang on a
            // paused timer.
            timer->wake.wait(lock, [&] { return timer->stop || !timer->paused; });
            next = Clock::now() + period;
        }
        // True means a flag changed, false that the period ran out. A stop set during the callback
        // is seen here before any sleep, so no further call follows.
        if (timer->wake.wait_until(lock, next, [&] { return timer->stop || timer->paused; })) {
            if (timer->stop) return;
            continue;
        }
        // Unlocked so that the callback can pause or stop its own timer, which takes this same
        // mutex.
        lock.unlock();
        callback();
        lock.lock();
        // Keep the rate, but a late timer does not fire a burst to catch up.
        next += period;
        // With a period of 100, a call from 100 to 350 makes next 200, already past, so the
        // following call comes at 450.
        if (const Clock::time_point now = Clock::now(); next < now) next = now + period;
    }
}

} // namespace

uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback) {
    if (periodMs == 0 || !callback) return 0;
    auto timer = std::make_shared<CPeriodicTimer>();
    CTimerTable& table = Timers();
    // Held until the entry is in the table, so StopAllPeriodicTimers cannot miss a thread that has
    // just started.
    std::lock_guard lock(table.mutex);
    uint32_t id = table.nextId++;
    // 0 is the failure result, so the counter skips it after wrapping.
    if (id == 0) id = table.nextId++;
    try {
        timer->thread = std::thread(RunTimer, timer, periodMs, std::move(callback));
    } catch (const std::system_error&) {
        return 0;
    }
    table.timers.emplace(id, std::move(timer));
    return id;
}

void StopPeriodicTimer(uint32_t id) {
    std::shared_ptr<CPeriodicTimer> timer;
    {
        CTimerTable& table = Timers();
        std::lock_guard lock(table.mutex);
        auto found = table.timers.find(id);
        if (found == table.timers.end()) return;
        timer = std::move(found->second);
        // Whoever removes the entry is the one who joins; a second stop of the same id returns at
        // once, without waiting.
        table.timers.erase(found);
    }
    {
        std::lock_guard lock(timer->mutex);
        // Set under the mutex, so the change cannot slip between the thread's check of the flags
        // and its sleep.
        timer->stop = true;
    }
    timer->wake.notify_all();
    // A callback that stops its own timer cannot wait for itself: the thread
    // ends by itself once the callback returns.
    if (timer->thread.get_id() == std::this_thread::get_id())
        timer->thread.detach();
    else
        timer->thread.join();
}

namespace {

void SetPaused(uint32_t id, bool paused) {
    std::shared_ptr<CPeriodicTimer> timer;
    {
        CTimerTable& table = Timers();
        std::lock_guard lock(table.mutex);
        auto found = table.timers.find(id);
        if (found == table.timers.end()) return;
        // The copy keeps the timer alive if another thread stops it meanwhile. Pausing does not
        // wait for a running callback.
        timer = found->second;
    }
    {
        std::lock_guard lock(timer->mutex);
        if (timer->paused == paused) return;
        timer->paused = paused;
    }
    timer->wake.notify_all();
}

} // namespace

void PausePeriodicTimer(uint32_t id) {
    SetPaused(id, true);
}

void ResumePeriodicTimer(uint32_t id) {
    SetPaused(id, false);
}

void StopAllPeriodicTimers() {
    // The ids are copied first because StopPeriodicTimer takes the table's mutex and erases from
    // the map. A timer started after the copy is not stopped.
    std::vector<uint32_t> ids;
    {
        CTimerTable& table = Timers();
        std::lock_guard lock(table.mutex);
        for (const auto& entry : table.timers)
            ids.push_back(entry.first);
    }
    for (uint32_t id : ids)
        StopPeriodicTimer(id);
}

} // namespace platform
