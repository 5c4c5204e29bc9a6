/*
 * Builds Bullet capsules from a radius and an end-to-end height; CharacterCapsule shares
 * MakeCapsule, so both follow the same sizing rule.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>

namespace locura {

void CapsuleCollider::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (height == value) return;
    height = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeCapsule(float radius, float height) {
    radius = std::fabs(radius);
    // A height below two radii leaves a sphere, as scene authors expect.
    float segment = std::max(0.0f, std::fabs(height) - 2.0f * radius);
    return std::make_unique<btCapsuleShape>(radius, segment);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& absScale) const {
    return MakeCapsule(radius * std::max(absScale.x, absScale.z), height * absScale.y);
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::CapsuleCollider, "CapsuleCollider") {
    using locura::CapsuleCollider;
    c.Base<locura::Collider>();
    c.Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius);
    c.Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight);
}
