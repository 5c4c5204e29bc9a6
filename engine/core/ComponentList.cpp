#include "engine/core/ComponentList.h"

#include "engine/core/Component.h"

#include <new>
#include <utility>

namespace locura {

ComponentList::~ComponentList() {
    TruncateAt(begin());
    if (OnHeap()) ::operator delete(heap);
}

void ComponentList::push_back(Owned component) {
    if (count == capacity) Grow();
    new (Items() + count) Owned(std::move(component));
    ++count;
}

void ComponentList::TruncateAt(Owned* first) {
    Owned* stop = end();
    for (Owned* at = first; at != stop; ++at) at->~Owned();
    count = static_cast<uint32_t>(first - begin());
}

void ComponentList::Grow() {
    const uint32_t grown = capacity * 2;
    auto* items = static_cast<Owned*>(::operator new(grown * sizeof(Owned)));
    Owned* old = Items();
    for (uint32_t i = 0; i < count; ++i) {
        new (items + i) Owned(std::move(old[i]));
        old[i].~Owned();
    }
    if (OnHeap()) ::operator delete(heap);
    heap = items;
    capacity = grown;
}

} // namespace locura
