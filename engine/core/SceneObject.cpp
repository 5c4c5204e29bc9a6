#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <unordered_set>

namespace locura {
namespace {
/// One copy of each tag text, for good: objects point at it.
const std::string* SharedTag(std::string value) {
    static const std::string none;
    if (value.empty()) return &none;
    static auto* const tags = new std::unordered_set<std::string>;
    return &*tags->insert(std::move(value)).first;
}
} // namespace

SceneObject::SceneObject(Scene* scene, std::string name) : scene(scene), name(std::move(name)), tag(SharedTag({})) {
    transform.owner = this;
    // Every object needs it; looking the type up by its type_index hashes the class name.
    static uint16_t transformNumber = 0;
    if (!transformNumber) {
        transform.SetType(TypeRegistry::Of<Transform>());
        transformNumber = transform.typeNumber;
    }
    transform.typeNumber = transformNumber;
    components.push_back(ComponentList::Owned(&transform));
}

SceneObject::~SceneObject() {
    (void)components.begin()->release();  // the transform is a member
}

void SceneObject::SetTag(std::string value) { tag = SharedTag(std::move(value)); }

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
    if (now == wasActive || !scene || !scene->IsLive()) return;
    GetWorld().PropagateActive(this, now);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo* type, uint8_t tickMask) {
    Component* c = component.get();
    c->owner = this;
    c->SetType(type ? type : TypeRegistry::Find(std::type_index(typeid(*c))));
    c->tickMask = tickMask;
    components.push_back(std::move(component));
    GetWorld().OnComponentAdded(c);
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
