/*
 * Tracks tagged objects by address and identity, so that a stale pointer can be recognised without
 * reading through it. Constructors and destructors keep the Live map up to date, and the validity
 * functions ask that map, then the tag. The registry is a separate, optional set: it receives only
 * objects built while it exists, and validity does not depend on it.
 */
#include "base/memory.h"

#include <atomic>
#include <cstdlib>
#include <unordered_map>

namespace {

bool g_MemoryInitialised = false;

// Every live tagged object and its identity, whether or not the registry object exists yet,
// so that validity never depends on reading memory that may have been freed.
struct LiveSet {
    std::mutex lock;
    std::unordered_map<const CTaggedObject*, uint64_t> objects;
};
std::atomic<uint64_t> g_LastObjectId{0};
uint64_t NextObjectId() {
    // fetch_add returns the old count, so the first identity is 1 and 0 stays free to mean no
    // object.
    return g_LastObjectId.fetch_add(1, std::memory_order_relaxed) + 1;
}
LiveSet& Live() {
    static LiveSet* set = new LiveSet; // outlives every static object that carries a tag
    return *set;
}

} // namespace

CObjectRegistry* g_ObjectRegistry = nullptr;

void InitMemory() {
    g_MemoryInitialised = true;
}
void ShutdownMemory() {
    g_MemoryInitialised = false;
}

void* AllocMemory(size_t size) {
    return std::malloc(size);
}

void FreeMemory(void* block, const char*) {
    if (!IsLivePointer(block)) return;
    std::free(block);
}

// Compares the pointer's value only; the memory behind it is not read.
bool IsLivePointer(const void* pointer) {
    return pointer != nullptr && reinterpret_cast<uintptr_t>(pointer) != kFreedMemoryPattern;
}

void WipeBytes(void* bytes, size_t size) {
    // Writes through a volatile pointer count as visible effects, so the compiler must keep them.
    volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

CTaggedObject::CTaggedObject() : m_ObjectId(NextObjectId()) {
    {
        // The inner scope releases this lock before the registry takes its own, so the two are not
        // held together.
        std::lock_guard<std::mutex> guard(Live().lock);
        Live().objects[this] = m_ObjectId;
    }
    if (g_ObjectRegistry) g_ObjectRegistry->Register(this);
}

// Takes nothing from the source: the copy is a new object with its own identity and entry.
CTaggedObject::CTaggedObject(const CTaggedObject&) : CTaggedObject() {}

CTaggedObject::~CTaggedObject() {
    if (g_ObjectRegistry) g_ObjectRegistry->Unregister(this);
    {
        std::lock_guard<std::mutex> guard(Live().lock);
        Live().objects.erase(this);
    }
    m_Tag = 0;
}

bool IsValidObject(const CTaggedObject* object) {
    if (!IsLivePointer(object)) return false;
    {
        std::lock_guard<std::mutex> guard(Live().lock);
        if (!Live().objects.count(object)) return false;
    }
    return object->m_Tag == kObjectTag;
}

uint64_t LiveObjectId(const CTaggedObject* object) {
    if (!IsLivePointer(object)) return 0;
    std::lock_guard<std::mutex> guard(Live().lock);
    const auto found = Live().objects.find(object);
    return found == Live().objects.end() ? 0 : found->second;
}

bool IsLiveObject(const CTaggedObject* object, uint64_t id) {
    // Without the test for 0, an empty handle would match, since LiveObjectId also answers 0 for
    // null.
    return id != 0 && LiveObjectId(object) == id && object->m_Tag == kObjectTag;
}

void RetireObject(CTaggedObject* object) {
    // Only the tag is cleared. The map entry stays until the destructor runs, which is how
    // IsAllocatedObject still finds a retired object.
    if (IsValidObject(object)) object->m_Tag = 0;
}

bool IsAllocatedObject(const CTaggedObject* object) {
    return LiveObjectId(object) != 0;
}

void ReviveRetiredObject(CTaggedObject* object) {
    if (IsAllocatedObject(object)) object->m_Tag = kObjectTag;
}

void RenewObjectId(CTaggedObject* object) {
    // A handle taken under identity 7 fails once the object has become 12, though the address is
    // the same.
    object->m_ObjectId = NextObjectId();
    std::lock_guard<std::mutex> guard(Live().lock);
    Live().objects[object] = object->m_ObjectId;
}

void CObjectRegistry::Register(const CTaggedObject* object) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Live.insert(object);
}

void CObjectRegistry::Unregister(const CTaggedObject* object) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Live.erase(object);
}

bool CObjectRegistry::Contains(const CTaggedObject* object) const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Live.count(object) != 0;
}

size_t CObjectRegistry::Count() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Live.size();
}

void CreateObjectRegistry() {
    if (!g_ObjectRegistry) g_ObjectRegistry = new CObjectRegistry;
}

void DestroyObjectRegistry() {
    delete g_ObjectRegistry;
    g_ObjectRegistry = nullptr;
}
