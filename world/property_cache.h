// The object property cache: the property lists the server sent (a name line and property
// lines, each a localized-string id with its TAB-separated arguments), the requests for lists
// that are newer than the cached ones, and the HTML texts the item-properties window and the
// shop and bill lists show.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "base/strings.h"

class CItem;
class CStaticObject;

struct PropertyEntry {
    uint32_t clilocId = 0;
    // As received; may be empty.
    std::u16string arguments;
};

inline constexpr uint8_t kPropertyListReceived = 0;
inline constexpr uint8_t kPropertyListDeferred = 4;

struct PropertyList {
    // In the order stored; the first is the name line.
    std::list<PropertyEntry> entries;
    int32_t revision = 0;
    // kPropertyListReceived, or kPropertyListDeferred for a placeholder (no entries, revision 0).
    uint8_t state = kPropertyListReceived;
};

// A request waiting for its list. Time 0 is a real tick value (the tick wraps), so whether it
// went out is its own flag.
struct PendingPropertyRequest {
    uint32_t sentTime = 0;
    bool sent = false;
};

// Ordered by the serial as a signed number.
extern std::map<int32_t, std::unique_ptr<PropertyList>> g_PropertyCache;
// Ordered by the serial as an unsigned number, so requests go out in ascending serials.
extern std::map<uint32_t, PendingPropertyRequest> g_PendingPropertyRequests;
// 1: one 0xD6 message carries every new serial; 0: one 0xBF sub-command 0x10 per serial.
extern int32_t g_BatchPropertyRequests;

inline constexpr size_t kPropertyCacheTrimThreshold = 20000;
inline constexpr int32_t kPropertyCacheTrimCount = 2000;
inline constexpr uint32_t kPropertyRequestTimeout = 1500;
inline constexpr int32_t kMaxPropertyRequestsInFlight = 15;
// Argument texts are kept to this many characters.
inline constexpr size_t kMaxPropertyArgumentChars = 511;

// One line of a received list; a null text stores the line without arguments.
void StorePropertyList(uint32_t serial, int32_t revision, uint32_t clilocId, const char16_t* arguments);
// Before the first line of a received list: the old list goes.
void RemovePropertyList(uint32_t serial);
// After the last line: the request is answered and the windows that show the object refresh.
void OnPropertyListReceived(uint32_t serial);

// True when the serial is not cached or its list is older than the revision.
bool IsPropertyListStale(uint32_t serial, int32_t revision);
// Single Click mode: an object lying in the world gets a placeholder; anything else is queued.
void RequestPropertyList(uint32_t serial);
// Queued with no send time; a serial already queued keeps its state.
void QueuePropertyRequest(uint32_t serial);
// A placeholder replaces any cached list.
void DeferPropertyList(uint32_t serial);
// Every pending request becomes a placeholder (entering Single Click mode).
void DeferPendingPropertyRequests();
// Every placeholder is queued (leaving Single Click mode).
void RequeueDeferredPropertyLists();
// What the revision handlers (0xDC, 0xBF sub-command 0x10) do with an announced revision.
void OnPropertyRevision(uint32_t serial, int32_t revision);

// The world step: drops answered-too-late and orphaned requests, then sends new ones up to 15
// in flight.
void RequestPendingProperties();
// Removes up to n serials: first those whose object is gone, then those lying in the world,
// then any; never the held item's.
void TrimPropertyCache(int32_t n);
// At login: no pending requests, and no cached list but the held item's.
void ClearPropertyCaches();
// The program start's state; tests reset through it.
void ResetPropertyCache();

// Entries of the serial's list; 0 when not cached.
int32_t GetPropertyCount(uint32_t serial);
bool IsPropertyListDeferred(uint32_t serial);
// The cached list, or null.
const PropertyList* FindPropertyList(uint32_t serial);
// Containers, spellbooks, corpses, mobiles and a few graphics show properties.
bool CanShowProperties(const CStaticObject* object);

// The name line (or the item's own name), replacing the output.
void BuildObjectNameHtml(uint32_t serial, CWideString& output, bool centred, bool keepFirstArgument);
// The property lines joined by "<BR>", replacing the output.
void BuildPropertiesHtml(uint32_t serial, CWideString& output, bool centred, bool noPlaceholderText);
// One line's localized text with its arguments, words capitalised; anchor tags are dropped from
// the arguments (they come from other players and must not become links).
CWideString FormatPropertyEntry(uint32_t clilocId, const std::u16string& arguments);
