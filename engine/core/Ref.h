// Weak references between scene objects and components. A Ref reads empty once its target
// has been destroyed; nothing but scenes and objects own anything.
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>

namespace locura {

/// A share of the token that says whether a target still lives. Copies share one token, counted
/// by hand: objects, components and their Refs live on the game thread only, so the count needs
/// no atomics. A handle is the token's number, not its address: a target keeps four bytes for
/// it beside its flags, where a pointer would take eight of a scene's tens of thousands.
class Lifeline {
public:
    Lifeline() = default;
    Lifeline(const Lifeline& other) : token(other.token) {
        if (token) ++At(token).holders;
    }
    Lifeline(Lifeline&& other) noexcept : token(std::exchange(other.token, 0)) {}
    Lifeline& operator=(Lifeline other) noexcept {
        std::swap(token, other.token);
        return *this;
    }
    ~Lifeline() { Release(token); }

    /// True while the target lives.
    bool Alive() const { return token && At(token).alive; }
    void Reset() { Release(std::exchange(token, 0)); }

private:
    friend class Tracked;
    struct Token {
        uint32_t holders = 1;
        bool alive = true;
    };
    // Tokens sit in blocks of a page; a number names its block and its place there (0: none).
    static constexpr uint32_t kPerBlockBits = 9;
    static constexpr uint32_t kBlocks = 1u << 15;  // 16 million tokens at once
    static Token* blocks[kBlocks];
    static Token& At(uint32_t number) {
        return blocks[number >> kPerBlockBits][number & ((1u << kPerBlockBits) - 1)];
    }

    explicit Lifeline(uint32_t shared) : token(shared) { ++At(token).holders; }
    /// A fresh token with one holder, and the way back: from a pool of its own, since a load
    /// makes one for every object a field refers to.
    static uint32_t NewToken();
    static void FreeToken(uint32_t number);
    static void Release(uint32_t number) {
        if (number && --At(number).holders == 0) FreeToken(number);
    }
    uint32_t token = 0;
};

/// Base of everything a Ref can point at: carries the token that dies with the target. The
/// token is made when the first Ref is taken, so the many objects and components nothing
/// points at (most of a loaded scene) never allocate one.
class Tracked {
public:
    Tracked() : life(0), ended(false) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    bool IsDestroyed() const { return ended; }
    /// Empty once destroyed: a Ref taken then reads empty at once.
    Lifeline Lifetime() const {
        if (ended) return {};
        if (!life) life = Lifeline::NewToken() & kLifeMask;  // the target's own share
        return Lifeline(life);
    }

protected:
    // Not virtual: nothing is deleted as a Tracked, and an object needs no table of its own.
    ~Tracked() { EndToken(); }

    /// Called once when the target is destroyed: every Ref to it reads empty from now on.
    void EndLifetime() {
        ended = true;
        EndToken();
    }

    // Four bytes and first: a derived class packs its own flags into the room after them.
private:
    static constexpr uint32_t kLifeMask = (1u << 31) - 1;
    void EndToken() {
        if (!life) return;
        Lifeline::At(life).alive = false;
        const uint32_t number = life;
        life = 0;
        Lifeline::Release(number);
    }
    mutable uint32_t life : 31;
    uint32_t ended : 1;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }

    void Reset(T* target = nullptr) {
        ptr = target;
        life.Reset();
        if (!target) return;
        const Tracked* tracked = nullptr;
        if constexpr (std::is_base_of_v<Tracked, T>) tracked = target;
        else tracked = dynamic_cast<const Tracked*>(target);
        if (tracked && !tracked->IsDestroyed()) life = tracked->Lifetime();
        else ptr = nullptr;
    }

    /// The target, or nullptr when empty or destroyed.
    T* Get() const { return ptr && life.Alive() ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* ptr = nullptr;
    Lifeline life;
};

} // namespace locura
