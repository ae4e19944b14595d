/*
 * Routes tick reads through a replaceable function pointer that starts at the platform timer.
 */
#include "base/tick.h"

#include "platform/timer.h"

namespace {
uint32_t SystemTick() {
    return platform::SystemTickMs();
}
} // namespace

TickSourceFn g_TickSource = &SystemTick;

void SetTickSource(TickSourceFn source) {
    g_TickSource = source ? source : &SystemTick;
}
