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

// Constant-initialised, not a function's static: every object and component of a load comes
// through here, and a guard asked on each of them cost more than the bump itself.
constinit Pools pools;

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

[[gnu::noinline]] void* NewSlab(SizeClass& sc, std::size_t block) {
    char* slab = static_cast<char*>(::operator new(kSlabBytes, std::align_val_t(kAlign)));
    pools.slabs.push_back(slab);
    sc.cursor = slab + block;
    sc.end = slab + kSlabBytes;
    return slab;
}
} // namespace

void* ComponentPool::Allocate(std::size_t size) {
    if (size == 0 || size > kMaxPooled) return ::operator new(size, std::align_val_t(kAlign));
    const std::size_t index = ClassOf(size);
    const std::size_t block = (index + 1) * kGranule;
    SizeClass& sc = pools.classes[index];
    pools.inUse += block;
    if (FreeNode* node = sc.free) {
        sc.free = node->next;
        return node;
    }
    char* at = sc.cursor;
    if (static_cast<std::size_t>(sc.end - at) < block) return NewSlab(sc, block);
    sc.cursor = at + block;
    return at;
}

void ComponentPool::Free(void* p, std::size_t size) {
    if (!p) return;
    if (size == 0 || size > kMaxPooled) {
        ::operator delete(p, std::align_val_t(kAlign));
        return;
    }
    const std::size_t index = ClassOf(size);
    SizeClass& sc = pools.classes[index];
    pools.inUse -= (index + 1) * kGranule;
    auto* node = static_cast<FreeNode*>(p);
    node->next = sc.free;
    sc.free = node;
}

std::size_t ComponentPool::BytesInUse() { return pools.inUse; }

} // namespace locura
