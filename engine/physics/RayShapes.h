// Exact ray intersections with the convex volumes, in world space. A ray that starts inside a
// volume does not hit it. Directions are unit length; distances are along them.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace locura {

struct RayShapeHit {
    float distance = 0;
    glm::vec3 normal{0};
};

/// Box with its centre at `center`, turned by `rotation`, with half edge lengths `halfExtents`.
bool RayBox(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& center,
            const glm::quat& rotation, const glm::vec3& halfExtents, RayShapeHit& hit);
bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& center,
               float radius, RayShapeHit& hit);
/// Capsule around the segment a..b.
bool RayCapsule(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& a,
                const glm::vec3& b, float radius, RayShapeHit& hit);

} // namespace locura
