// The type registry: every component class registers its name, fields and operations once,
// beside the class, with LOCURA_REGISTER. Scene files, event lists, animation events and the
// script runner all reach fields and operations through it.
//
//   LOCURA_REGISTER(ScreenFade) {
//       c.Field("sceneToLoad", &ScreenFade::sceneToLoad);
//       c.Op("FadeOut", &ScreenFade::FadeOut);
//   }
//
// A class whose registered fields are private declares LOCURA_REFLECT(ScreenFade) inside it.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace locura {

class SceneObject;

struct FieldInfo {
    std::string name;
    bool readOnly = false;
    /// A plain member whose codec reads its value alone (`ReadsAlone`): a scene build may set it
    /// the moment it reads it, through `setParsed`.
    bool readsAlone = false;
    /// target: the Component* (or SceneObject* for the object type).
    std::function<bool(void* target, const Json& value, ReadContext& ctx, std::string& err)> set;
    /// The same from a parsed file's value, when the field's codec reads one (null otherwise:
    /// the value then goes through nlohmann JSON and `set`). A plain function that finds the
    /// member through `access`: a scene build calls it for nearly every field of every entry.
    bool (*setParsed)(const FieldInfo& field, void* target, const JsonValue& value, ReadContext& ctx,
                      std::string& err) = nullptr;
    /// For a reference that is a plain member: sets it to `object`, what a plain { "ref": id }
    /// names, looked up by the caller (null when no object holds `id`), with Read's faults. Null
    /// for every other field.
    bool (*setTarget)(const FieldInfo& field, void* target, SceneObject* object, std::string_view id,
                      std::string& err) = nullptr;
    std::function<Json(const void* target)> get;

    bool ReadParsed(void* target, const JsonValue& value, ReadContext& ctx, std::string& err) const {
        return setParsed(*this, target, value, ctx, err);
    }
    /// Keeps the member pointer or setter `setParsed` reaches the field through.
    template <class P>
    void KeepAccess(P p) {
        static_assert(std::is_trivially_copyable_v<P> && sizeof(P) <= sizeof(access));
        std::memcpy(access.data(), &p, sizeof p);
    }
    template <class P>
    P Access() const {
        P p;
        std::memcpy(&p, access.data(), sizeof p);
        return p;
    }

private:
    std::array<unsigned char, 2 * sizeof(void*)> access{};  // room for a pointer to a member function
};

struct OpInfo {
    std::string name;
    int arity = 0;  // 0 or 1
    /// Calls the operation; `arg` is null for arity 0. The result is null for void operations.
    std::function<bool(void* target, const Json* arg, ReadContext& ctx, std::string& err, Json& result)> call;
    /// Converts an argument without calling (arity 1 only): event lists check theirs at load.
    std::function<bool(const Json& arg, ReadContext& ctx, std::string& err)> readArg;
};

struct TypeInfo {
    std::string name;
    std::type_index id = typeid(void);
    /// Registered bases in declaration order: a door is an Items and an IInteractable.
    std::vector<std::type_index> baseIds;
    bool isObjectType = false;  // "SceneObject": the target is the object itself
    std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract classes and interfaces
    uint8_t tickMask = 0;
    /// What components of this type keep to name it (Component::SetType gives it); 0 till then.
    mutable uint16_t componentNumber = 0;
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<OpInfo> classOps;

    /// The class and every registered base reachable from it, each once: the class first, then
    /// its bases depth first in declaration order. Bases registered later are found too.
    std::vector<const TypeInfo*> Lineage() const;
    /// Looks in this class, then its registered bases (the first match in Lineage order).
    const FieldInfo* FindField(std::string_view field) const;
    const OpInfo* FindOp(std::string_view op) const;
    const OpInfo* FindClassOp(std::string_view op) const;
    /// Every field of the class and its bases, bases first.
    std::vector<const FieldInfo*> AllFields() const;
    /// This class or one of its registered bases is `other`.
    bool DerivesFrom(const TypeInfo& other) const;
};

template <class T>
class ClassBuilder;

template <class T>
struct Registrar {
    static void Register(ClassBuilder<T>& c);
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index id);
    template <class T> static const TypeInfo* Of() { return Find(std::type_index(typeid(T))); }
    /// The registered type of a live component (its own class, or the nearest registered base).
    static const TypeInfo* TypeOf(const Component& c);
    static std::vector<const TypeInfo*> All();

    /// Creates a component of a registered class on `object`; nullptr for unknown or abstract names.
    static Component* AddTo(SceneObject& object, const TypeInfo& type);

    template <class T> static bool Declare(const char* name);

    // Field and operation access by name, as the script runner and event lists use it.
    /// Sets a field; false with the reason in `err`.
    static bool SetField(void* target, const TypeInfo& type, std::string_view field, const Json& value,
                         ReadContext& ctx, std::string& err);
    static bool GetField(const void* target, const TypeInfo& type, std::string_view field, Json& out,
                         std::string& err);
    static bool Call(void* target, const TypeInfo& type, std::string_view op, const Json* arg, ReadContext& ctx,
                     std::string& err, Json* result = nullptr);
    static bool CallClass(const TypeInfo& type, std::string_view op, const Json* arg, ReadContext& ctx,
                          std::string& err, Json* result = nullptr);

private:
    static TypeInfo& Insert(TypeInfo info);
};

template <class T>
T* TargetAs(void* target) {
    if constexpr (std::is_same_v<T, SceneObject>) return static_cast<SceneObject*>(target);
    else if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(target));
    else return dynamic_cast<T*>(static_cast<Component*>(target));
}

namespace detail {
template <class A>
using Arg = std::remove_cv_t<std::remove_reference_t<A>>;

template <class R, class Invoke>
bool Finish(Invoke&& invoke, Json& result) {
    if constexpr (std::is_void_v<R>) {
        invoke();
        result = nullptr;
    } else {
        result = Codec<std::remove_cv_t<std::remove_reference_t<R>>>::Write(invoke());
    }
    return true;
}

template <class A>
bool ReadArg(const Json* arg, Arg<A>& value, ReadContext& ctx, std::string& err) {
    if (!arg) return err = "needs an argument", false;
    return Codec<Arg<A>>::Read(*arg, value, ctx, err);
}

template <class A>
bool CheckArg(const Json& arg, ReadContext& ctx, std::string& err) {
    Arg<A> value{};
    return Codec<Arg<A>>::Read(arg, value, ctx, err);
}
} // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(TypeInfo& info) : info(info) {}

    /// Declares a registered base; call once per base (a class may have several).
    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const std::type_index id(typeid(B));
        for (const std::type_index& known : info.baseIds)
            if (known == id) return *this;
        info.baseIds.push_back(id);
        return *this;
    }

    template <class M>
    ClassBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.set = [member](void* target, const Json& j, ReadContext& ctx, std::string& err) {
            return Codec<M>::Read(j, TargetAs<T>(target)->*member, ctx, err);
        };
        if constexpr (ReadsParsed<M>) {
            f.KeepAccess(member);
            f.setParsed = [](const FieldInfo& field, void* target, const JsonValue& j, ReadContext& ctx,
                             std::string& err) {
                return Codec<M>::Read(j, TargetAs<T>(target)->*field.Access<M T::*>(), ctx, err);
            };
        }
        if constexpr (ReadsParsed<M> && ReadsTarget<M>) {  // reaches the member as setParsed does
            f.setTarget = [](const FieldInfo& field, void* target, SceneObject* object, std::string_view id,
                             std::string& err) {
                return Codec<M>::ReadTarget(object, id, TargetAs<T>(target)->*field.Access<M T::*>(), err);
            };
        }
        f.readsAlone = ReadsParsed<M> && ReadsAlone<M>;
        f.get = [member](const void* target) {
            return Codec<M>::Write(TargetAs<T>(const_cast<void*>(target))->*member);
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    /// A field scripts and inspectors read but scene data may not set (run-time state).
    template <class M>
    ClassBuilder& State(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.readOnly = true;
        f.set = [](void*, const Json&, ReadContext&, std::string& err) { return err = "is read-only", false; };
        f.get = [member](const void* target) {
            return Codec<M>::Write(TargetAs<T>(const_cast<void*>(target))->*member);
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    /// A field reached through a getter and a setter (setter may be null for read-only).
    template <class G, class S>
    ClassBuilder& Property(const char* name, G getter, S setter) {
        using V = detail::Arg<decltype((std::declval<T&>().*getter)())>;
        FieldInfo f;
        f.name = name;
        f.get = [getter](const void* target) { return Codec<V>::Write((TargetAs<T>(const_cast<void*>(target))->*getter)()); };
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            f.readOnly = true;
            f.set = [](void*, const Json&, ReadContext&, std::string& err) { return err = "is read-only", false; };
        } else {
            f.set = [setter](void* target, const Json& j, ReadContext& ctx, std::string& err) {
                return SetThrough<V>(setter, target, j, ctx, err);
            };
            if constexpr (ReadsParsed<V>) {
                f.KeepAccess(setter);
                f.setParsed = [](const FieldInfo& field, void* target, const JsonValue& j, ReadContext& ctx,
                                 std::string& err) { return SetThrough<V>(field.Access<S>(), target, j, ctx, err); };
            }
        }
        info.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class C>
    ClassBuilder& Op(const char* name, R (C::*fn)()) { return AddOp0<R>(name, fn); }
    template <class R, class C>
    ClassBuilder& Op(const char* name, R (C::*fn)() const) { return AddOp0<R>(name, fn); }
    template <class R, class C, class A>
    ClassBuilder& Op(const char* name, R (C::*fn)(A)) { return AddOp1<R, A>(name, fn); }
    template <class R, class C, class A>
    ClassBuilder& Op(const char* name, R (C::*fn)(A) const) { return AddOp1<R, A>(name, fn); }

    template <class R>
    ClassBuilder& ClassOp(const char* name, R (*fn)()) {
        OpInfo op;
        op.name = name;
        op.call = [fn](void*, const Json*, ReadContext&, std::string&, Json& result) {
            return detail::Finish<R>([&] { return fn(); }, result);
        };
        info.classOps.push_back(std::move(op));
        return *this;
    }
    template <class R, class A>
    ClassBuilder& ClassOp(const char* name, R (*fn)(A)) {
        OpInfo op;
        op.name = name;
        op.arity = 1;
        op.call = [fn](void*, const Json* arg, ReadContext& ctx, std::string& err, Json& result) {
            detail::Arg<A> value{};
            if (!detail::ReadArg<A>(arg, value, ctx, err)) return false;
            return detail::Finish<R>([&] { return fn(value); }, result);
        };
        op.readArg = &detail::CheckArg<A>;
        info.classOps.push_back(std::move(op));
        return *this;
    }

private:
    template <class V, class S, class J>
    static bool SetThrough(S setter, void* target, const J& j, ReadContext& ctx, std::string& err) {
        V value{};
        if (!Codec<V>::Read(j, value, ctx, err)) return false;
        (TargetAs<T>(target)->*setter)(value);
        return true;
    }

    template <class R, class F>
    ClassBuilder& AddOp0(const char* name, F fn) {
        OpInfo op;
        op.name = name;
        op.call = [fn](void* target, const Json*, ReadContext&, std::string&, Json& result) {
            T* self = TargetAs<T>(target);
            return detail::Finish<R>([&] { return (self->*fn)(); }, result);
        };
        info.ops.push_back(std::move(op));
        return *this;
    }
    template <class R, class A, class F>
    ClassBuilder& AddOp1(const char* name, F fn) {
        OpInfo op;
        op.name = name;
        op.arity = 1;
        op.call = [fn](void* target, const Json* arg, ReadContext& ctx, std::string& err, Json& result) {
            detail::Arg<A> value{};
            if (!detail::ReadArg<A>(arg, value, ctx, err)) return false;
            T* self = TargetAs<T>(target);
            return detail::Finish<R>([&] { return (self->*fn)(value); }, result);
        };
        op.readArg = &detail::CheckArg<A>;
        info.ops.push_back(std::move(op));
        return *this;
    }

    TypeInfo& info;
};

template <class T>
bool TypeRegistry::Declare(const char* name) {
    TypeInfo info;
    info.name = name;
    info.id = std::type_index(typeid(T));
    info.isObjectType = std::is_same_v<T, SceneObject>;
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        info.tickMask = TickMaskOf<T>();
    }
    if constexpr (!std::is_same_v<T, SceneObject>) {
        info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    }
    TypeInfo& stored = Insert(std::move(info));
    ClassBuilder<T> builder(stored);
    Registrar<T>::Register(builder);
    return true;
}

#define LOCURA_REFLECT(Type) friend struct ::locura::Registrar<Type>

#define LOCURA_CONCAT_(a, b) a##b
#define LOCURA_CONCAT(a, b) LOCURA_CONCAT_(a, b)
// Use at global scope. LOCURA_REGISTER_NAMED gives the name for a qualified type.
#define LOCURA_REGISTER_NAMED(Type, Name)                                                           \
    template <>                                                                                     \
    void locura::Registrar<Type>::Register(locura::ClassBuilder<Type>& c);                          \
    namespace {                                                                                     \
    [[maybe_unused]] const bool LOCURA_CONCAT(locuraRegistered_, __LINE__) =                        \
        locura::TypeRegistry::Declare<Type>(Name);                                                  \
    }                                                                                               \
    template <>                                                                                     \
    void locura::Registrar<Type>::Register([[maybe_unused]] locura::ClassBuilder<Type>& c)
#define LOCURA_REGISTER(Type) LOCURA_REGISTER_NAMED(Type, #Type)

} // namespace locura
