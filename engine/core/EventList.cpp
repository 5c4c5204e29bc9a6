/*
 * Checks, stores and fires calls on scene objects and components, with plain code listeners kept
 * in the same ordered list. Both Add overloads and ReadEntry end in Append, so a stored registry
 * call has a known operation, a fitting arity and an argument that has converted once. Invoke
 * walks a copy of the list, and Fire finds each target again, since it may be gone, and converts
 * the stored argument anew. Read and Write carry the registry calls from and to scene JSON.
 */
#include "engine/core/EventList.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace locura {
namespace {
bool IsEntryKey(const std::string& key) { return key == "target" || key == "call" || key == "arg"; }
} // namespace

bool EventList::Add(SceneObject& object, std::string_view call, const Json* arg, std::string& err) {
    // This context has no resolveObject, so an object id inside `arg` resolves to null here,
    // unlike in a call read from a scene.
    ReadContext ctx;
    return Append(object, nullptr, *TypeRegistry::Of<SceneObject>(), call, arg, ctx, err);
}

bool EventList::Add(Component& component, std::string_view call, const Json* arg, std::string& err) {
    const TypeInfo* type = TypeRegistry::TypeOf(component);
    // The comma expression sets `err` and then yields false, the pattern for faults throughout
    // these methods.
    if (!type) return err = "the component's class is not registered", false;
    ReadContext ctx;
    return Append(component.Object(), &component, *type, call, arg, ctx, err);
}

// Such an entry leaves `type` and `op` null, so Fire and Write test `listener` before they touch
// either.
void EventList::AddListener(Component& owner, std::function<void()> fn) {
    Entry entry;
    entry.listenerOwner.Reset(&owner);
    entry.listener = std::move(fn);
    entries.push_back(std::move(entry));
}

bool EventList::Append(SceneObject& object, Component* component, const TypeInfo& type, std::string_view call,
                       const Json* arg, ReadContext& ctx, std::string& err) {
    const OpInfo* op = type.FindOp(call);
    if (!op) return err = "unknown operation \"" + std::string(call) + "\" of " + type.name, false;
    // A JSON null counts as no argument for an operation that takes none, but for one that takes
    // an argument it is passed to readArg, which decides.
    bool given = arg && !arg->is_null();
    if (op->arity == 0 && given) return err = "operation \"" + op->name + "\" takes no argument", false;
    if (op->arity == 1 && !arg) return err = "operation \"" + op->name + "\" needs an argument", false;

    Entry entry;
    entry.object.Reset(&object);
    // Kept apart from the Ref, which reads as null once the component is destroyed: without the
    // flag Fire would take the entry for a call on the object and use the wrong target type.
    entry.onComponent = component != nullptr;
    entry.component.Reset(component);
    entry.type = &type;
    entry.op = op;
    if (op->arity == 1) {
        // Keep what the argument refers to now: the file's ids mean nothing once it is loaded.
        ReadContext capture;
        capture.contentDir = ctx.contentDir;
        // Notes each id that resolves while readArg runs, so Fire can answer the same ids later
        // without the file's context.
        capture.resolveObject = [&](std::string_view id) -> SceneObject* {
            SceneObject* found = ctx.resolveObject ? ctx.resolveObject(id) : nullptr;
            if (found) entry.argRefs.emplace_back(id, Ref<SceneObject>(found));
            return found;
        };
        // A trial conversion: only its success and the noted references matter, and the JSON
        // itself is what the entry keeps.
        if (!op->readArg(*arg, capture, err)) return err = "argument of \"" + op->name + "\": " + err, false;
        entry.arg = *arg;
    }
    entries.push_back(std::move(entry));
    return true;
}

void EventList::Invoke() {
    if (entries.empty()) return;
    const std::vector<Entry> snapshot = entries;  // a call may change this list
    for (const Entry& entry : snapshot) Fire(entry);
}

void EventList::Fire(const Entry& entry) {
    if (entry.listener) {
        if (entry.listenerOwner) entry.listener();
        return;
    }
    SceneObject* object = entry.object.Get();
    Component* component = entry.component.Get();
    if (!object || (entry.onComponent && !component)) return;
    void* target = entry.onComponent ? static_cast<void*>(component) : static_cast<void*>(object);

    ReadContext ctx;
    // Ids are answered only from what Append noted; one that was never resolved, or whose object
    // has since been destroyed, gives null.
    ctx.resolveObject = [&entry](std::string_view id) -> SceneObject* {
        for (const auto& [refId, ref] : entry.argRefs)
            if (refId == id) return ref.Get();
        return nullptr;
    };
    std::string err;
    if (TypeRegistry::Call(target, *entry.type, entry.op->name, entry.op->arity ? &entry.arg : nullptr, ctx, err))
        return;
    Log::Error("Event call \"" + entry.op->name + "\" on \"" + object->Name() + "\" (" + entry.type->name +
               ") failed: " + err);
}

bool EventList::Read(const Json& value, ReadContext& ctx, std::string& err) {
    if (value.is_null()) {
        entries.clear();
        return true;
    }
    if (!value.is_array()) return err = "expected an array of calls", false;
    // Filled apart and moved in at the end, so a fault in a later call leaves the present entries
    // as they were.
    EventList read;
    read.entries.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (!read.ReadEntry(value[i], ctx, err)) {
            // The index counts from 0, so a bad key in the second entry reads: call 1: unknown key
            // "x".
            err = "call " + std::to_string(i) + ": " + err;
            return false;
        }
    }
    entries = std::move(read.entries);
    return true;
}

bool EventList::ReadEntry(const Json& value, ReadContext& ctx, std::string& err) {
    if (!value.is_object()) return err = "expected { \"target\": ..., \"call\": ... }", false;
    for (auto it = value.begin(); it != value.end(); ++it)
        if (!IsEntryKey(it.key())) return err = "unknown key \"" + it.key() + "\"", false;
    auto target = value.find("target");
    if (target == value.end()) return err = "\"target\" is missing", false;
    auto call = value.find("call");
    if (call == value.end() || !call->is_string()) return err = "\"call\" must be an operation name", false;

    SceneObject* object = nullptr;
    std::string typeName;
    if (!ReadObjectRef(*target, ctx, object, typeName, err)) return false;
    if (!object) return err = "\"target\" is null", false;

    auto arg = value.find("arg");
    const Json* argValue = arg == value.end() ? nullptr : &*arg;
    const std::string& op = call->get_ref<const std::string&>();
    // A target without a component name means the object itself, whose operations are those
    // registered for SceneObject.
    if (typeName.empty()) return Append(*object, nullptr, *TypeRegistry::Of<SceneObject>(), op, argValue, ctx, err);

    Component* component = FindComponentByTypeName(*object, typeName);
    if (!component)
        return err = "object \"" + (*target)["ref"].get<std::string>() + "\" has no component \"" + typeName + "\"",
               false;
    return Append(*object, component, *TypeRegistry::Find(typeName), op, argValue, ctx, err);
}

Json EventList::Write() const {
    Json out = Json::array();
    for (const Entry& entry : entries) {
        if (entry.listener) continue;
        Json call;
        call["target"] = entry.onComponent ? WriteObjectRef(nullptr, entry.component.Get())
                                           : WriteObjectRef(entry.object.Get(), nullptr);
        call["call"] = entry.op->name;
        // The argument goes out as the JSON it came in as, so object ids in it stay those of the
        // source data, whatever has become of the objects.
        if (entry.op->arity == 1) call["arg"] = entry.arg;
        out.push_back(std::move(call));
    }
    return out;
}

} // namespace locura
