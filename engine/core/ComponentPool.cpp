#include "engine/core/ComponentPool.h"

#include <new>
#include <vector>

namespace locura {
namespace {
// Blocks in steps of 8 bytes: a class whose size is a multiple of 16 still gets blocks at
// multiples of 16 from a slab's 16-aligned start, and only those can need that alignment.
constexpr std::size_t kGranule = 8;
constexpr std::size_t kAlign = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kClasses = kMaxPooled / kGranule;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeNode {
    FreeNode* next;
};

struct SizeClass {
    FreeNode* free = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
};

struct Pools {
    SizeClass classes[kClasses];
    std::vector<void*> slabs;
    std::size_t inUse = 0;
    ~Pools() {
        for (void* slab : slabs) ::operator delete(slab, std::align_val_t(kAlign));
    }
};

Pools& P() {
    static Pools pools;
    return pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
} // namespace

void* ComponentPool::Allocate(std::size_t size) {
    if (size == 0 || size > kMaxPooled) return ::operator new(size, std::align_val_t(kAlign));
    std::size_t index = ClassOf(size);
    const std::size_t block = (index + 1) * kGranule;
    SizeClass& sc = P().classes[index];
    P().inUse += block;
    if (sc.free) {
        FreeNode* node = sc.free;
        sc.free = node->next;
        return node;
    }
    if (sc.cursor == nullptr || sc.cursor + block > sc.end) {
        char* slab = static_cast<char*>(::operator new(kSlabBytes, std::align_val_t(kAlign)));
        P().slabs.push_back(slab);
        sc.cursor = slab;
        sc.end = slab + kSlabBytes;
    }
    void* p = sc.cursor;
    sc.cursor += block;
    return p;
}

void ComponentPool::Free(void* p, std::size_t size) {
    if (!p) return;
    if (size == 0 || size > kMaxPooled) {
        ::operator delete(p, std::align_val_t(kAlign));
        return;
    }
    const std::size_t index = ClassOf(size);
    SizeClass& sc = P().classes[index];
    P().inUse -= (index + 1) * kGranule;
    auto* node = static_cast<FreeNode*>(p);
    node->next = sc.free;
    sc.free = node;
}

std::size_t ComponentPool::BytesInUse() { return P().inUse; }

} // namespace locura
