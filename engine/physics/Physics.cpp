/*
 * Forwards each static call to the PhysicsSystem of the current World, adding that system if it is
 * not there yet. With no current World the queries come back empty, Gravity gives a default and
 * SetGravity does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace locura {
namespace {
PhysicsSystem* CurrentSystem() {
    World* world = World::CurrentOrNull();
    return world ? &world->GetOrAddSystem<PhysicsSystem>() : nullptr;
}
} // namespace

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           LayerMask layerMask, QueryTriggers triggers) {
    PhysicsSystem* system = CurrentSystem();
    if (!system) return std::nullopt;
    return system->Raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                                              QueryTriggers triggers) {
    PhysicsSystem* system = CurrentSystem();
    if (!system) return {};
    return system->OverlapSphere(center, radius, layerMask, triggers);
}

glm::vec3 Physics::Gravity() {
    PhysicsSystem* system = CurrentSystem();
    // Without a World a caller still gets the documented default, so code that adds its own
    // gravity to a motion needs no special case.
    return system ? system->Gravity() : glm::vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const glm::vec3& gravity) {
    if (PhysicsSystem* system = CurrentSystem()) system->SetGravity(gravity);
}

} // namespace locura
