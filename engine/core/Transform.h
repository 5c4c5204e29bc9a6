// Position, rotation and scale of a scene object, local to its parent, and the hierarchy.
// Axes follow the game's convention: +Z forward, +X right, +Y up; Euler angles in degrees,
// applied Z, then X, then Y.
#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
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

    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    Transform* Parent() const { return parent; }
    const std::vector<Transform*>& Children() const { return children; }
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
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    uint64_t version = 0;
};

} // namespace locura
