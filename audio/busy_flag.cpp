/*
 * Lets one holder at a time own a flag, testing and setting it under a mutex. The holder must not
 * acquire it again before releasing it, or it waits for itself.
 */
#include "audio/busy_flag.h"

#include <mutex>

#include "platform/timer.h"

uint8_t g_BusyFlag = 0;

namespace {
std::mutex g_BusyFlagLock;
} // namespace

void AcquireBusyFlag() {
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(g_BusyFlagLock);
            if (!g_BusyFlag) {
                g_BusyFlag = 1;
                return;
            }
        }
        // Sleeps with the mutex released, so that ReleaseBusyFlag can get in.
        platform::SleepMs(1);
    }
}

void ReleaseBusyFlag() {
    std::lock_guard<std::mutex> guard(g_BusyFlagLock);
    g_BusyFlag = 0;
}

bool TryAcquireBusyFlag() {
    std::lock_guard<std::mutex> guard(g_BusyFlagLock);
    if (g_BusyFlag) return false;
    g_BusyFlag = 1;
    return true;
}
