#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace locura {

SceneObject::SceneObject(World& world, Scene* scene, std::string name)
    : world(&world), scene(scene), name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->owner = this;
    // Every object needs it; looking the type up by its type_index hashes the class name.
    static const TypeInfo* transformType = nullptr;
    if (!transformType) transformType = TypeRegistry::Of<Transform>();
    t->type = transformType;
    transform = t.get();
    // Room for the transform and a few components in one allocation: most objects have that
    // many, and a large scene would otherwise regrow every object's list twice.
    components.reserve(4);
    components.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Parent() const {
    Transform* p = transform->Parent();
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
    world->PropagateActive(this, now);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo* type, uint8_t tickMask) {
    Component* c = component.get();
    c->owner = this;
    c->type = type ? type : TypeRegistry::Find(std::type_index(typeid(*c)));
    c->tickMask = tickMask;
    components.push_back(std::move(component));
    world->OnComponentAdded(c);
    return c;
}

void SceneObject::DestroyAtEndOfFrame() { world->Destroy(this); }

void SceneObject::SurviveLoads() {
    if (Parent()) {
        Log::Warn("SurviveLoads only works for root objects: \"" + name + "\"");
        return;
    }
    world->MoveToSurvivors(this);
}

} // namespace locura
