// The cache of custom house designs: one entry per house (by serial and position), at most
// the option "HouseCacheSize" of them, the least used dropped first.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/multi_components.h"

// One received design.
class CHouseDesignCacheEntry {
public:
    // Room for count components, all zero; position is the house's x | y << 16.
    CHouseDesignCacheEntry(uint32_t serial, uint32_t revision, int32_t count, uint32_t position, int16_t z);

    int32_t m_UseCount = 1;
    uint32_t m_Serial = 0;
    uint32_t m_Revision = 0;
    // The components that count; the array may hold more.
    int32_t m_Count = 0;
    uint32_t m_Position = 0;
    int16_t m_Z = 0;
    std::vector<HouseDesignComponent> m_Components;
};

class CHouseDesignCache {
public:
    // The entry of the house (same serial, standing where the house stands now), or null;
    // a hit counts as a use (up to 50) and makes the entry the newest.
    CHouseDesignCacheEntry* Find(uint32_t serial);
    // The same without counting a use.
    CHouseDesignCacheEntry* Lookup(uint32_t serial);
    // Drops the house's entry at the place the house stands now (nothing when the house is
    // not in the world); kEvictLeastUsed drops the least used entry instead.
    void Evict(uint32_t serial);
    // The same whatever the serial: for serials that came from outside, where a house serial
    // of all ones must not evict some other house's design.
    void EvictHouse(uint32_t serial);
    // Puts the entry at the front or the end and evicts down to the size limit.
    void Add(std::unique_ptr<CHouseDesignCacheEntry> entry, bool atFront = true);
    // Gives the cached components to the house object (a lookup that counts as a use);
    // false when either is missing.
    bool ApplyToHouse(uint32_t serial);
    // The same for an entry already found; false when its house is missing.
    static bool ApplyToHouse(const CHouseDesignCacheEntry& entry);
    // A local edit of the house's design: the component (house-relative) is appended to or
    // taken from its entry, and the revision moves on; nothing without an entry (or, for a
    // removal, without an equal component).
    void AddComponent(uint32_t serial, const HouseDesignComponent& component);
    void RemoveComponent(uint32_t serial, const HouseDesignComponent& component);
    // Drops cached designs until at most the option "HouseCacheSize" (at least 1) remain.
    void TrimToSize();
    // The option "HouseCacheSize", raised to 1 when below.
    static int32_t Limit();
    // The character's "Multicache.dat" (else the plain one) replaces the cache.
    void Load();
    // Writes the cache where Load reads it first, else to the plain file; every entry is
    // counted one use less, so designs not seen for many sessions sink towards eviction.
    void Save();
    // The reading of Load on a file's text, and the text Save writes.
    void Parse(std::string_view text);
    std::string Encode();
    size_t Size() const { return m_Entries.size(); }
    // The entries, newest first (tests).
    const std::list<std::unique_ptr<CHouseDesignCacheEntry>>& Entries() const { return m_Entries; }
    void Clear() { m_Entries.clear(); }

    static constexpr uint32_t kEvictLeastUsed = 0xFFFFFFFF;

    int32_t m_TrimCount = 0;

private:
    // Newest first.
    std::list<std::unique_ptr<CHouseDesignCacheEntry>> m_Entries;
};
extern CHouseDesignCache g_HouseDesignCache;
