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
// What server messages placed since the last safe point, by identity.
std::vector<CObjectHandle<CItem>> g_PlacedItems;

bool Holds(const std::vector<CObjectHandle<CItem>>& items, const CItem* item) {
    return std::any_of(items.begin(), items.end(),
                       [item](const CObjectHandle<CItem>& held) { return held.Live() == item; });
}

} // namespace

bool IsDestructionPending(const CItem* item) {
    return item &&
           std::any_of(g_PendingDestructions.begin(), g_PendingDestructions.end(),
                       [item](const PendingDestruction& pending) { return pending.item.Live() == item; });
}

void DestroyWhenSafe(CItem* item) {
    if (!item || !IsValidObject(item) || IsDestructionPending(item)) return;
    // A message that ends a trade may place the trade's other box again, before or after the end
    // (a content list that puts the box somewhere and replaces the crate holding the other one):
    // what the server placed stays.
    if (Holds(g_PlacedItems, item)) return;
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
    // The message whose placings were marked is over, with what its ends handed on here.
    g_PlacedItems.clear();
    return any;
}

void ForgetDeferredDestructions() {
    g_PendingDestructions.clear();
    g_PlacedItems.clear();
}

void KeepPlacedItem(CItem* item) {
    if (!item || !IsValidObject(item) || Holds(g_PlacedItems, item)) return;
    g_PlacedItems.push_back(item);
}
