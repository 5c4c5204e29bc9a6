// Position, rotation and scale of a scene object, local to its parent, and the hierarchy.
// Axes follow the game's convention: +Z forward, +X right, +Y up; Euler angles in degrees,
// applied Z, then X, then Y.
#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace locura {

class Transform final : public Component {
public:
    glm::vec3 LocalPosition() const { return localPosition; }
    glm::quat LocalRotation() const { return localRotation; }
    glm::vec3 LocalScale() const { return localScale; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalEulerAngles(const glm::vec3& degrees);
    void SetLocalScale(const glm::vec3& s);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    /// Rotates by Euler degrees about the object's own axes.
    void RotateLocal(const glm::vec3& degrees);
    /// Turns the object so its forward axis points at `worldPoint`, its up axis as close to
    /// `worldUp` as that allows. A point at the object's own position changes nothing; one
    /// straight above or below keeps the current heading as the reference for up.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0)) {
        LookAt(target.Position(), worldUp);
    }
    /// LookAt with world up: the one-argument form scene wiring and scripts call.
    void LookAtPoint(const glm::vec3& worldPoint) { LookAt(worldPoint); }
    /// The rotation whose forward axis is `direction` and whose up is nearest `up` (+Z forward).
    static glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0, 1, 0));

    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    Transform* Parent() const { return parent; }
    const std::vector<Transform*>& Children() const { return children ? *children : NoChildren(); }
    /// Changes the parent; keepWorld keeps the world position and rotation.
    void SetParent(Transform* newParent, bool keepWorld = true);
    /// The descendant at a "/"-separated path of object names, or nullptr.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* ancestor) const;
    /// Grows with every change to this transform or an ancestor; cheap change detection for systems.
    uint64_t Version() const;
    /// Grows with every change to any transform; systems skip their sync pass while it stands still.
    static uint64_t ChangeCount();

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class SceneObject;
    friend class World;
    glm::vec3 localPosition{0};
    glm::quat localRotation{1, 0, 0, 0};
    glm::vec3 localScale{1};
    static const std::vector<Transform*>& NoChildren();
    void RemoveChild(Transform* child);

    Transform* parent = nullptr;
    std::unique_ptr<std::vector<Transform*>> children;  // only a parent needs the list
    uint64_t version = 0;
};

// Inline: physics and rendering ask it of every object every frame.
inline uint64_t Transform::Version() const {
    uint64_t newest = version;
    for (const Transform* t = parent; t; t = t->parent) newest = newest > t->version ? newest : t->version;
    return newest;
}

} // namespace locura
