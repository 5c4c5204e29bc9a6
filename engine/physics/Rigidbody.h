// A body the physics step moves (dynamic: its pose is written back to the Transform) or that
// follows its Transform (kinematic). Its shape: the enabled solid colliders on its own object.
// Scene data: "mass", "useGravity", "isKinematic", "drag", "angularDrag", "freezeRotation",
// "velocity", "angularVelocity" (radians per second).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

#include <glm/glm.hpp>

namespace locura {

class PhysicsSystem;
struct BodyRecord;

/// Colliders on objects below it follow it for triggers and queries but are not part of its
/// shape. A body without solid colliders still moves but meets nothing.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return mass; }
    void SetMass(float value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool value);

    /// Units per second. A kinematic body reports how far its Transform moved over the last step.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& value);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& value);

    /// Takes effect in the next physics step. Force and Acceleration act over that step
    /// (velocity += a x step time); Impulse and VelocityChange change the velocity at once
    /// then. A kinematic body ignores them.
    void AddForce(const glm::vec3& vector, ForceMode mode);
    void AddForce(const glm::vec3& force) { AddForce(force, ForceMode::Force); }
    /// The velocity change per second that the next step will apply from added forces.
    glm::vec3 PendingAcceleration() const { return pendingAcceleration; }

    /// World position of the body (its object's position).
    glm::vec3 Position() const;
    bool IsSleeping() const;
    void WakeUp();

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroy() override;

private:
    LOCURA_REFLECT(Rigidbody);
    friend class PhysicsSystem;
    void Changed();

    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    glm::vec3 velocity{0};
    glm::vec3 angularVelocity{0};

    glm::vec3 pendingAcceleration{0};
    glm::vec3 pendingVelocityChange{0};
    PhysicsSystem* system = nullptr;
    BodyRecord* record = nullptr;
};

} // namespace locura
