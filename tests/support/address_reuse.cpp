// The test program's operator new and delete: malloc and free with the block's size in front
// of it, so that a delete without a size still knows it; kept and handed out again while a
// CAddressReuse lives.
#include "address_reuse.h"

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

// Named after the file: the suites compile their sources eight to a batch.
namespace address_reuse {
namespace {

// The size is kept in front of the block, in a header that keeps the block's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

struct KeptBlock {
    std::size_t size;
    void* block;
};

std::mutex g_Lock;
int g_Active = 0;
// Fixed room, reserved once, so that keeping a block never allocates.
constexpr std::size_t kKeptLimit = 4096;
std::vector<KeptBlock>* g_Kept = nullptr;

void* Allocate(std::size_t size) {
    {
        const std::lock_guard<std::mutex> lock(g_Lock);
        if (g_Active && g_Kept)
            for (auto kept = g_Kept->rbegin(); kept != g_Kept->rend(); ++kept)
                if (kept->size == size) {
                    void* block = kept->block;
                    g_Kept->erase(std::next(kept).base());
                    return block;
                }
    }
    auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!raw) return nullptr;
    *reinterpret_cast<std::size_t*>(raw) = size;
    return raw + kHeader;
}

void Release(void* block) {
    if (!block) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
    {
        const std::lock_guard<std::mutex> lock(g_Lock);
        if (g_Active && g_Kept && g_Kept->size() < kKeptLimit) {
            g_Kept->push_back(KeptBlock{*reinterpret_cast<std::size_t*>(raw), block});
            return;
        }
    }
    std::free(raw);
}

void Activate() {
    auto* kept = new std::vector<KeptBlock>;
    kept->reserve(kKeptLimit);
    {
        const std::lock_guard<std::mutex> lock(g_Lock);
        if (g_Active++ == 0) std::swap(kept, g_Kept);
    }
    delete kept; // null, unless a guard was already active
}

void Deactivate() {
    std::vector<KeptBlock>* kept = nullptr;
    {
        const std::lock_guard<std::mutex> lock(g_Lock);
        if (--g_Active == 0) std::swap(kept, g_Kept);
    }
    if (!kept) return;
    for (const KeptBlock& block : *kept)
        std::free(static_cast<unsigned char*>(block.block) - kHeader);
    delete kept;
}

} // namespace
} // namespace address_reuse

CAddressReuse::CAddressReuse() {
    address_reuse::Activate();
}

CAddressReuse::~CAddressReuse() {
    address_reuse::Deactivate();
}

void* operator new(std::size_t size) {
    if (void* p = address_reuse::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = address_reuse::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return address_reuse::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return address_reuse::Allocate(size);
}
void operator delete(void* p) noexcept {
    address_reuse::Release(p);
}
void operator delete[](void* p) noexcept {
    address_reuse::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    address_reuse::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    address_reuse::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    address_reuse::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    address_reuse::Release(p);
}
