/*
 * Holds a body's settings and velocities and passes them on to the physics system and its Bullet
 * body. Setting changes are stored first and then announced through Changed, whereas velocities go
 * straight to Bullet while the body is in the world. Forces are gathered in two pending sums
 * instead of touching Bullet here. Activation finds the system and adds the body, deactivation
 * removes it, and destruction makes the system forget it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsSystem.h"

namespace locura {
namespace {
// Guards each direct use of the Bullet body; the null test has to come first because the other two
// read through the record.
bool InWorld(const BodyRecord* record) { return record && record->liveIndex >= 0 && record->rigid; }
} // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::Changed() {
    // Before the first activation there is no system, so setters merely store their values.
    if (system) system->BodyChanged(*this);
}

void Rigidbody::SetMass(float value) {
    // Setting an equal value returns early and does not disturb the system.
    if (mass == value) return;
    mass = value;
    Changed();
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity == value) return;
    useGravity = value;
    Changed();
}

void Rigidbody::SetKinematic(bool value) {
    if (isKinematic == value) return;
    isKinematic = value;
    // Cleared before Changed so that the system, when notified, already sees zero stored
    // velocities.
    if (!value) {  // released from rest
        velocity = glm::vec3(0);
        angularVelocity = glm::vec3(0);
    }
    Changed();
}

void Rigidbody::SetDrag(float value) {
    if (drag == value) return;
    drag = value;
    Changed();
}

void Rigidbody::SetAngularDrag(float value) {
    if (angularDrag == value) return;
    angularDrag = value;
    Changed();
}

void Rigidbody::SetFreezeRotation(bool value) {
    if (freezeRotation == value) return;
    freezeRotation = value;
    Changed();
}

glm::vec3 Rigidbody::Velocity() const {
    // While in the world Bullet owns the current value; the stored field answers otherwise.
    return InWorld(record) ? ToGlm(record->rigid->getLinearVelocity()) : velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& value) {
    // Stored even when the body is out of the world or kinematic, although in those cases Bullet
    // is not told.
    velocity = value;
    if (!InWorld(record) || isKinematic) return;
    record->rigid->setLinearVelocity(ToBt(value));
    // Bullet does not move a sleeping body, so a new velocity must also wake it.
    record->rigid->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return InWorld(record) ? ToGlm(record->rigid->getAngularVelocity()) : angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& value) {
    angularVelocity = value;
    if (!InWorld(record) || isKinematic) return;
    record->rigid->setAngularVelocity(ToBt(value));
    record->rigid->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& vector, ForceMode mode) {
    if (isKinematic) return;
    // The floor keeps a zero or negative mass from dividing by zero or reversing the force.
    const float m = mass > 1e-4f ? mass : 1e-4f;
    switch (mode) {
    // Repeated calls add up. With mass 2, a Force of (10,0,0) adds 5 to the x acceleration, while
    // the same vector as Acceleration adds the full 10.
    case ForceMode::Force: pendingAcceleration += vector / m; break;
    case ForceMode::Acceleration: pendingAcceleration += vector; break;
    case ForceMode::Impulse: pendingVelocityChange += vector / m; break;
    case ForceMode::VelocityChange: pendingVelocityChange += vector; break;
    }
}

glm::vec3 Rigidbody::Position() const { return GetTransform().Position(); }

// A body outside the world reports false, so false does not prove that it is being simulated.
bool Rigidbody::IsSleeping() const { return InWorld(record) && !record->rigid->isActive(); }

void Rigidbody::WakeUp() {
    if (InWorld(record)) record->rigid->activate(true);
}

void Rigidbody::OnActivated() {
    // Looked up once and kept through deactivation, so setters still reach the system while the
    // component is off.
    if (!system) system = &Object().GetWorld().GetOrAddSystem<PhysicsSystem>();
    system->AddBody(*this);
}

void Rigidbody::OnDeactivated() {
    if (system) system->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (system) system->ForgetBody(*this);
    // Cleared after the system has forgotten the body, which turns later Changed calls into
    // no-ops.
    system = nullptr;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Rigidbody, "Rigidbody") {
    using locura::Rigidbody;
    // Properties go through the accessors, so writing one by name compares and notifies just as a
    // direct call does.
    c.Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass);
    c.Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity);
    c.Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic);
    c.Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag);
    c.Property("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag);
    c.Property("freezeRotation", &Rigidbody::FreezeRotation, &Rigidbody::SetFreezeRotation);
    c.Property("velocity", &Rigidbody::Velocity, &Rigidbody::SetVelocity);
    c.Property("angularVelocity", &Rigidbody::AngularVelocity, &Rigidbody::SetAngularVelocity);
    // AddForce is overloaded; the cast picks the one-argument form, which applies
    // ForceMode::Force.
    c.Op("AddForce", static_cast<void (Rigidbody::*)(const glm::vec3&)>(&Rigidbody::AddForce));
    c.Op("WakeUp", &Rigidbody::WakeUp);
}
