#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace locura {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner->GetTransform(); }

const std::string& Component::TypeName() const {
    static const std::string unnamed;
    return type ? type->name : unnamed;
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
