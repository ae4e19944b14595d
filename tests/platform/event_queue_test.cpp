/*
 * Exercises the headless event queue from several threads, with real pipes and real signals
 * standing in for sockets and close requests. In most tests a helper thread posts, writes or
 * signals after a short sleep while the test thread sits in WaitForActivity, and the elapsed time
 * shows what ended the wait. WaitForActivity only waits; events are fetched afterwards with
 * PollEvent or TakeQueuedEvent. The queue, the pump counter and the signal handlers are
 * process-wide, so the tests clear the queue, compare counter differences and put default signal
 * actions back.
 */
#include "platform/platform.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

class EventQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBackend(Backend::Headless);
        ClearEventQueue();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(pipe(m_Pipe), 0);
    }
    void TearDown() override {
        close(m_Pipe[0]);
        close(m_Pipe[1]);
        ClearEventQueue();
    }

    // Read end first, write end second. The -1 makes close() fail harmlessly if pipe() never
    // filled them in.
    int m_Pipe[2] = {-1, -1};
};

Event CommandEvent(int32_t code) {
    Event event;
    event.kind = EventKind::Command;
    event.code = code;
    return event;
}

// Truncates to whole milliseconds, so a wait of 199.9 ms counts as 199.
int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

TEST_F(EventQueueTest, EventsFromManyThreadsArriveCompleteAndInOrderPerThread) {
    constexpr int kThreads = 4, kPerThread = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([t] {
            // The code carries both thread and sequence number: event 5 of thread 2 is 2 * 2000 +
            // 5 = 4005, and the receiver gets back 4005 / 2000 = 2 and 4005 % 2000 = 5.
            for (int i = 0; i < kPerThread; ++i)
                PostEvent(CommandEvent(t * kPerThread + i));
        });

    std::vector<int> next(kThreads, 0);
    int received = 0;
    const Clock::time_point start = Clock::now();
    // The ten-second limit turns a lost event into a failed count below instead of an endless
    // loop.
    while (received < kThreads * kPerThread && MillisecondsSince(start) < 10000) {
        WaitForActivity({}, 1000);
        Event event;
        // Many posts may come between two waits, so the queue is emptied after each one rather
        // than taking one event per wake.
        while (PollEvent(event)) {
            ASSERT_EQ(event.kind, EventKind::Command);
            const int thread = event.code / kPerThread;
            // Order is promised only within a thread; events of different threads may interleave
            // in any way.
            ASSERT_EQ(event.code % kPerThread, next[thread]) << "thread " << thread;
            ++next[thread];
            ++received;
        }
    }
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_EQ(received, kThreads * kPerThread);
}

TEST_F(EventQueueTest, WaitEndsWhenADescriptorBecomesReady) {
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(write(m_Pipe[1], "x", 1), 1);
    });
    // The entry with descriptor -1 must not keep the wait from noticing the pipe listed after it.
    const WaitFd fds[] = {{-1, true, false}, {m_Pipe[0], true, false}};
    const Clock::time_point start = Clock::now();
    WaitForActivity(fds, 5000);
    EXPECT_LT(MillisecondsSince(start), 2000);
    writer.join();
    char byte = 0;
    EXPECT_EQ(read(m_Pipe[0], &byte, 1), 1);

    // Writable at once.
    const WaitFd writable[] = {{m_Pipe[1], false, true}};
    const Clock::time_point again = Clock::now();
    WaitForActivity(writable, 5000);
    EXPECT_LT(MillisecondsSince(again), 1000);
}

TEST_F(EventQueueTest, WaitEndsWhenAnotherThreadPosts) {
    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostQuit(4);
    });
    // Nothing is written to this pipe, so only the post can end the wait well before its five
    // seconds.
    const WaitFd fds[] = {{m_Pipe[0], true, false}};
    const Clock::time_point start = Clock::now();
    WaitForActivity(fds, 5000);
    EXPECT_LT(MillisecondsSince(start), 2000);
    poster.join();
    Event event;
    ASSERT_TRUE(PollEvent(event));
    EXPECT_EQ(event.kind, EventKind::Quit);
    EXPECT_EQ(event.code, 4);
    EXPECT_FALSE(PollEvent(event));
}

TEST_F(EventQueueTest, WaitReturnsAtOnceWithAQueuedEventAndTimesOutWithoutSpinning) {
    PostEvent(CommandEvent(1));
    Clock::time_point start = Clock::now();
    WaitForActivity({}, 5000);
    EXPECT_LT(MillisecondsSince(start), 1000);
    // Event 1 was waited for but never polled, so it has to be dropped before the timeout part.
    ClearEventQueue();

    // An old wake byte left behind by a consumed event must not end the wait early.
    PostEvent(CommandEvent(2));
    Event event;
    ASSERT_TRUE(PollEvent(event));

    const WaitFd fds[] = {{m_Pipe[0], true, false}};
    // std::clock counts processor time, not elapsed time: a loop that spun for the 200 ms would
    // use about 200 ms of it and exceed the 50 allowed below.
    const std::clock_t cpuStart = std::clock();
    start = Clock::now();
    WaitForActivity(fds, 200);
    const int64_t elapsed = MillisecondsSince(start);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // Five milliseconds of slack for rounding and timer differences.
    EXPECT_GE(elapsed, 195);
    EXPECT_LT(elapsed, 1500);
    EXPECT_LT(cpuMs, 50.0);
}

// The window's input is taken once before the wait sleeps, and again only after a wake the
// window's own descriptor gave (the headless window has none): not after a timeout, a socket or
// a post, and not by the main loop's taking of what is queued; PollEvent still looks itself.
TEST_F(EventQueueTest, AWaitTakesTheWindowsInputOncePerWake) {
    struct Case {
        const char* name;
        std::function<void()> during; // what happens 30 ms into the wait
        // True if during() leaves a byte in the pipe, which must be read back or the next case's
        // wait would end at once.
        bool socket;
    };
    const Case cases[] = {
        {"timeout", [] {}, false},
        {"socket", [this] { ASSERT_EQ(write(m_Pipe[1], "x", 1), 1); }, true},
        {"post", [] { PostEvent(CommandEvent(9)); }, false},
    };
    const WaitFd fds[] = {{m_Pipe[0], true, false}};
    for (const Case& c : cases) {
        // The counter runs on across cases and tests, so only differences from this value mean
        // anything.
        const uint64_t before = HeadlessPumpCount();
        std::thread other([&c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            c.during();
        });
        WaitForActivity(fds, 300);
        other.join();
        EXPECT_EQ(HeadlessPumpCount() - before, 1u) << c.name;
        Event event;
        // Empties the queue without pumping the window, which the second count check confirms;
        // PollEvent here would raise the count.
        while (TakeQueuedEvent(event)) {
        }
        EXPECT_EQ(HeadlessPumpCount() - before, 1u) << c.name;
        char byte = 0;
        if (c.socket) {
            EXPECT_EQ(read(m_Pipe[0], &byte, 1), 1);
        }
    }
    const uint64_t before = HeadlessPumpCount();
    Event event;
    EXPECT_FALSE(PollEvent(event));
    EXPECT_EQ(HeadlessPumpCount() - before, 1u);
}

TEST_F(EventQueueTest, SignalsBecomeACloseEventAndSigpipeIsIgnored) {
    InstallSignalHandlers();

    // raise returns only after the handler has run, so the event must be there for the very next
    // poll.
    ASSERT_EQ(raise(SIGTERM), 0);
    Event event;
    ASSERT_TRUE(PollEvent(event));
    EXPECT_EQ(event.kind, EventKind::Close);
    EXPECT_FALSE(PollEvent(event));

    // A signal arriving during a wait ends it.
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Directed at the whole process, so either thread may run the handler; the wait has to end
        // in both cases.
        kill(getpid(), SIGINT);
    });
    const Clock::time_point start = Clock::now();
    WaitForActivity({}, 5000);
    EXPECT_LT(MillisecondsSince(start), 2000);
    signaller.join();
    ASSERT_TRUE(PollEvent(event));
    EXPECT_EQ(event.kind, EventKind::Close);

    close(m_Pipe[0]);
    // Keeps TearDown from closing the same number twice, which could by then belong to another
    // file.
    m_Pipe[0] = -1;
    EXPECT_EQ(write(m_Pipe[1], "x", 1), -1); // EPIPE instead of death

    // Signal actions outlive the test, so the defaults are put back for whatever runs next in this
    // process.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
}
