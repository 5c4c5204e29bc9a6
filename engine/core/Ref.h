// Weak references between scene objects and components. A Ref reads empty once its target
// has been destroyed; nothing but scenes and objects own anything.
#pragma once
#include <memory>
#include <type_traits>

namespace locura {

/// Base of everything a Ref can point at: carries the token that dies with the target. The
/// token is made when the first Ref is taken, so the many objects and components nothing
/// points at (most of a loaded scene) never allocate one. Game thread only, like the objects.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    bool IsDestroyed() const { return ended; }
    /// Empty once destroyed: a Ref taken then reads empty at once.
    std::weak_ptr<char> Lifetime() const {
        if (ended) return {};
        if (!life) life = std::make_shared<char>(1);
        return life;
    }

protected:
    /// Called once when the target is destroyed: every Ref to it reads empty from now on.
    void EndLifetime() {
        ended = true;
        if (life) *life = 0;
        life.reset();
    }

private:
    mutable std::shared_ptr<char> life;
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
        life.reset();
        if (!target) return;
        const Tracked* tracked = nullptr;
        if constexpr (std::is_base_of_v<Tracked, T>) tracked = target;
        else tracked = dynamic_cast<const Tracked*>(target);
        if (tracked && !tracked->IsDestroyed()) life = tracked->Lifetime();
        else ptr = nullptr;
    }

    /// The target, or nullptr when empty or destroyed.
    T* Get() const {
        if (!ptr) return nullptr;
        auto token = life.lock();
        return token && *token ? ptr : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* ptr = nullptr;
    std::weak_ptr<char> life;
};

} // namespace locura
