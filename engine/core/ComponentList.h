// The components of one object, in the order they were added: the first few in place, the rest
// on the heap once they outgrow it. Most objects have a transform and one or two more, so a
// loaded scene's objects need no list of their own on the heap.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    explicit ComponentList(Component* first) { new (words) Owned(first); }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList();

    size_t size() const {
        if (OnHeap()) return Heap().count;
        // Up to the last slot in use: an owner may let go of the first (the transform) first.
        return Word(2) ? 3 : Word(1) ? 2 : Word(0) ? 1 : 0;
    }
    bool empty() const { return size() == 0; }
    Owned* begin() { return Items(); }
    Owned* end() { return Items() + size(); }
    const Owned* begin() const { return Items(); }
    const Owned* end() const { return Items() + size(); }
    const Owned& operator[](size_t i) const { return Items()[i]; }
    const Owned& back() const { return Items()[size() - 1]; }
    /// The component at `i`, or null past the end: a loop that callbacks may lengthen asks this
    /// rather than the size each step.
    Component* At(size_t i) const {
        if (OnHeap()) return i < Heap().count ? Items()[i].get() : nullptr;
        return i < kInPlace ? reinterpret_cast<Component*>(Word(static_cast<int>(i))) : nullptr;
    }

    /// `component` is never null: in place, the slots in use end at the last that is not.
    void push_back(Owned component) {
        if (!OnHeap() && !Word(static_cast<int>(kInPlace) - 1)) {
            new (Items() + size()) Owned(std::move(component));
            return;
        }
        PushBackPastInPlace(std::move(component));
    }
    /// Frees the components from index `from` on that match, keeping the others' order.
    template <class Match> void RemoveIf(size_t from, Match match) {
        TruncateAt(std::remove_if(begin() + from, end(), match));
    }

private:
    // In place: up to three components and null in the slots past them, so the list keeps no
    // count of its own (an object is 8 bytes smaller). On the heap: the first word is the items'
    // address with its lowest bit set (a component and the heap's blocks are never at an odd
    // address), then the count and the room.
    struct HeapPart {
        std::uintptr_t taggedItems;
        uint32_t count;
        uint32_t capacity;
    };
    static_assert(sizeof(HeapPart) <= kInPlace * sizeof(Owned) && sizeof(Owned) == sizeof(std::uintptr_t));

    std::uintptr_t Word(int i) const {
        std::uintptr_t w;
        std::memcpy(&w, words + i * sizeof w, sizeof w);
        return w;
    }
    bool OnHeap() const { return Word(0) & 1; }
    HeapPart Heap() const {
        HeapPart h;
        std::memcpy(&h, words, sizeof h);
        return h;
    }
    void SetHeap(const HeapPart& h) { std::memcpy(words, &h, sizeof h); }
    Owned* Items() { return OnHeap() ? reinterpret_cast<Owned*>(Word(0) & ~std::uintptr_t(1)) : reinterpret_cast<Owned*>(words); }
    const Owned* Items() const { return const_cast<ComponentList*>(this)->Items(); }
    void PushBackPastInPlace(Owned component);
    void Grow();
    void TruncateAt(Owned* first);

    alignas(Owned) unsigned char words[kInPlace * sizeof(Owned)] = {};
};

} // namespace locura
