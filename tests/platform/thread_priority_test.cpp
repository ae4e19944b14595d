// Thread priorities: the nice values each level asks for, and the real system call on a
// thread of the test: a lowered priority is always taken and stays with that thread alone.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/thread_priority.h"

namespace {

using platform::ThreadPriority;

// On Linux the nice value belongs to the thread, and PRIO_PROCESS with a thread id reads that
// thread's own value. The result is therefore about whichever thread calls this.
int OwnNice() {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// The expected value is the process's nice value plus 10, 5, 0 or -5 for the level, held within
// -20 to 19. Lowest at 15 would be 25 and becomes 19; Highest at -18 would be -23 and becomes -20.
TEST(ThreadPriority, LevelsAreNiceValuesAroundTheProcessWithinTheSystemsRange) {
    struct Case {
        ThreadPriority priority;
        int processNice;
        int nice;
    } cases[] = {
        {ThreadPriority::Lowest, 0, 10},     {ThreadPriority::BelowNormal, 0, 5},
        {ThreadPriority::Normal, 0, 0},      {ThreadPriority::Highest, 0, -5},
        {ThreadPriority::Lowest, 15, 19},    {ThreadPriority::Highest, -18, -20},
        {ThreadPriority::BelowNormal, 3, 8}, {ThreadPriority::Highest, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NiceValueFor(c.priority, c.processNice), c.nice)
            << static_cast<int>(c.priority) << " at " << c.processNice;
}

// Each level gets a fresh thread, because a thread without privilege usually cannot go back to a
// lower nice value. The worker reads its own value before it ends, and join makes the plain
// variables readable here.
TEST(ThreadPriority, ALoweredPriorityIsTakenByTheCallingThreadAlone) {
    const int before = OwnNice();
    for (const ThreadPriority priority : {ThreadPriority::Lowest, ThreadPriority::BelowNormal}) {
        bool taken = false;
        int after = 0;
        std::thread worker([&] {
            taken = platform::SetCurrentThreadPriority(priority);
            after = OwnNice();
        });
        worker.join();
        EXPECT_TRUE(taken);
        EXPECT_EQ(after, platform::NiceValueFor(priority, before));
        EXPECT_EQ(OwnNice(), before) << "the test's own thread keeps its priority";
    }
}

// Raising a priority needs a privilege the test may lack, so both outcomes pass as long as the
// answer agrees with the value: from 0, true goes with -5 and false with 0.
TEST(ThreadPriority, ARaisedPriorityIsTakenOrRefusedWithTheThreadLeftAsItWas) {
    const int before = OwnNice();
    bool taken = false;
    int after = 0;
    std::thread worker([&] {
        taken = platform::SetCurrentThreadPriority(ThreadPriority::Highest);
        after = OwnNice();
    });
    worker.join();
    // Without the privilege the thread goes on at the process's priority.
    EXPECT_EQ(after, taken ? platform::NiceValueFor(ThreadPriority::Highest, before) : before);
    EXPECT_EQ(OwnNice(), before);
}

// Lowering would succeed on the system, so the false result can come from the hook alone.
TEST(ThreadPriority, TheHookTakesEveryRequestInsteadOfTheSystem) {
    const int before = OwnNice();
    std::vector<ThreadPriority> asked;
    platform::SetThreadPriorityHook([&asked](ThreadPriority priority) {
        asked.push_back(priority);
        return false;
    });
    EXPECT_FALSE(platform::SetCurrentThreadPriority(ThreadPriority::Lowest));
    // The hook refers to the local vector, so it is removed before the vector goes. The check
    // above is an EXPECT, so a failure there still reaches this line.
    platform::SetThreadPriorityHook({});
    EXPECT_EQ(asked, std::vector<ThreadPriority>{ThreadPriority::Lowest});
    EXPECT_EQ(OwnNice(), before);
}

} // namespace
