// A scene object: name, tag, layer, active flag, a transform and its components.
// Scenes own their objects; objects own their components. Create and destroy through World.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/ShortText.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace locura {

class Scene;
class World;

class SceneObject final : public Tracked {
public:
    ~SceneObject();
    // From the components' pool: an object and its transform are one block there.
    static void* operator new(std::size_t size) { return ComponentPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { ComponentPool::Free(p, size); }

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    /// The object's id in the scene or prefab file it came from ("" for objects made in code).
    std::string_view FileId() const { return fileId.View(); }
    void SetFileId(std::string_view value) { fileId.Assign(value); }
    const std::string& Tag() const;
    void SetTag(std::string value);
    bool CompareTag(std::string_view value) const;
    int Layer() const { return layer; }
    void SetLayer(int value) { layer = static_cast<uint8_t>(value < 0 ? 0 : (value > 31 ? 31 : value)); }

    bool ActiveSelf() const { return activeSelf; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    /// Activates or deactivates the object with everything below it. Deactivation stops every
    /// routine of the components on it and below it.
    void SetActive(bool active);
    void Activate() { SetActive(true); }
    void Deactivate() { SetActive(false); }
    /// Destroys the object (with everything below it) at the end of the frame.
    void DestroyAtEndOfFrame();

    Transform& GetTransform() const { return transform; }
    Scene* GetScene() const { return scene; }
    World& GetWorld() const { return *scene->world; }
    SceneObject* Parent() const;
    void SetParent(SceneObject* parent, bool keepWorld = true) {
        GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, keepWorld);
    }

    template <class T> T* AddComponent();
    /// Adds a component made by the type registry (or any factory); the object takes ownership.
    Component* AddComponent(std::unique_ptr<Component> component, const TypeInfo* type, uint8_t tickMask);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    /// First T on this object or below it (depth first), skipping inactive objects unless asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const ComponentList& Components() const { return components; }

    /// Keep this object (it must be a root) when single scenes are loaded.
    void SurviveLoads();
    bool SurvivesLoads() const { return survives; }
    /// Logically destroyed objects stay in memory until the end of the frame.
    bool PendingDestroy() const { return destroyQueued; }

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    SceneObject(Scene* scene, std::string name);

    void RefreshActive(bool wasActive);
    void SetLiveRecursive(bool live);

    // The flags, layer and tag first, in the four bytes after Tracked's.
    bool activeSelf : 1 = true;
    bool survives : 1 = false;
    bool destroyQueued : 1 = false;
    uint8_t layer : 5 = 0;  // 0 to 31
    uint16_t tag = 0;       // a number for its text: a game has a handful of tags, most objects none
    Scene* scene;      // never null: it knows the world
    std::string name;
    ShortText fileId;
    // Before the list, so that it outlives the components a destructor of theirs may ask it of.
    mutable Transform transform;
    ComponentList components{&transform};  // the transform first, not owned by it
};

template <class T>
T* SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
    return static_cast<T*>(AddComponent(std::make_unique<T>(), nullptr, TickMaskOf<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components)
        if (!c->destroyed)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
        if (!c->destroyed)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform.Children()) {
        if (!includeInactive && !child->Object().ActiveSelf()) continue;
        if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform.Children()) {
        if (!includeInactive && !child->Object().ActiveSelf()) continue;
        for (T* t : child->Object().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* at = this; at; at = at->Parent())
        if (T* t = at->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

} // namespace locura
