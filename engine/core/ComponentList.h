// The components of one object, in the order they were added: the first few in place, the rest
// on the heap once they outgrow it. Most objects have a transform and one or two more, so a
// loaded scene's objects need no list of their own on the heap.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace locura {

class Component;

class ComponentList {
public:
    using Owned = std::unique_ptr<Component>;
    static constexpr uint32_t kInPlace = 3;

    ComponentList() = default;
    /// A list that starts with `first`, as every object's starts with its transform.
    explicit ComponentList(Component* first) : count(1) { new (local) Owned(first); }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList();

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    Owned* begin() { return Items(); }
    Owned* end() { return Items() + count; }
    const Owned* begin() const { return Items(); }
    const Owned* end() const { return Items() + count; }
    const Owned& operator[](size_t i) const { return Items()[i]; }
    const Owned& back() const { return Items()[count - 1]; }

    void push_back(Owned component);
    /// Frees the components from index `from` on that match, keeping the others' order.
    template <class Match> void RemoveIf(size_t from, Match match) {
        TruncateAt(std::remove_if(begin() + from, end(), match));
    }

private:
    bool OnHeap() const { return capacity > kInPlace; }
    Owned* Items() { return OnHeap() ? heap : reinterpret_cast<Owned*>(local); }
    const Owned* Items() const { return OnHeap() ? heap : reinterpret_cast<const Owned*>(local); }
    void Grow();
    void TruncateAt(Owned* first);

    uint32_t count = 0;
    uint32_t capacity = kInPlace;
    union {
        alignas(Owned) unsigned char local[kInPlace * sizeof(Owned)];
        Owned* heap;
    };
};

} // namespace locura
