#include "housing/design_cache.h"

#include <algorithm>
#include <span>

#include "settings/options.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

CHouseDesignCache g_HouseDesignCache;

CHouseDesignCacheEntry::CHouseDesignCacheEntry(uint32_t serial, uint32_t revision, int32_t count,
                                               uint32_t position, int16_t z)
    : m_Serial(serial), m_Revision(revision), m_Count(count), m_Position(position), m_Z(z),
      m_Components(static_cast<size_t>(count > 0 ? count : 0)) {}

namespace {

// A house that may carry a design: a top-level item, never a mobile.
CItem* FindHouse(uint32_t serial) {
    CItem* house = FindObjectBySerial(serial);
    if (!house || house->IsMobile() || house->m_Parent) return nullptr;
    return house;
}

} // namespace

CHouseDesignCacheEntry* CHouseDesignCache::Lookup(uint32_t serial) {
    const CItem* house = FindHouse(serial);
    if (!house) return nullptr;
    const uint32_t position = PackPosition(house->m_X, house->m_Y);
    for (const auto& entry : m_Entries)
        if (entry->m_Serial == serial && entry->m_Position == position && entry->m_Z == house->m_Z)
            return entry.get();
    return nullptr;
}

CHouseDesignCacheEntry* CHouseDesignCache::Find(uint32_t serial) {
    CHouseDesignCacheEntry* entry = Lookup(serial);
    if (entry) ++entry->m_UseCount;
    return entry;
}

void CHouseDesignCache::Evict(uint32_t serial) {
    if (serial != kEvictLeastUsed) {
        std::erase_if(m_Entries, [serial](const auto& entry) { return entry->m_Serial == serial; });
        return;
    }
    if (m_Entries.empty()) return;
    // The oldest of the least used goes.
    auto least = m_Entries.begin();
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if ((*it)->m_UseCount <= (*least)->m_UseCount) least = it;
    m_Entries.erase(least);
}

void CHouseDesignCache::Add(std::unique_ptr<CHouseDesignCacheEntry> entry, int32_t trim) {
    if (!entry) return;
    // One entry per house: a house that moved leaves no stale design behind.
    Evict(entry->m_Serial);
    m_Entries.push_front(std::move(entry));
    if (trim) TrimToSize();
}

bool CHouseDesignCache::ApplyToHouse(uint32_t serial) {
    CHouseDesignCacheEntry* entry = Lookup(serial);
    CItem* house = FindHouse(serial);
    if (!entry || !house) return false;
    const size_t count =
        std::min(entry->m_Components.size(), static_cast<size_t>(std::max(entry->m_Count, 0)));
    BuildMultiFromDesign(house, std::span(entry->m_Components.data(), count));
    return true;
}

void CHouseDesignCache::TrimToSize() {
    ++m_TrimCount;
    if (g_OptionHouseCacheSize < 1) g_OptionHouseCacheSize = 1;
    while (m_Entries.size() > static_cast<size_t>(g_OptionHouseCacheSize))
        Evict(kEvictLeastUsed);
}
