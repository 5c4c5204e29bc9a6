/*
 * Holds the slower paths of a small vector of owned components: the push past the three in-place
 * slots, the cut that both removal and destruction use, and the move to a larger heap block.
 */
#include "engine/core/ComponentList.h"

#include "engine/core/Component.h"

#include <utility>

namespace locura {

ComponentList::~ComponentList() {
    TruncateAt(begin());
    if (OnHeap()) ::operator delete(Items());
}

void ComponentList::PushBackPastInPlace(Owned component) {
    const size_t count = size();
    if (!OnHeap() || Heap().capacity == count) Grow();
    HeapPart h = Heap();
    new (Items() + count) Owned(std::move(component));
    h.count = static_cast<uint32_t>(count + 1);
    SetHeap(h);
}

void ComponentList::TruncateAt(Owned* first) {
    // Read once: in place, size() is worked out from the very slots this loop nulls, so end()
    // would move.
    Owned* stop = end();
    for (Owned* at = first; at != stop; ++at) {
        at->~Owned();
        new (at) Owned();  // in place, a null slot is one not in use
    }
    const auto count = static_cast<uint32_t>(first - begin());
    if (!OnHeap()) return;
    HeapPart h = Heap();
    h.count = count;
    SetHeap(h);
}

void ComponentList::Grow() {
    const auto count = static_cast<uint32_t>(size());
    // Room goes from 3 in place to 6 on the heap, then 12, 24.
    const uint32_t grown = OnHeap() ? Heap().capacity * 2 : kInPlace * 2;
    auto* items = static_cast<Owned*>(::operator new(grown * sizeof(Owned)));
    Owned* old = Items();
    for (uint32_t i = 0; i < count; ++i) {
        new (items + i) Owned(std::move(old[i]));
        old[i].~Owned();
    }
    if (OnHeap()) ::operator delete(old);
    SetHeap({reinterpret_cast<std::uintptr_t>(items) | 1, count, grown});
}

} // namespace locura
