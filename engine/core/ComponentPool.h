// Memory for components and scene objects: fixed-size slabs per 16-byte size class, so
// components of one class made one after another sit side by side and the per-frame tick loops
// stay cache-friendly.
// Game thread only, like everything that creates components.
#pragma once
#include <cstddef>

namespace locura {

class ComponentPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size);
    /// Bytes of the pooled blocks handed out and not yet freed (for the memory benchmarks).
    static std::size_t BytesInUse();
};

} // namespace locura
