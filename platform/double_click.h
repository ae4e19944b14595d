// The system's double-click time: how long after a press a second press still makes a
// double click. The desktop gives no such value to programs here, so it is 500 ms unless set.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr uint32_t kDefaultDoubleClickTime = 500;

// Read on every check, as the system value may change while the program runs.
uint32_t GetDoubleClickTime();
// 0 restores the default.
void SetDoubleClickTime(uint32_t milliseconds);

} // namespace platform
