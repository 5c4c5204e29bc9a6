/*
 * Runs the scene objects of a game: it owns the scenes, drives each frame and decides when
 * component callbacks fire. Objects are built in a scene that is not live, where no callbacks run;
 * going live or being activated leads through PropagateFrom to Create and ActivateKnown, which
 * queue first starts and fill the tick lists that RunFrame walks. Destruction has two stages:
 * callbacks run and flags are set first, and memory goes later in FreeDestroyed, so raw pointers
 * held by running loops stay valid for the rest of the frame. Callbacks may change activity at any
 * point, which is why `activityChanges` is checked after them.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace locura {
namespace {
World* current = nullptr;
// The position of a bit here is the index of its list in `ticks`, `tickSchedules` and `tickSlot`,
// so it has to agree with the index RunTickList is given.
constexpr uint8_t kListBits[3] = {kTickFrame, kTickPhysics, kTickAfterFrame};
constexpr uint8_t kAllTicks = kTickFrame | kTickPhysics | kTickAfterFrame;
constexpr uint8_t kStartsOrTicks = kAllTicks | kTickStart;
// A component with none of these bits has no callback to receive when it goes live or on its first
// frame, which lets PropagateFrom settle it by setting flags alone.
constexpr uint8_t kCallsGoingLive = kStartsOrTicks | kTickCreate | kTickActivated;

// By index: a hook may add a system (a canvas going live adds the event system), which
// would invalidate iterators; a system added mid-loop joins at once.
template <class F>
void ForEachSystem(const std::vector<System*>& systems, F&& fn) {
    for (size_t i = 0; i < systems.size(); ++i) fn(*systems[i]);
}
} // namespace

// Worlds nest: the newest is current and the destructor restores the one before, so they must end
// in reverse order of creation. The empty "Untitled" scene gives `active` a target from the start.
World::World() : survivors(std::make_unique<Scene>("DontDestroyOnLoad")) {
    previous = current;
    current = this;
    Time::Reset();
    survivors->live = true;
    survivors->world = this;
    auto first = std::make_unique<Scene>("Untitled");
    first->world = this;
    first->live = true;
    active = first.get();
    scenes.push_back(std::move(first));
}

// Systems are dropped only after the scenes, since UnloadScene still notifies them. `current` is
// restored last, so OnDestroy callbacks still find this world through Current().
World::~World() {
    startQueue.clear();  // nothing starts in a world that ends; its objects go below
    for (auto& scene : scenes) UnloadScene(*scene);
    UnloadScene(*survivors);
    scenes.clear();
    FreeDestroyed();
    unloaded.clear();
    systems.clear();
    ownedSystems.clear();
    current = previous;
}

// Requires a live World, as it dereferences without a check; CurrentOrNull serves callers that may
// run without one.
World& World::Current() { return *current; }
World* World::CurrentOrNull() { return current; }

// ---------------------------------------------------------------- frame

void World::Step(float realSeconds) {
    BeginFrame(realSeconds);
    RunFrame();
}

// Must run before RunFrame, which reads the delta times set here; Step does both in order.
void World::BeginFrame(float realSeconds) { Time::BeginFrame(realSeconds); }

void World::RunFrame() {
    ForEachSystem(systems, [&](System& s) { s.OnInput(); });
    ForEachSystem(systems, [&](System& s) { s.OnPointerEvents(); });

    physicsAccumulator += Time::DeltaTime();
    // Spends frame time in fixed steps and carries the rest over: if the step were 0.02 s, a 0.05
    // s frame would run two steps and keep 0.01 s. The small tolerance lets a sum that rounding
    // left just under a full step still count as one.
    while (physicsAccumulator + 1e-7 >= Time::kPhysicsStep) {
        physicsAccumulator -= Time::kPhysicsStep;
        RunTickList<kPhysicsList>();
        ForEachSystem(systems, [&](System& s) { s.OnPhysicsStep(Time::kPhysicsStep); });
        ForEachSystem(systems, [&](System& s) { s.OnPhysicsEvents(); });
    }
    // The tolerance above can leave a tiny negative remainder, which is cleared rather than
    // carried as a debt.
    if (physicsAccumulator < 0) physicsAccumulator = 0;

    // Starts come after the physics steps and before the frame list, so a component starting now
    // gets OnFrame in this frame but its first OnPhysicsStep in a later one.
    RunStarts();
    RunTickList<kFrameList>();
    routines.ResumeDue();
    ForEachSystem(systems, [&](System& s) { s.OnAnimate(Time::DeltaTime()); });
    RunTickList<kAfterList>();
    ForEachSystem(systems, [&](System& s) { s.OnAudio(Time::RealDeltaTime()); });
    ForEachSystem(systems, [&](System& s) { s.OnRender(); });
    EndOfFrame();
}

template <int List>
void World::RunTickList() {
    // Only started components sit in the tick lists, so the loop is a plain virtual call.
    auto& tick = ticks[List];
    // The count is fixed up front, so components added by a callback wait for the next pass. Those
    // removed meanwhile leave a null slot, and reading by index tolerates the vector growing.
    const size_t count = tick.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = tick[i];
        if (!c) continue;
        if constexpr (List == kFrameList) c->OnFrame();
        else if constexpr (List == kPhysicsList) c->OnPhysicsStep();
        else c->OnAfterFrame();
    }
}

void World::RunStarts() {
    std::vector<Component*> due;
    // Emptying the queue first means that components queued by an OnStart wait for the next
    // frame's RunStarts.
    due.swap(startQueue);
    for (Component* c : due) {
        // Cleared even when the start is skipped, so a component that was switched off before its
        // first frame can be queued again later.
        c->startQueued = false;
        if (c->destroyed || !c->activeAndEnabled || c->started) continue;
        // Set before the call: if OnStart switches the component off and on again, ActivateKnown
        // then adds its ticks instead of queueing a second start. AddTicks below does nothing for
        // slots already taken.
        c->started = true;
        c->OnStart();
        if (c->activeAndEnabled && !c->destroyed) AddTicks(c);
    }
}

void World::EndOfFrame() {
    // Repeats until both queues are empty, because OnDestroy and OnDeactivated may ask for more
    // destruction. The queues are moved out first so that such requests do not grow a vector being
    // iterated.
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
        auto objects = std::move(destroyObjects);
        auto comps = std::move(destroyComponents);
        destroyObjects.clear();
        destroyComponents.clear();
        for (auto& ref : objects)
            if (SceneObject* obj = ref.Get()) DestroyNow(obj);
        for (auto& ref : comps)
            if (Component* c = ref.Get()) DestroyNow(c);
    }
    // An action may queue another, which runs in a further round of this same loop. A Destroy
    // requested by an action waits for the next frame's end, as the loop above has finished.
    while (!endOfFrame.empty()) {
        auto actions = std::move(endOfFrame);
        endOfFrame.clear();
        for (auto& action : actions) action();
    }
    ForEachSystem(systems, [&](System& s) { s.OnEndFrame(); });
    // Slots may be renumbered only here, with no tick pass running; doing it during one would
    // shift entries under the loop.
    CompactTickLists();
    FreeDestroyed();
}

void World::AtEndOfFrame(std::function<void()> action) { endOfFrame.push_back(std::move(action)); }

// ---------------------------------------------------------------- tick lists

void World::AddTicks(Component* c) {
    if (!(c->tickMask & kAllTicks)) return;
    Component::Schedule& schedule = c->MadeSchedule();
    for (int list = 0; list < 3; ++list) {
        // A slot of -1 means not listed. Checking it makes repeated calls harmless and keeps a
        // component from ticking twice in a frame.
        if (!(c->tickMask & kListBits[list]) || schedule.tickSlot[list] >= 0) continue;
        schedule.tickSlot[list] = static_cast<int>(ticks[list].size());
        ticks[list].push_back(c);
        tickSchedules[list].push_back(&schedule);
    }
}

void World::RemoveTicks(Component* c) {
    Component::Schedule* schedule = c->ScheduleOrNull();
    if (!schedule) return;
    for (int list = 0; list < 3; ++list) {
        const int slot = schedule->tickSlot[list];
        if (slot < 0) continue;
        // Leaves a hole instead of erasing, so a pass in progress keeps its indexes. The matching
        // entry in `tickSchedules` goes stale but is not read while its tick entry is null.
        ticks[list][static_cast<size_t>(slot)] = nullptr;
        schedule->tickSlot[list] = -1;
        ticksDirty[list] = true;
    }
}

void World::CompactTickLists() {
    for (int list = 0; list < 3; ++list) {
        if (!ticksDirty[list]) continue;
        auto& tick = ticks[list];
        auto& schedules = tickSchedules[list];
        size_t j = 0;
        // Closes the holes while keeping the order: A, null, B, null, C becomes A, B, C with slots
        // 0, 1, 2. Since j never passes i, no unread entry is overwritten.
        for (size_t i = 0; i < tick.size(); ++i) {
            if (!tick[i]) continue;
            schedules[i]->tickSlot[list] = static_cast<int>(j);
            tick[j] = tick[i];
            schedules[j++] = schedules[i];
        }
        tick.resize(j);
        schedules.resize(j);
        ticksDirty[list] = false;
    }
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAdded(Component* c) {
    SceneObject& obj = *c->owner;
    if (!obj.scene || !obj.scene->live || !obj.ActiveInHierarchy()) return;
    uint64_t since = activityChanges;
    // OnCreate runs even for a disabled component; being enabled matters only to ActivateKnown. In
    // a scene that is not live, or on an inactive object, both wait for PropagateFrom.
    Create(c);
    if (StillActive(obj, since)) ActivateKnown(c, since);
}

void World::ActivateComponent(Component* c) {
    if (c->destroyed || c->activeAndEnabled || !c->enabled) return;
    SceneObject& obj = *c->owner;
    if (!obj.scene || !obj.scene->live || !obj.ActiveInHierarchy()) return;
    uint64_t since = activityChanges;
    ActivateKnown(c, since);
}

// `c`'s object was active in its hierarchy, in a live scene, when `since` was read.
void World::ActivateKnown(Component* c, uint64_t& since) {
    if (c->destroyed || c->activeAndEnabled || !c->enabled || !StillActive(*c->owner, since)) return;
    // A callback may destroy, switch off or activate it (or its object) meanwhile.
    if (!c->created && Create(c) &&
        (c->destroyed || c->activeAndEnabled || !c->enabled || !StillActive(*c->owner, since)))
        return;
    // Set before any callback, so that OnActivated can switch the component off again and
    // DeactivateComponent will act on it.
    c->activeAndEnabled = true;
    if (c->started)
        AddTicks(c);
    else if (!(c->tickMask & kStartsOrTicks))
        c->started = true;  // its first frame would call nothing: most of a loaded scene
    else if (!c->startQueued) {
        // A component switched off and on before its first frame is still in the queue, and this
        // flag keeps it from being entered twice.
        c->startQueued = true;
        startQueue.push_back(c);
    }
    if (c->tickMask & kTickActivated) c->OnActivated();
}

// Returns whether OnCreate ran: a class that does not override it has nothing to call.
bool World::Create(Component* c) {
    // Set before OnCreate so that a nested activation does not create it twice. It is set for
    // classes without OnCreate too, because OnDestroy is called only on created components.
    c->created = true;
    if (!(c->tickMask & kTickCreate)) return false;
    c->OnCreate();
    return true;
}

// Every change of a live object's activity goes through PropagateActive, so while the count
// stands at `since` the object is as active as it was then; after a change it is asked again.
bool World::StillActive(const SceneObject& object, uint64_t& since) const {
    // With `since` at 5 and the count at 7, the object is asked once more; if it is still active,
    // `since` becomes 7 and later checks end at this comparison.
    if (since == activityChanges) return true;
    if (!object.ActiveInHierarchy()) return false;
    since = activityChanges;
    return true;
}

void World::DeactivateComponent(Component* c) {
    if (!c->activeAndEnabled) return;
    // The flag goes first, so a nested call returns at once. A pending start stays queued, and
    // RunStarts skips it while the flag is off.
    c->activeAndEnabled = false;
    RemoveTicks(c);
    c->OnDeactivated();
}

void World::PropagateActive(SceneObject* obj, bool activeNow) {
    // Raised before the walk, so that an activation already under way further up the call stack
    // notices the change at its next StillActive check.
    ++activityChanges;
    PropagateFrom(*obj, activeNow, activityChanges);
}

// When activating, `obj` is active in its hierarchy in a live scene as of `since`.
void World::PropagateFrom(SceneObject& obj, bool activeNow, uint64_t since) {
    auto& comps = obj.components;
    if (activeNow) {
        // The end is tested afresh on each turn, so components added by a callback are visited
        // too; ActivateKnown returns early for those already active.
        for (size_t i = 0; Component* c = comps.At(i); ++i) {
            if (!StillActive(obj, since)) return;  // a callback switched us off again
            if (c->destroyed) continue;
            if (!(c->tickMask & kCallsGoingLive) && c->enabled && !c->activeAndEnabled) {
                // Nothing to call now or on its first frame: most of a loaded scene.
                c->created = c->activeAndEnabled = c->started = true;
                continue;
            }
            // Covers disabled components, which ActivateKnown would turn away before creating
            // them.
            if (!c->created) Create(c);
            ActivateKnown(c, since);
        }
    } else {
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            // Routines stop for disabled components as well, for which DeactivateComponent returns
            // early.
            routines.StopAll(c);
            DeactivateComponent(c);
        }
    }
    // By index: a nested propagation adds its own children above these, and may grow the list.
    const size_t first = walkedChildren.size();
    const std::vector<Transform*>& children = obj.transform.Children();
    walkedChildren.insert(walkedChildren.end(), children.begin(), children.end());
    const size_t end = walkedChildren.size();
    for (size_t i = first; i < end; ++i) {
        SceneObject& co = walkedChildren[i]->Object();
        // Checked only when the child's turn comes, as an earlier sibling's callback may have
        // switched it off, destroyed it or given it another parent.
        if (co.activeSelf && !co.destroyQueued && co.Parent() == &obj) PropagateFrom(co, activeNow, since);
    }
    walkedChildren.resize(first);
}

// ---------------------------------------------------------------- objects

SceneObject* World::CreateObject(const std::string& name, Scene* scene) {
    if (!scene) scene = active;
    scene->world = this;
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(scene, name));
    SceneObject* raw = obj.get();
    scene->objects.push_back(std::move(obj));
    return raw;
}

SceneObject* World::CreateStagedObject(Scene& staging, const std::string& name) {
    return CreateObject(name, &staging);
}

// Destruction waits for EndOfFrame, so the object stays usable for the rest of the frame. Null is
// ignored.
void World::Destroy(SceneObject* object) {
    if (object) destroyObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (component) destroyComponents.emplace_back(component);
}

void World::DestroyNow(SceneObject* object) {
    if (!object || object->destroyQueued) return;
    // Deactivation comes first, while the object still has its parent, so OnDeactivated runs
    // before OnDestroy and before the hierarchy is taken apart.
    if (object->scene && object->scene->live && object->ActiveInHierarchy()) PropagateActive(object, false);
    if (Transform* parent = object->transform.Parent()) {
        parent->RemoveChild(&object->transform);
        object->transform.parent = nullptr;
    }
    DestroyObjectTree(object);
}

void World::DestroyObjectTree(SceneObject* object) {
    // This flag is set here, not by Destroy: it marks an object whose destruction has begun and
    // whose memory FreeDestroyed will release.
    object->destroyQueued = true;
    if (object->scene) object->scene->hasDestroyed = true;
    hasDestroyed = true;
    for (size_t i = 0; i < object->components.size(); ++i) {
        Component* c = object->components[i].get();
        routines.StopAll(c);
        if (c->destroyed) continue;
        // Marked before OnDestroy, so a callback that destroys the same component again finds
        // nothing left to do.
        c->destroyed = true;
        if (c->created) c->OnDestroy();
        c->EndLifetime();
    }
    // A copy, since a child's OnDestroy may destroy a sibling through DestroyNow, which removes it
    // from the parent's list.
    std::vector<Transform*> children = object->transform.Children();
    for (Transform* child : children) DestroyObjectTree(&child->Object());
    object->EndLifetime();
}

void World::DestroyNow(Component* c) {
    if (!c || c->destroyed) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Warn("A Transform cannot be destroyed; destroy its object instead");
        return;
    }
    routines.StopAll(c);
    DeactivateComponent(c);
    c->destroyed = true;
    if (c->created) c->OnDestroy();
    c->EndLifetime();
    hasDestroyed = true;
    if (c->owner->scene) c->owner->scene->hasDestroyed = true;
}

void World::FreeDestroyed() {
    // The world flag makes a frame without destruction cost one test; the flag on each scene then
    // limits the sweep to scenes that lost something.
    if (!hasDestroyed) return;
    hasDestroyed = false;
    // A component destroyed before its first frame (a scene replaced in the frame it loaded)
    // still waits here; its memory goes now.
    startQueue.erase(std::remove_if(startQueue.begin(), startQueue.end(), [](Component* c) { return c->destroyed; }),
                     startQueue.end());
    auto sweep = [](Scene& scene) {
        if (!scene.hasDestroyed) return;
        scene.hasDestroyed = false;
        for (auto& obj : scene.objects) {
            obj->components.RemoveIf(1, [](const ComponentList::Owned& c) { return c->destroyed; });
        }
        auto& objs = scene.objects;
        objs.erase(std::remove_if(objs.begin(), objs.end(),
                                  [](const std::unique_ptr<SceneObject>& o) { return o->destroyQueued; }),
                   objs.end());
    };
    for (auto& scene : scenes) sweep(*scene);
    sweep(*survivors);
    // Frees the scenes replaced by a Single load. CommitScene sets `hasDestroyed` itself so that
    // this line is reached even if those scenes were empty.
    unloaded.clear();
}

void World::MoveToSurvivors(SceneObject* object) {
    if (object->survives) return;
    object->survives = true;
    Scene* from = object->scene;
    if (!from || from == survivors.get()) return;
    // The whole subtree is gathered before anything moves. Only ownership and the `scene` pointer
    // change, so addresses and parent links stay as they were.
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* at = stack.back();
        stack.pop_back();
        tree.push_back(at);
        for (Transform* child : at->transform.Children()) stack.push_back(&child->Object());
    }
    auto& objs = from->objects;
    for (SceneObject* moving : tree) {
        auto it = std::find_if(objs.begin(), objs.end(),
                               [&](const std::unique_ptr<SceneObject>& o) { return o.get() == moving; });
        if (it == objs.end()) continue;
        survivors->objects.push_back(std::move(*it));
        objs.erase(it);
        moving->scene = survivors.get();
    }
}

// ---------------------------------------------------------------- queries

void World::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
    for (Scene* scene : LoadedScenes())
        for (size_t i = 0; i < scene->objects.size(); ++i)
            if (!scene->objects[i]->destroyQueued) fn(*scene->objects[i]);
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (Scene* scene : LoadedScenes())
        for (const auto& obj : scene->objects)
            if (!obj->destroyQueued && obj->CompareTag(tag) && obj->ActiveInHierarchy()) return obj.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (Scene* scene : LoadedScenes())
        for (const auto& obj : scene->objects)
            if (!obj->destroyQueued && obj->CompareTag(tag) && obj->ActiveInHierarchy()) out.push_back(obj.get());
    return out;
}

SceneObject* World::FindByName(std::string_view name) const {
    for (Scene* scene : LoadedScenes())
        for (const auto& obj : scene->objects)
            if (!obj->destroyQueued && obj->name == name && obj->ActiveInHierarchy()) return obj.get();
    return nullptr;
}

// ---------------------------------------------------------------- scenes

Scene& World::ActiveScene() { return *active; }
const Scene& World::ActiveScene() const { return *active; }

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes.size() + 1);
    for (const auto& s : scenes) out.push_back(s.get());
    // Survivors come last, so FindWithTag and FindByName prefer a match in an ordinary scene.
    // Staging scenes are absent until CommitScene.
    out.push_back(survivors.get());
    return out;
}

std::unique_ptr<Scene> World::NewStagingScene(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    scene->world = this;
    return scene;
}

void World::UnloadScene(Scene& scene) {
    // Systems hear of it while the scene's objects are still intact. Unloading only destroys the
    // objects; their memory is kept until FreeDestroyed.
    ForEachSystem(systems, [&](System& s) { s.OnSceneUnloading(scene); });
    for (SceneObject* root : scene.RootObjects()) DestroyNow(root);
}

void World::CommitScene(std::unique_ptr<Scene> scene, LoadMode mode) {
    Scene* raw = scene.get();
    if (mode == LoadMode::Single) {
        // Survivors made during staging move over before the old scenes go.
        for (auto& old : scenes) UnloadScene(*old);
        // Parked rather than freed, because the load may have been asked for by a callback of an
        // object in one of these scenes.
        for (auto& old : scenes) unloaded.push_back(std::move(old));
        scenes.clear();
        hasDestroyed = true;
    }
    scenes.push_back(std::move(scene));
    // Switched before GoLive, so callbacks of the new scene already see it as active. An additive
    // load leaves the active scene alone.
    if (mode == LoadMode::Single || !active) active = raw;
    GoLive(*raw);
}

void World::ClearStaging(Scene& staging) {
    // A live scene is refused, as its objects must end through DestroyNow to get their callbacks;
    // staged ones are simply freed.
    if (staging.live) return;
    staging.objects.clear();
}

std::vector<SceneObject*> World::AdoptStaged(Scene& staging, Scene* target, SceneObject* parent) {
    if (!target) target = active;
    // A parent's scene overrides `target`, which keeps parent and child in the same scene.
    if (parent && parent->scene) target = parent->scene;
    std::vector<SceneObject*> roots = staging.RootObjects();
    // Parent while still staged, so no callbacks run before everything has moved.
    if (parent)
        for (SceneObject* root : roots) root->transform.SetParent(&parent->GetTransform(), false);
    for (auto& obj : staging.objects) {
        obj->scene = target;
        target->objects.push_back(std::move(obj));
    }
    staging.objects.clear();
    // Under an inactive parent a root is not active in its hierarchy, so its callbacks wait until
    // the parent is switched on.
    for (SceneObject* root : roots)
        if (target->live && root->ActiveInHierarchy()) PropagateActive(root, true);
    return roots;
}

void World::GoLive(Scene& scene) {
    // Must precede the walk, because components added by its callbacks are activated only in a
    // live scene.
    scene.live = true;
    // Components that start or tick queue for their first frame: room for a few an object at
    // once (untouched room costs no page), not a queue that doubles and copies itself.
    constexpr size_t kComponentsPerObject = 3;
    // For 200 objects this makes room for 600 more entries.
    startQueue.reserve(startQueue.size() + scene.ObjectCount() * kComponentsPerObject);
    // A snapshot: callbacks may move roots to the survivors or destroy them meanwhile.
    for (SceneObject* root : scene.RootObjects())
        if (!root->destroyQueued && !root->Parent() && root->activeSelf) PropagateFrom(*root, true, activityChanges);
}

// ---------------------------------------------------------------- systems

void World::AddSystem(System* system) {
    // Adding a system twice has no effect. The order of adding is the order in which systems are
    // called in each phase.
    if (std::find(systems.begin(), systems.end(), system) == systems.end()) systems.push_back(system);
}

void World::RemoveSystem(System* system) {
    systems.erase(std::remove(systems.begin(), systems.end(), system), systems.end());
}

} // namespace locura
