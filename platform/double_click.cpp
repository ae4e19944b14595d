/*
 * Holds the double-click time in one process-wide atomic, so threads can read it while another
 * sets it.
 */
#include "platform/double_click.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<uint32_t> g_DoubleClickTime{kDefaultDoubleClickTime};
}

uint32_t GetDoubleClickTime() {
    return g_DoubleClickTime.load();
}

void SetDoubleClickTime(uint32_t milliseconds) {
    g_DoubleClickTime.store(milliseconds ? milliseconds : kDefaultDoubleClickTime);
}

} // namespace platform
