/*
 * Keeps the program-wide table of registered types and reaches their fields and operations by
 * name. Insert files each TypeInfo under its name and its type id, and Lineage turns a type's base
 * ids into the list that the other look-ups walk. SetField, GetField, Call and CallClass resolve a
 * name that way, then run the function stored with it and report failure through `err`. The table
 * has no lock, so registration must not overlap with look-ups on another thread.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/SceneObject.h"

#include <algorithm>
#include <unordered_map>

namespace locura {
namespace {
// The map takes a string_view key only while both this tag and std::equal_to<> are present; a
// string_view hashes the same as a std::string of equal text.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Tables {
    // Each entry is its own allocation, so the pointers in both maps, and the reference Declare
    // goes on filling after Insert, survive growth of this vector.
    std::vector<std::unique_ptr<TypeInfo>> types;
    // Looked up by the names scene files hold, without copying each into a string first.
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byId;
};
// Built on first use, because registrations run while globals are initialised, in no fixed order
// between source files.
Tables& Registry() {
    static Tables tables;
    return tables;
}

template <class List>
auto FindNamed(const List& list, std::string_view name) -> decltype(&list[0]) {
    for (const auto& item : list)
        if (item.name == name) return &item;
    return nullptr;
}
} // namespace

// Registering a name or id again points its map at the newer entry; the older one stays in `types`
// and so in All().
TypeInfo& TypeRegistry::Insert(TypeInfo info) {
    Tables& t = Registry();
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    t.byName[raw->name] = raw;
    t.byId[raw->id] = raw;
    t.types.push_back(std::move(owned));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& byName = Registry().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index id) {
    auto& byId = Registry().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& c) {
    if (c.Type()) return c.Type();
    return Find(std::type_index(typeid(c)));
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : Registry().types) out.push_back(t.get());
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return out;
}

Component* TypeRegistry::AddTo(SceneObject& object, const TypeInfo& type) {
    if (!type.create) return nullptr;
    return object.AddComponent(type.create(), &type, type.tickMask);
}

std::vector<const TypeInfo*> TypeInfo::Lineage() const {
    std::vector<const TypeInfo*> out;
    std::vector<const TypeInfo*> pending{this};
    while (!pending.empty()) {
        const TypeInfo* t = pending.back();
        pending.pop_back();
        // A base reached by two paths is dropped here on its second visit. With D : A, B and both
        // A and B : R, the result is D, A, R, B.
        if (std::find(out.begin(), out.end(), t) != out.end()) continue;
        out.push_back(t);
        // Reversed onto the stack so the first declared base is visited first.
        for (auto it = t->baseIds.rbegin(); it != t->baseIds.rend(); ++it)
            if (const TypeInfo* base = TypeRegistry::Find(*it)) pending.push_back(base);
    }
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // Trying the type's own list first spares building the Lineage vector for the common hit.
    if (const FieldInfo* f = FindNamed(fields, field)) return f;
    for (const TypeInfo* t : Lineage())
        if (const FieldInfo* f = FindNamed(t->fields, field)) return f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view op) const {
    if (const OpInfo* o = FindNamed(ops, op)) return o;
    for (const TypeInfo* t : Lineage())
        if (const OpInfo* o = FindNamed(t->ops, op)) return o;
    return nullptr;
}

const OpInfo* TypeInfo::FindClassOp(std::string_view op) const {
    if (const OpInfo* o = FindNamed(classOps, op)) return o;
    for (const TypeInfo* t : Lineage())
        if (const OpInfo* o = FindNamed(t->classOps, op)) return o;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    const std::vector<const TypeInfo*> chain = Lineage();
    std::vector<const FieldInfo*> out;
    // Walks the lineage backwards, so D, A, R, B yields the fields of B, R, A and then D. A name
    // declared in both a base and the class appears twice.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
    return out;
}

bool TypeInfo::DerivesFrom(const TypeInfo& other) const {
    for (const TypeInfo* t : Lineage())
        if (t == &other) return true;
    return false;
}

bool TypeRegistry::SetField(void* target, const TypeInfo& type, std::string_view field, const Json& value,
                            ReadContext& ctx, std::string& err) {
    const FieldInfo* f = type.FindField(field);
    if (!f) return err = "unknown field \"" + std::string(field) + "\" of " + type.name, false;
    return f->set(target, value, ctx, err);
}

bool TypeRegistry::GetField(const void* target, const TypeInfo& type, std::string_view field, Json& out,
                            std::string& err) {
    const FieldInfo* f = type.FindField(field);
    if (!f) return err = "unknown field \"" + std::string(field) + "\" of " + type.name, false;
    out = f->get(target);
    return true;
}

namespace {
bool Invoke(const OpInfo* o, const TypeInfo& type, std::string_view op, void* target, const Json* arg,
            ReadContext& ctx, std::string& err, Json* result) {
    if (!o) return err = "unknown operation \"" + std::string(op) + "\" of " + type.name, false;
    // An explicit JSON null counts as no argument. The opposite case, arity 1 with a null `arg`,
    // passes through and is refused by the operation's own ReadArg.
    if (o->arity == 0 && arg && !arg->is_null())
        return err = "operation \"" + std::string(op) + "\" takes no argument", false;
    Json ignored;
    // The operation must have somewhere to write its result, so `ignored` stands in when the
    // caller passes none. A failure keeps the inner reason after the prefix, as in: operation
    // "Open": needs an argument.
    if (!o->call(target, o->arity ? arg : nullptr, ctx, err, result ? *result : ignored)) {
        err = "operation \"" + std::string(op) + "\": " + err;
        return false;
    }
    return true;
}
} // namespace

bool TypeRegistry::Call(void* target, const TypeInfo& type, std::string_view op, const Json* arg, ReadContext& ctx,
                        std::string& err, Json* result) {
    return Invoke(type.FindOp(op), type, op, target, arg, ctx, err, result);
}

bool TypeRegistry::CallClass(const TypeInfo& type, std::string_view op, const Json* arg, ReadContext& ctx,
                             std::string& err, Json* result) {
    return Invoke(type.FindClassOp(op), type, op, nullptr, arg, ctx, err, result);
}

} // namespace locura
