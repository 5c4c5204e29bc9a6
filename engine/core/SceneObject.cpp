/*
 * Keeps an object's tag, active state and component list, and tells the World when a live object
 * changes. Tags are kept once in a table shared by all objects, and an object holds just the
 * number of its text. Activity is worked out by walking up the parents, so SetActive reads the
 * state before it changes the flag, and RefreshActive compares that with the state after.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

namespace locura {
namespace {
/// Tag texts by number, for good: objects keep two bytes, and "" is number 0.
struct TagTable {
    std::deque<std::string> texts{std::string()};  // a deque: its texts never move
    // The keys are views into `texts`, so a text must stay in place and unchanged once it has a
    // number.
    std::unordered_map<std::string_view, uint16_t> numbers{{std::string_view(), 0}};
};
TagTable& Tags() {
    static auto* const tags = new TagTable;
    return *tags;
}
} // namespace

SceneObject::SceneObject(Scene* scene, std::string name) : scene(scene), name(std::move(name)) {
    transform.owner = this;
    // Every object needs it; looking the type up by its type_index hashes the class name.
    static uint16_t transformNumber = 0;
    if (!transformNumber) {
        transform.SetType(TypeRegistry::Of<Transform>());
        transformNumber = transform.typeNumber;
    }
    transform.typeNumber = transformNumber;
}

SceneObject::~SceneObject() {
    (void)components.begin()->release();  // the transform is a member
}

const std::string& SceneObject::Tag() const { return Tags().texts[tag]; }

bool SceneObject::CompareTag(std::string_view value) const { return Tags().texts[tag] == value; }

void SceneObject::SetTag(std::string value) {
    TagTable& tags = Tags();
    // Known tags are looked up before the limit is tested, so they can still be set when the table
    // is full.
    if (auto known = tags.numbers.find(value); known != tags.numbers.end()) {
        tag = known->second;
        return;
    }
    // Numbers run from 0 to 65535. With 65536 texts the next number would wrap to 0, the empty
    // tag, so the object keeps the tag it had.
    if (tags.texts.size() > UINT16_MAX) {
        Log::Error("Too many tags: \"" + value + "\" not set on \"" + name + "\"");
        return;
    }
    const auto number = static_cast<uint16_t>(tags.texts.size());
    // The text moves into the deque first, and the key views that stored text, not `value`, which
    // ends with this call.
    tags.numbers.emplace(tags.texts.emplace_back(std::move(value)), number);
    tag = number;
}

SceneObject* SceneObject::Parent() const {
    Transform* p = transform.Parent();
    return p ? &p->Object() : nullptr;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* at = this; at; at = at->Parent())
        if (!at->activeSelf) return false;
    return !destroyQueued;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active || destroyQueued) return;
    bool was = ActiveInHierarchy();
    activeSelf = active;
    RefreshActive(was);
}

void SceneObject::RefreshActive(bool wasActive) {
    bool now = ActiveInHierarchy();
    // Under an inactive parent, flipping the object's own flag leaves both states false, so
    // nothing is propagated.
    if (now == wasActive || !scene || !scene->IsLive()) return;
    GetWorld().PropagateActive(this, now);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo* type, uint8_t tickMask) {
    Component* c = component.get();
    c->owner = this;
    // Without a given type, typeid on the object itself finds its most derived class.
    c->SetType(type ? type : TypeRegistry::Find(std::type_index(typeid(*c))));
    c->tickMask = tickMask;
    components.push_back(std::move(component));
    if (scene->IsLive()) GetWorld().OnComponentAdded(c);  // a scene being built waits to go live
    return c;
}

void SceneObject::DestroyAtEndOfFrame() { GetWorld().Destroy(this); }

void SceneObject::SurviveLoads() {
    if (Parent()) {
        Log::Warn("SurviveLoads only works for root objects: \"" + name + "\"");
        return;
    }
    GetWorld().MoveToSurvivors(this);
}

} // namespace locura
