// Weak references between scene objects and components. A Ref reads empty once its target
// has been destroyed; nothing but scenes and objects own anything.
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>

namespace locura {

/// A share of the token that says whether a target still lives. Copies share one token, counted
/// by hand: objects, components and their Refs live on the game thread only, so the count needs
/// no atomics, and a handle is one pointer.
class Lifeline {
public:
    Lifeline() = default;
    Lifeline(const Lifeline& other) : token(other.token) {
        if (token) ++token->holders;
    }
    Lifeline(Lifeline&& other) noexcept : token(std::exchange(other.token, nullptr)) {}
    Lifeline& operator=(Lifeline other) noexcept {
        std::swap(token, other.token);
        return *this;
    }
    ~Lifeline() { Release(token); }

    /// True while the target lives.
    bool Alive() const { return token && token->alive; }
    void Reset() { Release(std::exchange(token, nullptr)); }

private:
    friend class Tracked;
    struct Token {
        uint32_t holders = 1;
        bool alive = true;
    };
    explicit Lifeline(Token* shared) : token(shared) { ++token->holders; }
    /// A fresh token with one holder, and the way back: from a pool of its own, since a load
    /// makes one for every object a field refers to.
    static Token* NewToken();
    static void FreeToken(Token* t);
    static void Release(Token* t) {
        if (t && --t->holders == 0) FreeToken(t);
    }
    Token* token = nullptr;
};

/// Base of everything a Ref can point at: carries the token that dies with the target. The
/// token is made when the first Ref is taken, so the many objects and components nothing
/// points at (most of a loaded scene) never allocate one.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;


    bool IsDestroyed() const { return ended; }
    /// Empty once destroyed: a Ref taken then reads empty at once.
    Lifeline Lifetime() const {
        if (ended) return {};
        if (!life) life = Lifeline::NewToken();  // the target's own share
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

    // Kept small and first: a derived class packs its own flags into the room after `ended`.
private:
    void EndToken() {
        if (!life) return;
        life->alive = false;
        Lifeline::Release(std::exchange(life, nullptr));
    }
    mutable Lifeline::Token* life = nullptr;
    bool ended = false;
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
