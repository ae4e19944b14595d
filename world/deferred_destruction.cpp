#include "world/deferred_destruction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/memory.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

struct PendingDestruction {
    uint32_t serial = 0;
    CObjectHandle<CItem> item;
};

std::vector<PendingDestruction> g_PendingDestructions;

bool IsDestructionPending(const CItem* item) {
    return std::any_of(g_PendingDestructions.begin(), g_PendingDestructions.end(),
                       [item](const PendingDestruction& pending) { return pending.item.Live() == item; });
}

} // namespace

void DestroyWhenSafe(CItem* item) {
    if (!item || !IsValidObject(item) || IsDestructionPending(item)) return;
    g_PendingDestructions.push_back({item->GetSerial(), item});
}

bool RunDeferredDestructions() {
    const bool any = !g_PendingDestructions.empty();
    // One at a time from the front: an end may hand on more (a box that holds another trade's
    // box), and the entry is gone before the end runs.
    while (!g_PendingDestructions.empty()) {
        const PendingDestruction pending = g_PendingDestructions.front();
        g_PendingDestructions.erase(g_PendingDestructions.begin());
        // The server may have deleted the object meanwhile, and a new one may hold its serial
        // or its address: only the same object under the same serial goes.
        CItem* item = pending.item.Live();
        if (item && FindObjectBySerial(pending.serial) == item) item->Destroy();
    }
    return any;
}

void ForgetDeferredDestructions() {
    g_PendingDestructions.clear();
}
