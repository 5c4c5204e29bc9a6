/*
 * Keeps position, rotation and scale relative to a parent and works out world values on demand by
 * recursing up the parents; no world value is stored. World setters convert into the parent's
 * space and end in the local setters, which stamp a new version from one counter shared by all
 * transforms. SetParent keeps both sides of the link, the parent pointer and the parent's child
 * list, in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace locura {
namespace {
// Shared by all transforms, so each change gets a number higher than any before it, whichever
// transform it was.
uint64_t changeCounter = 0;

float Wrap360(float degrees) {
    // fmod keeps the sign: -390 gives -30, which becomes 330.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;  // keep -0.0001 from printing as 360
    return d;
}
} // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Most placed things turn about one axis: a zero angle is the identity, and multiplying by
    // it changes nothing, so it costs no sine and cosine (a scene has thousands of these).
    glm::quat q(1, 0, 0, 0);
    // The product is Y * X * Z, so a vector is turned about Z first, then X, then Y. QuatToEuler
    // takes the angles apart in the same order; change both together.
    if (r.y != 0) q = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    if (r.x != 0) q = q * glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    if (r.z != 0) q = q * glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return q;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation); }

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition = p;
    version = ++changeCounter;
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalizing here keeps rounding errors from building up when RotateLocal multiplies onto the
    // stored rotation again and again.
    localRotation = glm::normalize(q);
    version = ++changeCounter;
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale = s;
    version = ++changeCounter;
}

glm::mat4 Transform::LocalToWorld() const {
    // Applied from right to left: scale, then rotate, then move. The parent's matrix comes last,
    // up to the root.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1), localScale);
    return parent ? parent->LocalToWorld() * local : local;
}

glm::vec3 Transform::Position() const {
    return parent ? glm::vec3(parent->LocalToWorld() * glm::vec4(localPosition, 1)) : localPosition;
}

glm::quat Transform::Rotation() const { return parent ? parent->Rotation() * localRotation : localRotation; }
glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
// Multiplies the scales axis by axis and leaves rotations out, so under a turned parent with
// uneven scale it only approximates the true world scale.
glm::vec3 Transform::LossyScale() const { return parent ? parent->LossyScale() * localScale : localScale; }

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent ? glm::vec3(parent->WorldToLocal() * glm::vec4(p, 1)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // Rotation() is parent * local, so local is the parent's inverse times the world rotation.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

// Multiplying on the right turns about the object's own axes, not the parent's.
void Transform::RotateLocal(const glm::vec3& degrees) { SetLocalRotation(localRotation * EulerToQuat(degrees)); }

glm::quat Transform::LookRotation(const glm::vec3& direction, const glm::vec3& up) {
    const float length = glm::length(direction);
    // A direction of almost no length cannot be normalized, so the result is the identity.
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 forward = direction / length;
    glm::vec3 right = glm::cross(up, forward);
    if (glm::length(right) < 1e-6f) {
        // Looking straight along `up`: any right axis square to it will do.
        right = glm::cross(glm::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), forward);
    }
    right = glm::normalize(right);
    // The columns are the images of the X, Y and Z axes, so +Z ends up along `direction`. Taking Y
    // from the other two keeps all three square to each other even when `up` is slanted.
    return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 direction = worldPoint - Position();
    // A target at the object's own position gives no heading, so the rotation stays as it is.
    if (glm::length(direction) < 1e-6f) return;
    const glm::vec3 along = glm::normalize(direction);
    auto parallel = [&](const glm::vec3& axis) { return glm::length(glm::cross(axis, along)) < 1e-6f; };
    glm::vec3 up = worldUp;
    // Straight along the up axis: tip the current heading over, the least turn that gets there.
    if (parallel(up)) up = Forward() * (glm::dot(along, worldUp) > 0 ? -1.0f : 1.0f);
    // If the object already faces along that line, its forward axis is parallel too, and its
    // current up axis serves instead.
    if (parallel(up)) up = Up();
    SetRotation(LookRotation(direction, up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this transform, so it counts as its own child. SetParent relies on that
    // to refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->parent)
        if (t == ancestor) return true;
    return false;
}

uint64_t Transform::ChangeCount() { return changeCounter; }

const std::vector<Transform*>& Transform::NoChildren() {
    static const std::vector<Transform*> none;
    return none;
}

void Transform::RemoveChild(Transform* child) {
    if (!children) return;
    children->erase(std::remove(children->begin(), children->end(), child), children->end());
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // Only a live object's callbacks follow its activity; a scene being built has none yet.
    const Scene* scene = Object().GetScene();
    const bool tracksActive = scene && scene->IsLive();
    // Taken before the link changes, since RefreshActive needs the old state to compare with.
    const bool wasActive = tracksActive && Object().ActiveInHierarchy();
    // The world pose must be read while the old parent is still linked.
    const glm::vec3 worldPos = keepWorld ? Position() : glm::vec3(0);
    const glm::quat worldRot = keepWorld ? Rotation() : glm::quat(1, 0, 0, 0);
    if (parent) parent->RemoveChild(this);
    parent = newParent;
    if (parent) {
        if (!parent->children) parent->children = std::make_unique<std::vector<Transform*>>();
        parent->children->push_back(this);
    }
    version = ++changeCounter;
    if (keepWorld) {
        // The setters now convert through the new parent. The local scale is left alone, so the
        // world scale follows the new parent's.
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    if (tracksActive) Object().RefreshActive(wasActive);
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        // "Arm/Hand" takes "Arm" from 0 up to the slash at 3, then "Hand" from 4 on. The first
        // child with a matching name is followed, with no return to later ones of the same name; a
        // part without a match ends the search with null.
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* child : at->Children())
            if (child->Object().Name() == part) {
                next = child;
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

} // namespace locura
