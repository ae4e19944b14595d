/*
 * Counts bytes per time unit in a sliding window, and messages and bytes per id and in total.
 */
#include "net/transport/traffic_meter.h"

#include "base/tick.h"

CTrafficMeter::CTrafficMeter() {
    firstUnit = endUnit = g_TickSource() / unitMs;
}

void CTrafficMeter::AddBytes(uint32_t count) {
    const uint32_t now = g_TickSource() / unitMs;
    if (count == 0 || now < firstUnit) return;
    // After a gap as long as the window nothing old counts, so no zeros are filled in.
    if (now >= endUnit + windowUnits) {
        counts.clear();
        firstUnit = endUnit = now;
    }
    if (now >= endUnit) {
        if (counts.empty()) firstUnit = endUnit = now;
        // Skipped units get zeros to keep counts[unit - firstUnit] valid: with endUnit 101 and now
        // 103, three are added.
        for (uint32_t unit = endUnit; unit <= now; ++unit)
            counts.push_back(0);
        endUnit = now + 1;
    }
    counts[now - firstUnit] += count;
    while (endUnit - firstUnit > windowUnits && !counts.empty()) {
        counts.pop_front();
        ++firstUnit;
    }
}

void CMessageStats::Record(uint8_t id, uint32_t length) {
    Entry& entry = perId[id];
    ++entry.messages;
    entry.bytes += length;
    seen.insert(id);
    changed = true;
}

void CMessageTotals::Add(uint32_t length) {
    bytes += length;
    ++messages;
    if (firstTick == 0) firstTick = g_TickSource();
}
