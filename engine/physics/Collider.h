// Base of every collision volume: box, sphere, capsule, triangle mesh and the character
// capsule. Its world pose follows the object's Transform (scale included); its layer is the
// object's layer; it takes part while it is enabled and its object is active.
// Scene data: "isTrigger", "center" (a local offset, scaled with the object), "enabled".
#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

class btCollisionShape;

namespace locura {

class PhysicsSystem;
class Rigidbody;
struct ColliderRecord;

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    glm::vec3 Center() const { return center; }
    void SetCenter(const glm::vec3& value);
    int Layer() const;

    /// The nearest active Rigidbody on this object or above it; nullptr for a static collider.
    Rigidbody* AttachedRigidbody() const;
    /// World position of `center`.
    glm::vec3 WorldCenter() const;
    /// World rotation of the volume (the character capsule stays upright).
    virtual glm::quat WorldRotation() const;

    /// The volume in its own frame (origin at `center`), sized by the absolute world scale.
    /// nullptr when the data describe no volume (the collider then takes no part).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& absScale) const = 0;
    /// Meshes are surfaces: they cannot enclose a trigger volume.
    virtual bool CanBeTrigger() const { return true; }
    /// The character capsule moves itself by sweeps; it only meets triggers and rigid bodies.
    virtual bool IsCharacter() const { return false; }

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroy() override;

protected:
    /// A field that shapes the volume changed: the physics system rebuilds it.
    void ShapeChanged();

private:
    LOCURA_REFLECT(Collider);
    friend class PhysicsSystem;
    bool isTrigger = false;
    glm::vec3 center{0};
    PhysicsSystem* system = nullptr;
    ColliderRecord* record = nullptr;
};

} // namespace locura
