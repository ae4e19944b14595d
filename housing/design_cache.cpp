#include "housing/design_cache.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <span>

#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

CHouseDesignCache g_HouseDesignCache;

CHouseDesignCacheEntry::CHouseDesignCacheEntry(uint32_t serial, uint32_t revision, int32_t count,
                                               uint32_t position, int16_t z)
    : m_Serial(serial), m_Revision(revision), m_Count(count), m_Position(position), m_Z(z),
      m_Components(static_cast<size_t>(count > 0 ? count : 0)) {}

namespace {

constexpr const char* kDesignCacheFile = "Multicache.dat";
constexpr long kDesignCacheVersion = 5;
// Longer lines are cut here, as a reader with a line buffer of this size would.
constexpr size_t kDesignCacheLineLimit = 254;
// Lookups raise a use count up to here.
constexpr int32_t kUseCountCeiling = 50;
// A use count from the file is taken as written within these bounds: the lowest leaves room
// for every save's decrement without running out of range.
constexpr long kUseCountFloor = INT32_MIN + 1;
constexpr long kUseCountTop = INT32_MAX;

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
    if (!entry) return nullptr;
    if (entry->m_UseCount < kUseCountCeiling) ++entry->m_UseCount;
    // The most recently used designs stay in front, where eviction spares them.
    auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                           [entry](const auto& candidate) { return candidate.get() == entry; });
    if (it != m_Entries.begin()) m_Entries.splice(m_Entries.begin(), m_Entries, it);
    return entry;
}

void CHouseDesignCache::EvictHouse(uint32_t serial) {
    // Only the design standing where the house stands goes: the same house seen elsewhere
    // keeps its other designs, so coming back there asks the server for nothing.
    const CHouseDesignCacheEntry* entry = Lookup(serial);
    if (!entry) return;
    std::erase_if(m_Entries, [entry](const auto& candidate) { return candidate.get() == entry; });
}

void CHouseDesignCache::Evict(uint32_t serial) {
    if (serial != kEvictLeastUsed) {
        EvictHouse(serial);
        return;
    }
    if (m_Entries.empty()) return;
    // The newest tenth (at least one) is spared, so a design just received is never the one
    // to go while an older one is left; behind them the least used goes, the oldest on a tie.
    const size_t spared = static_cast<size_t>(std::max<int32_t>(1, Limit() / 10));
    if (m_Entries.size() <= spared) {
        m_Entries.pop_back();
        return;
    }
    auto least = std::next(m_Entries.begin(), static_cast<std::ptrdiff_t>(spared));
    for (auto it = least; it != m_Entries.end(); ++it)
        if ((*it)->m_UseCount <= (*least)->m_UseCount) least = it;
    m_Entries.erase(least);
}

void CHouseDesignCache::Add(std::unique_ptr<CHouseDesignCacheEntry> entry, bool atFront) {
    if (!entry) return;
    if (atFront)
        m_Entries.push_front(std::move(entry));
    else
        m_Entries.push_back(std::move(entry));
    TrimToSize();
}

bool CHouseDesignCache::ApplyToHouse(uint32_t serial) {
    const CHouseDesignCacheEntry* entry = Find(serial);
    return entry && ApplyToHouse(*entry);
}

bool CHouseDesignCache::ApplyToHouse(const CHouseDesignCacheEntry& entry) {
    CItem* house = FindHouse(entry.m_Serial);
    if (!house) return false;
    const size_t count = std::min(entry.m_Components.size(), static_cast<size_t>(std::max(entry.m_Count, 0)));
    BuildMultiFromDesign(house, std::span(entry.m_Components.data(), count));
    return true;
}

int32_t CHouseDesignCache::Limit() {
    if (g_OptionHouseCacheSize < 1) g_OptionHouseCacheSize = 1;
    return g_OptionHouseCacheSize;
}

void CHouseDesignCache::AddComponent(uint32_t serial, const HouseDesignComponent& component) {
    CHouseDesignCacheEntry* entry = Find(serial);
    if (!entry) return;
    // The count names the components that count: the array is cut to it before the new one
    // goes at the end.
    entry->m_Components.resize(static_cast<size_t>(std::max(entry->m_Count, 0)));
    entry->m_Components.push_back(component);
    ++entry->m_Count;
    ++entry->m_Revision;
}

void CHouseDesignCache::RemoveComponent(uint32_t serial, const HouseDesignComponent& component) {
    CHouseDesignCacheEntry* entry = Find(serial);
    if (!entry) return;
    const size_t count =
        std::min(entry->m_Components.size(), static_cast<size_t>(std::max(entry->m_Count, 0)));
    const auto end = entry->m_Components.begin() + static_cast<std::ptrdiff_t>(count);
    const auto found = std::find_if(entry->m_Components.begin(), end, [&](const HouseDesignComponent& c) {
        return c.graphic == component.graphic && c.hue == component.hue && c.x == component.x &&
               c.y == component.y && c.z == component.z;
    });
    if (found == end) return;
    entry->m_Components.erase(found);
    --entry->m_Count;
    ++entry->m_Revision;
}

void CHouseDesignCache::TrimToSize() {
    ++m_TrimCount;
    while (m_Entries.size() > static_cast<size_t>(Limit()))
        Evict(kEvictLeastUsed);
}

void CHouseDesignCache::Parse(std::string_view text) {
    m_Entries.clear();
    std::unique_ptr<CHouseDesignCacheEntry> pending;
    long wanted = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, std::min(end - pos, kDesignCacheLineLimit)));
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        long version = 0;
        if (std::sscanf(line.c_str(), " ver %ld", &version) == 1) {
            // An older file's designs are in a form this reader does not know.
            if (version < kDesignCacheVersion) break;
            continue;
        }
        long v[7] = {};
        if (!pending) {
            const int read = std::sscanf(line.c_str(), "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld", &v[0], &v[1],
                                         &v[2], &v[3], &v[4], &v[5], &v[6]);
            if (read < 3 || v[2] <= 0) continue;
            const long useCount = read >= 7 ? std::clamp(v[6], kUseCountFloor, kUseCountTop) : 1;
            // The components are taken line by line: a count the file does not back with
            // lines sizes nothing.
            pending = std::make_unique<CHouseDesignCacheEntry>(
                static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), 0,
                PackPosition(static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4])),
                static_cast<int16_t>(v[5]));
            pending->m_UseCount = static_cast<int32_t>(useCount);
            wanted = v[2];
            continue;
        }
        if (std::sscanf(line.c_str(), "%ld\t%ld\t%ld\t%ld\t%ld", &v[0], &v[1], &v[2], &v[3], &v[4]) < 1)
            continue;
        pending->m_Components.push_back(HouseDesignComponent{
            static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), static_cast<int16_t>(v[2]),
            static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4])});
        if (static_cast<long>(pending->m_Components.size()) < wanted) continue;
        pending->m_Count = static_cast<int32_t>(pending->m_Components.size());
        Add(std::move(pending), false);
    }
    // An entry cut short by the end of the file is dropped.
}

std::string CHouseDesignCache::Encode() {
    std::string out = " ver 5\n";
    char line[128];
    for (const auto& entry : m_Entries) {
        if (entry->m_UseCount > kUseCountFloor) --entry->m_UseCount;
        const size_t count =
            std::min(entry->m_Components.size(), static_cast<size_t>(std::max(entry->m_Count, 0)));
        std::snprintf(line, sizeof line, "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\n",
                      static_cast<long>(entry->m_Serial), static_cast<long>(entry->m_Revision),
                      static_cast<long>(count),
                      static_cast<long>(static_cast<int16_t>(entry->m_Position & 0xFFFF)),
                      static_cast<long>(static_cast<int16_t>(entry->m_Position >> 16)),
                      static_cast<long>(entry->m_Z), static_cast<long>(entry->m_UseCount));
        out += line;
        for (size_t i = 0; i < count; ++i) {
            const HouseDesignComponent& c = entry->m_Components[i];
            std::snprintf(line, sizeof line, "%ld\t%ld\t%ld\t%ld\t%ld\n", static_cast<long>(c.graphic),
                          static_cast<long>(c.hue), static_cast<long>(c.x), static_cast<long>(c.y),
                          static_cast<long>(c.z));
            out += line;
        }
    }
    return out;
}

void CHouseDesignCache::Load() {
    std::string text;
    ReadCharacterOrPlainFile(kDesignCacheFile, false, ReadUserFile, text);
    Parse(text);
}

void CHouseDesignCache::Save() {
    WriteCharacterOrPlainFile(kDesignCacheFile, false, Encode());
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("HouseCacheSize", [](int32_t) { g_HouseDesignCache.TrimToSize(); }) &&
    AddSettingsKeyHook(kKeyHouseCacheSize, [](std::string_view) { g_HouseDesignCache.TrimToSize(); });

} // namespace
