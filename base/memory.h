// Allocation helpers, the object tag and the registry of live tagged objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_set>

inline constexpr uint32_t kObjectTag = 0xFEEDBEEF;
inline constexpr uintptr_t kFreedMemoryPattern = 0xDDDDDDDD;

void InitMemory();
void ShutdownMemory();
void* AllocMemory(size_t size);
void FreeMemory(void* block, const char* source = nullptr);
bool IsLivePointer(const void* pointer);
// Overwrites the bytes with zeros in a way the compiler may not leave out (passwords in
// buffers that are done with).
void WipeBytes(void* bytes, size_t size);

// Objects that carry the tag derive from this; the tag is the first field.
class CTaggedObject {
public:
    CTaggedObject();
    CTaggedObject(const CTaggedObject&);
    CTaggedObject& operator=(const CTaggedObject&) { return *this; }
    virtual ~CTaggedObject();
    uint32_t m_Tag = kObjectTag;
};

// True only for a pointer to a live tagged object: not null, not the freed
// pattern, registered as live, and carrying the tag. Membership is tested
// before the tag is read, so a dangling pointer is never dereferenced.
bool IsValidObject(const CTaggedObject* object);

// Registry of live tagged objects.
class CObjectRegistry {
public:
    void Register(const CTaggedObject* object);
    void Unregister(const CTaggedObject* object);
    bool Contains(const CTaggedObject* object) const;
    size_t Count() const;

private:
    mutable std::mutex m_Lock;
    std::unordered_set<const CTaggedObject*> m_Live;
};

extern CObjectRegistry* g_ObjectRegistry;
void CreateObjectRegistry();
void DestroyObjectRegistry();
