// The main loop's busy flag, which keeps the cursor timer away while sound
// voices start or are serviced.
#pragma once

#include <cstdint>
#include <mutex>

extern uint8_t g_BusyFlag;
extern std::mutex g_BusyFlagLock;
