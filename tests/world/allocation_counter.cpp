// The test program's operator new and delete: plain malloc and free, counted while a
// CAllocationCounter is active.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// A count and not a flag, so that the end of an inner counter does not stop an outer one. Both
// values are atomic because any thread may allocate.
std::atomic<int> g_Counting{0};
std::atomic<int64_t> g_Allocations{0};

// Size 0 asks for one byte, since malloc(0) may return null and operator new would take that for a
// failure. Relaxed order is enough: only the number matters, and no other data is published
// through it.
void* Allocate(std::size_t size) {
    if (g_Counting.load(std::memory_order_relaxed)) g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
} // namespace

CAllocationCounter::CAllocationCounter() {
    // The total is shared by all counters, so a new one restarts it. It is cleared before counting
    // is switched on.
    g_Allocations = 0;
    ++g_Counting;
}
CAllocationCounter::~CAllocationCounter() {
    --g_Counting;
}
int64_t CAllocationCounter::Count() const {
    return g_Allocations.load();
}

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
// Every form of delete ends in free because every form of new above takes its memory from malloc.
// Frees do not lower the count.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
