// A sphere volume. Scene data: "radius" (scaled by the largest axis of the object's scale),
// plus the Collider fields "center", "isTrigger", "enabled".
#pragma once
#include "engine/physics/Collider.h"

namespace locura {

class SphereCollider final : public Collider {
public:
    float Radius() const { return radius; }
    void SetRadius(float value);

    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& absScale) const override;

private:
    float radius = 0.5f;
};

} // namespace locura
