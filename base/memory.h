// Allocation helpers, the object tag and the registry of live tagged objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>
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
//
// Each object also gets an identity no other object ever has again (a count that only
// grows), because an address tells nothing once the object is gone: the next object may be
// built where it lay. A pool that hands an object out again gives it a new identity.
class CTaggedObject {
public:
    CTaggedObject();
    CTaggedObject(const CTaggedObject&);
    CTaggedObject& operator=(const CTaggedObject&) { return *this; }
    virtual ~CTaggedObject();
    uint64_t ObjectId() const { return m_ObjectId; }
    uint32_t m_Tag = kObjectTag;

private:
    friend void RenewObjectId(CTaggedObject* object);
    uint64_t m_ObjectId = 0;
};

// True only for a pointer to a live tagged object: not null, not the freed
// pattern, registered as live, and carrying the tag. Membership is tested
// before the tag is read, so a dangling pointer is never dereferenced.
//
// A bare pointer cannot tell its object from a later one at the same address: whatever
// keeps a pointer past the moment it took it keeps a CObjectHandle and asks with that.
bool IsValidObject(const CTaggedObject* object);
// The identity of the live object at the address, 0 when none lives there (0 is never an
// identity).
uint64_t LiveObjectId(const CTaggedObject* object);
// True when the object with this identity still lives at the address and carries the tag.
bool IsLiveObject(const CTaggedObject* object, uint64_t id);
// A pooled object handed out again is another object: handles to its last use go stale.
void RenewObjectId(CTaggedObject* object);
// The object has ended for everyone, though its memory stays until its owner frees it (a window
// whose freeing waits for a call of its own to return): from now on IsValidObject and every
// handle answer false for it, as for a destroyed object, and no other object can be built at its
// address meanwhile.
void RetireObject(CTaggedObject* object);
// Whether the object's memory is still its own: alive or retired, not yet destroyed.
bool IsAllocatedObject(const CTaggedObject* object);
// A retired object is destroyed now: its destructor finds it alive, as any object it destroys.
void ReviveRetiredObject(CTaggedObject* object);

// A back reference: the pointer and the identity of the object it pointed to when it was
// taken. It reads and converts like the pointer; IsValidObject on the handle is false once
// that object is gone, even when another object has since been built at its address.
template <class T> class CObjectHandle {
public:
    CObjectHandle() = default;
    CObjectHandle(std::nullptr_t) {}
    CObjectHandle(T* object) : m_Object(object), m_Id(LiveObjectId(object)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> CObjectHandle(const CObjectHandle<U>& other)
        : m_Object(other.Get()), m_Id(other.Id()) {}
    CObjectHandle& operator=(T* object) {
        m_Object = object;
        m_Id = LiveObjectId(object);
        return *this;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> CObjectHandle& operator=(const CObjectHandle<U>& other) {
        m_Object = other.Get();
        m_Id = other.Id();
        return *this;
    }
    CObjectHandle& operator=(std::nullptr_t) {
        m_Object = nullptr;
        m_Id = 0;
        return *this;
    }

    T* Get() const { return m_Object; }
    uint64_t Id() const { return m_Id; }
    // The object while it lives, else null.
    T* Live() const { return IsLiveObject(m_Object, m_Id) ? m_Object : nullptr; }
    operator T*() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }

private:
    T* m_Object = nullptr;
    uint64_t m_Id = 0;
};

template <class T> bool IsValidObject(const CObjectHandle<T>& handle) {
    return IsLiveObject(handle.Get(), handle.Id());
}

// The one window or object of its kind that a global names (the radar, the options window): it
// reads as null once that object has ended or gone, so that nothing reaches an ended object
// through it, and a successor put in its place is never cleared by the end of the one before.
template <class T> class CLivePointer {
public:
    CLivePointer() = default;
    CLivePointer(std::nullptr_t) {}
    CLivePointer(T* object) : m_Object(object) {}
    CLivePointer& operator=(T* object) {
        m_Object = object;
        return *this;
    }
    CLivePointer& operator=(std::nullptr_t) {
        m_Object = nullptr;
        return *this;
    }
    T* Get() const { return m_Object.Live(); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

private:
    CObjectHandle<T> m_Object;
};
// The identity of an object, 0 for null: for "is this the same window as before" questions.
inline uint64_t ObjectIdOf(const CTaggedObject* object) {
    return object ? object->ObjectId() : 0;
}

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
