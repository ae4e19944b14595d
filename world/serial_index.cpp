#include "world/serial_index.h"

#include <memory>

#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/player.h"

namespace {

// Open addressing with linear probing and backward-shift deletion: a slot holds one serial
// and the chain of its objects, newest (highest m_WorldSequence) first. Several objects
// share a serial only briefly, so chains are short. The table grows when half full and
// never shrinks, so steady use allocates nothing.
struct SerialSlot {
    uint32_t serial = 0;
    CItem* head = nullptr; // null: the slot is free
};

constexpr size_t kInitialSlots = 1024;

std::unique_ptr<SerialSlot[]> g_Slots;
size_t g_SlotCount = 0; // a power of two
size_t g_UsedSlots = 0;

size_t HomeSlot(uint32_t serial) {
    return (serial * 0x9E3779B1u) & (g_SlotCount - 1);
}

SerialSlot* FindSlot(uint32_t serial) {
    if (!g_SlotCount) return nullptr;
    for (size_t i = HomeSlot(serial);; i = (i + 1) & (g_SlotCount - 1)) {
        if (!g_Slots[i].head) return nullptr;
        if (g_Slots[i].serial == serial) return &g_Slots[i];
    }
}

SerialSlot& InsertSlot(uint32_t serial) {
    size_t i = HomeSlot(serial);
    while (g_Slots[i].head && g_Slots[i].serial != serial)
        i = (i + 1) & (g_SlotCount - 1);
    g_Slots[i].serial = serial;
    return g_Slots[i];
}

void Grow() {
    size_t oldCount = g_SlotCount;
    std::unique_ptr<SerialSlot[]> old = std::move(g_Slots);
    g_SlotCount = oldCount ? oldCount * 2 : kInitialSlots;
    g_Slots = std::make_unique<SerialSlot[]>(g_SlotCount);
    for (size_t i = 0; i < oldCount; ++i)
        if (old[i].head) InsertSlot(old[i].serial).head = old[i].head;
}

void FreeSlot(SerialSlot* slot) {
    size_t hole = static_cast<size_t>(slot - g_Slots.get());
    g_Slots[hole] = SerialSlot{};
    --g_UsedSlots;
    // Pull later members of the probe run back into the hole.
    for (size_t i = (hole + 1) & (g_SlotCount - 1); g_Slots[i].head; i = (i + 1) & (g_SlotCount - 1)) {
        size_t home = HomeSlot(g_Slots[i].serial);
        bool movable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
        if (!movable) continue;
        g_Slots[hole] = g_Slots[i];
        g_Slots[i] = SerialSlot{};
        hole = i;
    }
}

} // namespace

void AddToSerialIndex(CItem* item) {
    if (!item) return;
    if ((g_UsedSlots + 1) * 2 > g_SlotCount) Grow();
    SerialSlot& slot = InsertSlot(item->GetSerial());
    if (!slot.head) ++g_UsedSlots;
    // Keep the chain in list order: newest first.
    CItem** link = &slot.head;
    while (*link && (*link)->m_WorldSequence > item->m_WorldSequence)
        link = &(*link)->m_SerialNext;
    item->m_SerialNext = *link;
    *link = item;
}

void RemoveFromSerialIndex(CItem* item) {
    if (!item) return;
    SerialSlot* slot = FindSlot(item->GetSerial());
    if (!slot) return;
    for (CItem** link = &slot->head; *link; link = &(*link)->m_SerialNext) {
        if (*link != item) continue;
        *link = item->m_SerialNext;
        item->m_SerialNext = nullptr;
        break;
    }
    if (!slot->head) FreeSlot(slot);
}

int32_t GetSerialIndexCount() {
    return static_cast<int32_t>(g_UsedSlots);
}

CItem* FindObjectBySerial(uint32_t serial) {
    if (g_Player && g_Player->GetSerial() == serial) return g_Player;
    SerialSlot* slot = FindSlot(serial);
    return slot ? slot->head : nullptr;
}

CItem* FindObjectBySerialByWalk(uint32_t serial) {
    if (g_Player && g_Player->GetSerial() == serial) return g_Player;
    for (CItem* item = g_WorldObjects.Head(); item; item = item->m_WorldNext)
        if (item->GetSerial() == serial) return item;
    return nullptr;
}

CMobile* FindMobileBySerial(uint32_t serial) {
    CItem* object = FindObjectBySerial(serial);
    return object && object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
}
