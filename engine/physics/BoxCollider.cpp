/*
 * Turns an edge-length size into a Bullet box, which is built from half extents, and reports a
 * shape change only when the size differs.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletMath.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>

namespace locura {

void BoxCollider::SetSize(const glm::vec3& value) {
    if (size == value) return;
    size = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& absScale) const {
    glm::vec3 half = glm::abs(size) * absScale * 0.5f;
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet rounds box corners by the margin; keep it small beside thin boxes.
    float smallest = std::min({half.x, half.y, half.z});
    // A smallest half of 0.5 takes the full 0.04; a half of 0.01 takes 0.005.
    box->setMargin(std::min(0.04f, 0.5f * smallest));
    return box;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::BoxCollider, "BoxCollider") {
    using locura::BoxCollider;
    c.Base<locura::Collider>();
    c.Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
}
