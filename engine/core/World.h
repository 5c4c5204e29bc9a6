// The running game: loaded scenes, the per-frame tick lists, routines, engine systems, and the
// frame itself. One World is current at a time (the app's, or a test's).
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace locura {

/// An engine layer that takes part in the frame (input, physics, animation, audio, render).
/// Each hook runs at its step of the frame; see World::Step.
class System {
public:
    virtual ~System() = default;
    virtual void OnInput() {}                     // 1
    virtual void OnPointerEvents() {}             // 2
    virtual void OnPhysicsStep(float /*dt*/) {}   // 3, after the components' OnPhysicsStep
    virtual void OnPhysicsEvents() {}             // 3, volume enter / stay / leave
    virtual void OnAnimate(float /*dt*/) {}       // 6
    virtual void OnAudio(float /*realDt*/) {}     // 8
    virtual void OnRender() {}                    // 8
    virtual void OnEndFrame() {}                  // 9, before destroyed objects are freed
    virtual void OnSceneUnloading(Scene&) {}      // before a scene's objects are destroyed
};

enum class LoadMode { Single, Additive };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    /// One whole frame with `realSeconds` of real time passed:
    /// 1 input, 2 pointer events, 3 physics steps (OnPhysicsStep, step, volume events),
    /// 4 OnStart then OnFrame, 5 routines, 6 animation, 7 OnAfterFrame, 8 audio and render,
    /// 9 end of frame (queued destroys, a requested scene load, freeing).
    void Step(float realSeconds);
    /// Step in two halves, for a caller that acts at the start of the frame (the script runner):
    /// BeginFrame advances the clocks, RunFrame runs steps 1 to 9.
    void BeginFrame(float realSeconds);
    void RunFrame();

    // Objects
    /// Creates a live, active object in `scene` (default: the active scene).
    SceneObject* CreateObject(const std::string& name, Scene* scene = nullptr);
    /// Creates an object in a scene being built (no callbacks until the scene goes live).
    SceneObject* CreateStagedObject(Scene& staging, const std::string& name);
    /// Destroys at the end of the frame.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    /// Destroys at once: callbacks run and references read empty now; memory goes at the end of the frame.
    void DestroyNow(SceneObject* object);
    void DestroyNow(Component* component);

    // Queries over loaded scenes (surviving objects included), skipping destroyed objects.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    SceneObject* FindByName(std::string_view name) const;
    template <class T> T* FindComponent(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindComponents(bool includeInactive = false) const;
    /// Calls fn for every live object of every loaded scene, in scene then creation order.
    void ForEachObject(const std::function<void(SceneObject&)>& fn) const;

    // Scenes
    Scene& ActiveScene();
    const Scene& ActiveScene() const;
    /// Loaded scenes in load order; the surviving-objects scene last.
    std::vector<Scene*> LoadedScenes() const;
    /// Components waiting for their first frame's OnStart.
    size_t PendingStarts() const { return startQueue.size(); }
    Scene& SurvivorScene() { return *survivors; }
    /// A scene not yet loaded, for a loader to fill.
    std::unique_ptr<Scene> NewStagingScene(const std::string& name);
    /// Makes a filled staging scene loaded: Single replaces every scene (survivors stay).
    /// The new scene goes live (OnCreate, OnActivated) and becomes the active scene.
    void CommitScene(std::unique_ptr<Scene> scene, LoadMode mode);
    /// Frees every object of a staging scene (no callbacks: they never went live).
    void ClearStaging(Scene& staging);
    /// Moves the objects of a staging scene into `target` (default: the active scene), under
    /// `parent` when given, and makes them live. Returns the moved roots.
    std::vector<SceneObject*> AdoptStaged(Scene& staging, Scene* target = nullptr, SceneObject* parent = nullptr);
    /// Runs `action` at the end of the current frame (used for scene loads).
    void AtEndOfFrame(std::function<void()> action);

    // Systems and routines
    void AddSystem(System* system);
    void RemoveSystem(System* system);
    /// Adds a system the World owns (destroyed with it).
    template <class T> T* AddOwnedSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        AddSystem(raw);
        ownedSystems.push_back(std::move(system));
        return raw;
    }
    /// The first system of type T, or nullptr.
    template <class T> T* FindSystem() const {
        for (System* s : systems)
            if (T* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    /// The system of type T, made (owned by the World) on first use.
    template <class T> T& GetOrAddSystem() {
        if (T* t = FindSystem<T>()) return *t;
        return *AddOwnedSystem(std::make_unique<T>());
    }
    RoutineScheduler& Routines() { return routines; }

    // Used by SceneObject and Component
    void MoveToSurvivors(SceneObject* object);
    void PropagateActive(SceneObject* object, bool active);
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component);
    void OnComponentAdded(Component* component);

private:
    static constexpr int kFrameList = 0;
    static constexpr int kPhysicsList = 1;
    static constexpr int kAfterList = 2;
    template <int List> void RunTickList();
    void RunStarts();
    void EndOfFrame();
    void CompactTickLists();
    void FreeDestroyed();
    void DestroyObjectTree(SceneObject* object);
    void UnloadScene(Scene& scene);
    void GoLive(Scene& scene);
    void AddTicks(Component* c);
    void RemoveTicks(Component* c);
    void PropagateFrom(SceneObject& object, bool active, uint64_t since);
    void ActivateKnown(Component* c, uint64_t& since);
    static bool Create(Component* c);
    bool StillActive(const SceneObject& object, uint64_t& since) const;

    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> survivors;
    Scene* active = nullptr;
    std::vector<std::unique_ptr<Scene>> unloaded;  // freed at the end of the frame

    std::vector<Component*> ticks[3];
    // Beside each tick list, its components' schedules: compacting a list renumbers their slots
    // without looking each one up.
    std::vector<Component::Schedule*> tickSchedules[3];
    bool ticksDirty[3] = {false, false, false};
    std::vector<Component*> startQueue;
    // Counts the propagations of a change of activity: while it stands still, an object known
    // to be active in its hierarchy still is, without walking up to the root to ask again.
    uint64_t activityChanges = 0;
    // The children each propagation walks, copied one level above another: callbacks may
    // reparent or destroy them meanwhile, and one shared list spares a copy of its own per object.
    std::vector<Transform*> walkedChildren;

    std::vector<Ref<SceneObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    std::vector<std::function<void()>> endOfFrame;
    bool hasDestroyed = false;

    std::vector<System*> systems;
    std::vector<std::unique_ptr<System>> ownedSystems;
    RoutineScheduler routines;
    double physicsAccumulator = 0;
    World* previous = nullptr;
};

template <class T>
T* World::FindComponent(bool includeInactive) const {
    T* found = nullptr;
    for (Scene* scene : LoadedScenes()) {
        for (const auto& obj : scene->objects) {
            if (obj->PendingDestroy() || (!includeInactive && !obj->ActiveInHierarchy())) continue;
            if ((found = obj->GetComponent<T>())) return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (Scene* scene : LoadedScenes())
        for (const auto& obj : scene->objects) {
            if (obj->PendingDestroy() || (!includeInactive && !obj->ActiveInHierarchy())) continue;
            for (T* t : obj->GetComponents<T>()) out.push_back(t);
        }
    return out;
}

} // namespace locura
