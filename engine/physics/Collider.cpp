/*
 * Passes a collider's activation, field changes and destruction on to the world's PhysicsSystem,
 * and answers pose and body questions from the object's Transform and its ancestors. The system
 * pointer is filled at the first activation, so setters called before that only store their value.
 * OnDestroy clears the pointer after the system has dropped the collider's record.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>

namespace locura {

Collider::~Collider() = default;

void Collider::SetTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& value) {
    if (center == value) return;
    center = value;
    ShapeChanged();
}

int Collider::Layer() const { return Object().Layer(); }

Rigidbody* Collider::AttachedRigidbody() const {
    // The walk starts at the collider's own object and passes over inactive or disabled bodies, so
    // switching off a nearer body hands its colliders to the next active one above.
    for (const SceneObject* at = &Object(); at; at = at->Parent())
        for (Rigidbody* body : at->GetComponents<Rigidbody>())
            if (body->IsActiveAndEnabled()) return body;
    return nullptr;
}

glm::vec3 Collider::WorldCenter() const { return GetTransform().TransformPoint(center); }

glm::quat Collider::WorldRotation() const { return GetTransform().Rotation(); }

void Collider::ShapeChanged() {
    if (system) system->ColliderChanged(*this);
}

void Collider::OnActivated() {
    if (!system) system = &Object().GetWorld().GetOrAddSystem<PhysicsSystem>();
    system->AddCollider(*this);
}

void Collider::OnDeactivated() {
    if (system) system->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (system) system->ForgetCollider(*this);
    system = nullptr;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Collider, "Collider") {
    using locura::Collider;
    c.Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger);
    c.Property("center", &Collider::Center, &Collider::SetCenter);
}
