#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <unordered_map>
#include <vector>

namespace locura {
namespace {
/// The registered types components have, numbered in the order first met: a component keeps
/// two bytes instead of a pointer. Never destroyed, like the registry it points into.
struct TypeNumbers {
    std::vector<const TypeInfo*> types{nullptr};
    std::unordered_map<const TypeInfo*, uint16_t> numbers;
};
TypeNumbers& Numbers() {
    static auto* const numbers = new TypeNumbers;
    return *numbers;
}
} // namespace

/// The schedules of the components that tick or run routines. Never destroyed: a component
/// held by a static may go during exit.
struct Component::ScheduleTable {
    std::unordered_map<const Component*, Schedule> byComponent;
};
Component::ScheduleTable& Component::Schedules() {
    static auto* const table = new ScheduleTable;
    return *table;
}

Component::~Component() {
    if (hasSchedule) Schedules().byComponent.erase(this);
}

Component::Schedule& Component::MadeSchedule() {
    if (hasSchedule) return *FindSchedule();
    hasSchedule = true;
    return Schedules().byComponent[this];
}

Component::Schedule* Component::FindSchedule() const { return &Schedules().byComponent.find(this)->second; }

int Component::RunningRoutineCount() const {
    const Schedule* s = ScheduleOrNull();
    return s ? static_cast<int>(s->routines.size()) : 0;
}

const TypeInfo* Component::Type() const { return Numbers().types[typeNumber]; }

void Component::SetType(const TypeInfo* info) {
    // A registered type keeps its number: a scene's components mix their types.
    if (info && info->componentNumber) {
        typeNumber = info->componentNumber;
        return;
    }
    TypeNumbers& table = Numbers();
    auto [at, added] = table.numbers.try_emplace(info, static_cast<uint16_t>(table.types.size()));
    if (added) table.types.push_back(info);
    typeNumber = at->second;
    if (info) info->componentNumber = typeNumber;
}

Transform& Component::GetTransform() const { return owner->GetTransform(); }

const std::string& Component::TypeName() const {
    static const std::string unnamed;
    const TypeInfo* info = Type();
    return info ? info->name : unnamed;
}

void Component::SetEnabled(bool value) {
    if (enabled == value || destroyed) return;
    enabled = value;
    World& world = owner->GetWorld();
    if (value) world.ActivateComponent(this);
    else world.DeactivateComponent(this);
}

uint64_t Component::StartRoutine(Routine routine) {
    if (destroyed || !owner->ActiveInHierarchy()) {
        Log::Warn("Routine not started: object \"" + owner->Name() + "\" is inactive");
        return 0;
    }
    return owner->GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(uint64_t id) { owner->GetWorld().Routines().Stop(this, id); }

void Component::StopAllRoutines() { owner->GetWorld().Routines().StopAll(this); }

} // namespace locura
