// Scheduling priority of the calling thread: the background workers run below the main
// thread (the server pinger, the game-room sessions) and the music worker above it.
#pragma once

#include <functional>

namespace platform {

enum class ThreadPriority { Lowest, BelowNormal, Normal, Highest };

// Gives the calling thread the priority, relative to the process's own. A lowered
// priority is always granted; a raised one needs a privilege the user may lack, and then
// the thread goes on at the normal priority (said once per run on stderr). True when the
// priority was taken.
bool SetCurrentThreadPriority(ThreadPriority priority);

// The nice value a priority asks for beside a process running at processNice, within
// the system's range -20..19.
int NiceValueFor(ThreadPriority priority, int processNice);

// Tests see every request instead of the system: the hook's answer is returned. It runs on
// the thread whose priority is set.
using ThreadPriorityHook = std::function<bool(ThreadPriority priority)>;
void SetThreadPriorityHook(ThreadPriorityHook hook); // empty restores the system call

} // namespace platform
