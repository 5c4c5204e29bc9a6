// Class-wide physics queries and settings, on the current World's PhysicsSystem.
#pragma once
#include "engine/physics/PhysicsTypes.h"

#include <optional>
#include <vector>

namespace locura {

/// Rules every query shares:
/// - Rays and sphere overlaps skip trigger volumes unless asked (QueryTriggers::Collide).
/// - A ray that starts inside a box, sphere or capsule does not hit it; mesh surfaces are hit
///   from either side.
/// - Queries see every Transform as it is at the call (no physics step needed).
/// - Layer masks hold one bit per object layer (LayerBit); kAllLayers sees everything.
class Physics {
public:
    /// Nearest hit along the ray within maxDistance, or nothing (also for a zero direction).
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = 1e5f, LayerMask layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider overlapping the sphere, each once, ordered by when they first became active.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                LayerMask layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
    /// Acceleration of rigid bodies that use gravity (default 0, -9.81, 0). The character
    /// capsule has none: its caller adds its own.
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);
};

} // namespace locura
