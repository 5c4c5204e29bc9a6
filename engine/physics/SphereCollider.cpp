/*
 * Keeps a sphere's radius, calling ShapeChanged when it really changes, and builds the matching
 * Bullet shape.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>

namespace locura {

void SphereCollider::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& absScale) const {
    // A sphere cannot stretch per axis: radius 0.5 at scale (1,3,2) becomes 1.5.
    float scale = std::max({absScale.x, absScale.y, absScale.z});
    return std::make_unique<btSphereShape>(std::fabs(radius) * scale);
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::SphereCollider, "SphereCollider") {
    using locura::SphereCollider;
    c.Base<locura::Collider>();
    c.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}
