// Base of every component. The World calls the typed callbacks below; a component is ticked
// for OnFrame / OnPhysicsStep / OnAfterFrame only when its class overrides that callback.
#pragma once
#include "engine/core/ComponentPool.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace locura {

class SceneObject;
class Transform;
class Collider;
struct TypeInfo;

enum TickFlags : uint8_t {
    kTickFrame = 1,
    kTickPhysics = 2,
    kTickAfterFrame = 4,
    kTickStart = 8,       // overrides OnStart: waits in the start queue for its first frame
    kTickCreate = 16,     // overrides OnCreate
    kTickActivated = 32,  // overrides OnActivated
};

class Component : public Tracked {
public:
    Component() = default;
    virtual ~Component();

    static void* operator new(std::size_t size) { return ComponentPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { ComponentPool::Free(p, size); }

    SceneObject& Object() const { return *owner; }
    Transform& GetTransform() const;
    /// Registered class name ("" for a class that never registered).
    const std::string& TypeName() const;
    const TypeInfo* Type() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy of a live scene.
    bool IsActiveAndEnabled() const { return activeAndEnabled; }

    /// Starts a routine owned by this component. The first part runs at once, up to its
    /// first wait. Returns 0 (and warns) when the object is inactive.
    uint64_t StartRoutine(Routine routine);
    void StopRoutine(uint64_t id);
    void StopAllRoutines();
    int RunningRoutineCount() const;

    template <class T> T* GetComponent() const;

    // Lifecycle callbacks (public so the tick mask can be read from any override).
    virtual void OnCreate() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnAfterFrame() {}
    virtual void OnDestroy() {}

    // Trigger-volume callbacks, sent by physics after each step, on the game thread.
    virtual void OnVolumeEnter(Collider&) {}
    virtual void OnVolumeStay(Collider&) {}
    virtual void OnVolumeLeave(Collider&) {}

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;
    friend struct TypeInfo;

    /// Where the component sits in each tick list, and its routines: only a component that ticks
    /// or starts a routine needs them, and most of a loaded scene's components do neither, so
    /// they are kept apart from it, found by the component's address.
    struct Schedule {
        int tickSlot[3] = {-1, -1, -1};
        std::vector<struct RoutineSlot*> routines;
    };
    struct ScheduleTable;
    static ScheduleTable& Schedules();
    Schedule& MadeSchedule();
    Schedule* ScheduleOrNull() const { return hasSchedule ? FindSchedule() : nullptr; }
    Schedule* FindSchedule() const;
    int TickSlot(int list) const { return hasSchedule ? FindSchedule()->tickSlot[list] : -1; }
    void SetType(const TypeInfo* info);

    // The flags and the type's number in the four bytes after Tracked's. A scene holds tens of
    // thousands of components: 24 bytes each.
    bool enabled : 1 = true;
    bool activeAndEnabled : 1 = false;
    bool created : 1 = false;
    bool started : 1 = false;
    bool startQueued : 1 = false;
    bool destroyed : 1 = false;
    bool hasSchedule : 1 = false;
    uint8_t tickMask = 0;
    uint16_t typeNumber = 0;  // 0: a class that never registered
    SceneObject* owner = nullptr;
};

/// Which per-frame callbacks (and OnStart, OnCreate, OnActivated) T overrides, found at compile
/// time from the member types: going live skips the calls that would do nothing.
template <class T>
constexpr uint8_t TickMaskOf() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), decltype(&Component::OnFrame)>) mask |= kTickFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), decltype(&Component::OnPhysicsStep)>)
        mask |= kTickPhysics;
    if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), decltype(&Component::OnAfterFrame)>)
        mask |= kTickAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnStart), decltype(&Component::OnStart)>) mask |= kTickStart;
    if constexpr (!std::is_same_v<decltype(&T::OnCreate), decltype(&Component::OnCreate)>) mask |= kTickCreate;
    if constexpr (!std::is_same_v<decltype(&T::OnActivated), decltype(&Component::OnActivated)>)
        mask |= kTickActivated;
    return mask;
}

} // namespace locura
