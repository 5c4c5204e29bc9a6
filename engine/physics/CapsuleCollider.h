// A capsule volume along its object's Y axis. Scene data: "radius" (scaled by the larger of
// the X and Z scales), "height" (end to end, caps included, scaled by the Y scale), plus the
// Collider fields "center", "isTrigger", "enabled".
#pragma once
#include "engine/physics/Collider.h"

namespace locura {

class CapsuleCollider final : public Collider {
public:
    float Radius() const { return radius; }
    void SetRadius(float value);
    float Height() const { return height; }
    void SetHeight(float value);

    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& absScale) const override;

    /// A Bullet capsule (Y axis) for a radius and an end-to-end height, already in world units.
    static std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height);

private:
    float radius = 0.5f;
    float height = 2.0f;
};

} // namespace locura
