// Millisecond ticks, sleeping and periodic timers.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick.
uint32_t SystemTickMs();
void SleepMs(uint32_t ms);

// A periodic timer on a thread of its own. The callback runs on that thread.
// Returns 0 when no timer could be started.
using TimerCallback = std::function<void()>;
uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback);
// Stops the timer and waits until a callback that is running has returned.
void StopPeriodicTimer(uint32_t id);
// Stops every timer still running (shutdown).
void StopAllPeriodicTimers();
// A paused timer's thread sleeps without waking until the timer is resumed (any thread,
// its own callback too); the next call comes one period after the resume. Unknown ids and
// timers already in that state are left alone.
void PausePeriodicTimer(uint32_t id);
void ResumePeriodicTimer(uint32_t id);

} // namespace platform
