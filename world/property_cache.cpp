/*
 * Keeps property lists by object serial, together with the requests for lists still to be fetched.
 * A cache entry is either a received list or a deferred placeholder, which
 * RequeueDeferredPropertyLists turns into a request. Requests wait in g_PendingPropertyRequests
 * until RequestPendingProperties sends them, under a limit on unanswered ones, and
 * OnPropertyListReceived removes them. TrimPropertyCache bounds the cache and gives up the lists
 * of vanished objects first.
 */
#include "world/property_cache.h"

#include <utility>
#include <vector>

#include "base/tick.h"
#include "gump/gump_func.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "windows/window_func.h"
#include "world/object_updates.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

std::map<int32_t, std::unique_ptr<PropertyList>> g_PropertyCache;
std::map<uint32_t, PendingPropertyRequest> g_PendingPropertyRequests;
int32_t g_BatchPropertyRequests = 0;

namespace {

// Serials from 0x80000000 up become negative keys and sort first; casting back restores them. The
// pending map is keyed by the unsigned serial instead.
int32_t CacheKey(uint32_t serial) {
    return static_cast<int32_t>(serial);
}

PropertyList* FindList(uint32_t serial) {
    const auto it = g_PropertyCache.find(CacheKey(serial));
    return it == g_PropertyCache.end() ? nullptr : it->second.get();
}

// A serial that is about to get its first list or placeholder may make room first.
void TrimBeforeNewSerial(uint32_t serial) {
    // Trimming comes before the insertion, so the new entry cannot be among those removed.
    if (!g_PropertyCache.contains(CacheKey(serial)) && g_PropertyCache.size() > kPropertyCacheTrimThreshold)
        TrimPropertyCache(kPropertyCacheTrimCount);
}

// True when the object lies in the world (or is a mobile): it has no parent.
bool LiesInWorld(const CItem* object) {
    return object && object->m_Parent == nullptr;
}

} // namespace

void StorePropertyList(uint32_t serial, int32_t revision, uint32_t clilocId, const char16_t* arguments) {
    TrimBeforeNewSerial(serial);
    std::unique_ptr<PropertyList>& slot = g_PropertyCache[CacheKey(serial)];
    // Called once per property line: the same revision adds to the list, a different one starts it
    // afresh.
    if (!slot || slot->revision != revision) {
        slot = std::make_unique<PropertyList>();
        slot->revision = revision;
    }
    slot->state = kPropertyListReceived;
    std::list<PropertyEntry>& entries = slot->entries;
    // A repeated id replaces its old line and moves to the end: after A and B, a second A leaves
    // B, A.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->clilocId == clilocId) {
            entries.erase(it);
            break;
        }
    }
    PropertyEntry entry;
    entry.clilocId = clilocId;
    if (arguments) entry.arguments = arguments;
    entries.push_back(std::move(entry));
}

void RemovePropertyList(uint32_t serial) {
    g_PropertyCache.erase(CacheKey(serial));
}

void OnPropertyListReceived(uint32_t serial) {
    // Erasing the request also frees its place under the in-flight limit, which is counted from
    // this map.
    g_PendingPropertyRequests.erase(serial);
    RefreshWindowsForProperties(serial);
}

// A missing list counts as stale; an equal or newer stored revision does not.
bool IsPropertyListStale(uint32_t serial, int32_t revision) {
    const PropertyList* list = FindList(serial);
    return !list || list->revision < revision;
}

// Objects without a parent get only a placeholder. Worn or contained ones, and serials with no
// object, are queued for sending.
void RequestPropertyList(uint32_t serial) {
    if (LiesInWorld(FindObjectBySerial(serial)))
        DeferPropertyList(serial);
    else
        QueuePropertyRequest(serial);
}

void QueuePropertyRequest(uint32_t serial) {
    // An existing request is left alone, so one already sent keeps its time and is not sent twice.
    g_PendingPropertyRequests.try_emplace(serial);
}

void DeferPropertyList(uint32_t serial) {
    TrimBeforeNewSerial(serial);
    auto placeholder = std::make_unique<PropertyList>();
    placeholder->state = kPropertyListDeferred;
    // Replaces whatever was stored, including a received list with its entries.
    g_PropertyCache[CacheKey(serial)] = std::move(placeholder);
}

void DeferPendingPropertyRequests() {
    // Taken out first: a trim inside DeferPropertyList must not see a half-walked map.
    std::map<uint32_t, PendingPropertyRequest> pending = std::move(g_PendingPropertyRequests);
    // A moved-from map has no guaranteed content, hence the explicit clear.
    g_PendingPropertyRequests.clear();
    for (const auto& [serial, request] : pending)
        if (serial != 0) DeferPropertyList(serial);
}

void RequeueDeferredPropertyLists() {
    // Queuing changes only the pending map, so walking the cache here is sound. The placeholder
    // stays until a list replaces it.
    for (const auto& [key, list] : g_PropertyCache)
        if (list->state == kPropertyListDeferred) QueuePropertyRequest(static_cast<uint32_t>(key));
}

void OnPropertyRevision(uint32_t serial, int32_t revision) {
    if (!IsPropertyListStale(serial, revision)) return;
    if (GetItemPropsMode() == 3)
        RequestPropertyList(serial);
    else
        QueuePropertyRequest(serial);
}

void RequestPendingProperties() {
    if (IsRightButtonHeld()) return;
    if (!g_InWorld && !(g_GameConnection && g_GameConnection->gameMode)) return;

    uint32_t now = g_TickSource();
    int32_t inFlight = 0;
    // First pass: drops requests that timed out or whose serial is neither a known object nor
    // listed in an open shop, and counts the sent ones that remain.
    for (auto it = g_PendingPropertyRequests.begin(); it != g_PendingPropertyRequests.end();) {
        const PendingPropertyRequest& request = it->second;
        bool keep;
        if (request.sent && TickDifference(now, request.sentTime) > kPropertyRequestTimeout)
            keep = false; // not sent again; a later revision or click queues it anew
        else
            keep = FindObjectBySerial(it->first) != nullptr || IsListedInOpenShop(it->first);
        if (!keep) {
            it = g_PendingPropertyRequests.erase(it);
            continue;
        }
        if (request.sent) ++inFlight;
        ++it;
    }

    const bool batch = g_BatchPropertyRequests > 0;
    // Room for the 3-byte header and one 4-byte serial for each request the limit allows.
    uint8_t batchMessage[3 + 4 * kMaxPropertyRequestsInFlight];
    if (batch) BeginMessage(batchMessage, 0xD6);
    int32_t batched = 0;

    now = g_TickSource();
    if (inFlight >= kMaxPropertyRequestsInFlight) return;
    for (auto& [serial, request] : g_PendingPropertyRequests) {
        if (request.sent) continue;
        if (batch) {
            WriteMessageDword(batchMessage, serial);
            ++batched;
        } else {
            uint8_t single[9];
            BeginGeneralInfo(single, 0x10);
            WriteMessageDword(single, serial);
            SendGameMessage({single, GetMessageLength(single)});
        }
        request.sent = true;
        request.sentTime = now;
        // Counts earlier unanswered requests too: with three places left, three serials go out and
        // the rest wait for a later call.
        if (++inFlight >= kMaxPropertyRequestsInFlight) break;
    }
    if (batched > 0) SendGameMessage({batchMessage, GetMessageLength(batchMessage)});
}

// Removes up to n lists, each pass going through the keys from the start. The held item's list
// survives all three passes, so fewer than n may go; with nothing held, serial 0 gets no such
// protection.
void TrimPropertyCache(int32_t n) {
    const uint32_t held = g_HeldItem.serial;
    int32_t removed = 0;
    // Pass 1: objects gone; pass 2: gone or lying in the world; pass 3: any.
    for (int pass = 1; pass <= 3 && removed < n; ++pass) {
        for (auto it = g_PropertyCache.begin(); it != g_PropertyCache.end() && removed < n;) {
            const uint32_t serial = static_cast<uint32_t>(it->first);
            bool remove = false;
            if (serial != held || held == 0) {
                if (pass == 3) {
                    remove = true;
                } else {
                    const CItem* object = FindObjectBySerial(serial);
                    remove = !object || (pass == 2 && LiesInWorld(object));
                }
            }
            if (remove) {
                it = g_PropertyCache.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    }
}

// Goes through the trim so that the held item keeps its list, whereas ResetPropertyCache drops
// everything.
void ClearPropertyCaches() {
    g_PendingPropertyRequests.clear();
    TrimPropertyCache(static_cast<int32_t>(g_PropertyCache.size()));
}

void ResetPropertyCache() {
    g_PropertyCache.clear();
    g_PendingPropertyRequests.clear();
    g_BatchPropertyRequests = 0;
}

// A missing list gives 0, just as an empty one does; IsPropertyListDeferred tells a placeholder
// apart.
int32_t GetPropertyCount(uint32_t serial) {
    const PropertyList* list = FindList(serial);
    return list ? static_cast<int32_t>(list->entries.size()) : 0;
}

bool IsPropertyListDeferred(uint32_t serial) {
    const PropertyList* list = FindList(serial);
    return list && list->state == kPropertyListDeferred;
}

// The cache keeps ownership: the pointer dies when the list is trimmed, removed or replaced by
// another revision.
const PropertyList* FindPropertyList(uint32_t serial) {
    return FindList(serial);
}

bool CanShowProperties(const CStaticObject* object) {
    if (!object) return false;
    // A dynamic container qualifies whatever its graphic; anything else must fall in the ranges
    // below, whose ends are included, so 3086 passes and 3087 does not.
    if (object->IsDynamic() && object->IsContainer()) return true;
    const uint16_t g = object->m_Graphic;
    return (g >= 2979 && g <= 3086) || (g >= 4759 && g <= 4766) || (g >= 15946 && g <= 15957) ||
           (g >= 3796 && g <= 3806) || (g >= 4453 && g <= 4484) || g == 7976 || g == 7977;
}
