// A walker's upright capsule, moved by Move() with collide-and-slide; also a collider for
// triggers and rays. Scene data: "height" (end to end), "radius", "center", "stepOffset",
// "slopeLimit" (degrees), "skinWidth" (the gap it keeps from surfaces), "enabled".
#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace locura {

/// Height and radius scale with the object like a CapsuleCollider's; the capsule never tilts.
/// Move steps up edges no higher than stepOffset (only while grounded), climbs slopes up to
/// slopeLimit and slides down steeper ones; it has no gravity of its own.
class CharacterCapsule final : public Collider {
public:
    float stepOffset = 0.3f;
    float slopeLimit = 45;
    float skinWidth = 0.08f;

    /// Moves by `displacement` (world units, this frame's whole motion, gravity included),
    /// sliding along what it meets. Never passes through solid colliders; triggers do not
    /// stop it. Returns the flags of this move, also kept for IsGrounded.
    CollisionFlags Move(const glm::vec3& displacement);

    /// The last Move touched something below.
    bool IsGrounded() const { return HasFlag(flags, CollisionFlags::Below); }
    CollisionFlags Flags() const { return flags; }
    /// Distance actually moved by the last Move over that frame's game time (units per second).
    glm::vec3 Velocity() const { return velocity; }

    float Height() const { return height; }
    void SetHeight(float value);
    float Radius() const { return radius; }
    void SetRadius(float value);
    /// World-space size after scale: radius, and height end to end (at least two radii).
    float WorldRadius() const;
    float WorldHeight() const;

    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& absScale) const override;
    glm::quat WorldRotation() const override { return glm::quat(1, 0, 0, 0); }
    bool IsCharacter() const override { return true; }

private:
    float height = 2;
    float radius = 0.5f;
    CollisionFlags flags = CollisionFlags::None;
    glm::vec3 velocity{0};
};

} // namespace locura
