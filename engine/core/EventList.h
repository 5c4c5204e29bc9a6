// A list of calls wired in scene data; buttons, on-screen buttons, animation events and
// timelines fire them. Each entry calls one registered operation (zero or one argument) on a
// component, or on the object itself through the "SceneObject" type. Scene form:
//   [{ "target": { "ref": "menu", "component": "UIMenuManager" }, "call": "CargarEscenaMenu", "arg": "Menu" }]
#pragma once
#include "engine/core/Codec.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace locura {

struct TypeInfo;
struct OpInfo;

class EventList {
public:
    /// Calls every entry in the order it was added. An entry whose target (or listener owner)
    /// has been destroyed is skipped; an entry that fails logs one ERROR line and the rest run.
    /// Entries added or removed by a call take effect on the next Invoke.
    void Invoke();

    /// Adds a call of `call` on the object itself (Activate, Deactivate, SetActive, Destroy...).
    /// The operation, its arity and the argument are checked now; false with `err` if they do not fit.
    bool Add(SceneObject& object, std::string_view call, const Json* arg, std::string& err);
    /// Adds a call of `call` on `component`, looked up in the component's registered type.
    bool Add(Component& component, std::string_view call, const Json* arg, std::string& err);
    /// Adds code to run in its turn; skipped once `owner` is destroyed.
    void AddListener(Component& owner, std::function<void()> fn);
    void Clear() { entries.clear(); }

    bool Empty() const { return entries.empty(); }
    size_t Size() const { return entries.size(); }

    /// Reads the scene form (null reads as empty). Every entry is checked at once: the target
    /// resolves, the operation exists on its type, the arity matches and the argument converts.
    bool Read(const Json& value, ReadContext& ctx, std::string& err);
    /// The scene form of the registry calls (code listeners are not data and are left out).
    Json Write() const;

private:
    struct Entry {
        Ref<SceneObject> object;
        Ref<Component> component;
        bool onComponent = false;
        const TypeInfo* type = nullptr;
        const OpInfo* op = nullptr;
        Json arg;  // null when the operation takes none
        // Objects the argument refers to, resolved when the entry was read.
        std::vector<std::pair<std::string, Ref<SceneObject>>> argRefs;
        Ref<Component> listenerOwner;
        std::function<void()> listener;
    };

    bool Append(SceneObject& object, Component* component, const TypeInfo& type, std::string_view call,
                const Json* arg, ReadContext& ctx, std::string& err);
    bool ReadEntry(const Json& value, ReadContext& ctx, std::string& err);
    static void Fire(const Entry& entry);

    std::vector<Entry> entries;
};

template <>
struct Codec<EventList> {
    static bool Read(const Json& j, EventList& v, ReadContext& ctx, std::string& err) { return v.Read(j, ctx, err); }
    static Json Write(const EventList& v) { return v.Write(); }
};

} // namespace locura
