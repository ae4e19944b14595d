/*
 * Steps a window's press count from first to second press, and drops a lone first press once the
 * system double-click time has passed.
 */
#include "gump/click_tracker.h"

#include "base/tick.h"
#include "platform/double_click.h"

bool RecordPress(int32_t& count, uint32_t& firstTick, uint32_t now) {
    if (count == 1) {
        count = 2;
        return true;
    }
    count = 1;
    firstTick = now;
    return false;
}

bool LoneClickWaitOver(int32_t& count, uint32_t firstTick, uint32_t now) {
    if (count != 1 || TickDifference(now, firstTick) <= platform::GetDoubleClickTime()) return false;
    count = 0;
    return true;
}
