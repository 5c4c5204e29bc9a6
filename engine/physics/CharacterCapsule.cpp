#include "engine/physics/CharacterCapsule.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <btBulletCollisionCommon.h>
#include <cmath>

namespace locura {
namespace {

constexpr int kMaxSlides = 5;
constexpr int kMaxDepenetrations = 4;
constexpr float kContactOffset = 0.001f;  // left between the skin and a surface after a hit
constexpr float kMinMove = 1e-5f;
constexpr float kSurfaceProbeInset = 0.01f;
constexpr float kSurfaceProbeHeight = 0.05f;

glm::vec3 Horizontal(const glm::vec3& v) { return {v.x, 0, v.z}; }

// One Move: the capsule's sizes and the sweeps it makes. Positions are the capsule's centre.
class Mover {
public:
    Mover(PhysicsSystem& physics, const CharacterCapsule& owner, float radius, float height)
        : physics(physics),
          halfSegment(std::max(0.0f, 0.5f * height - radius)),
          skinned(radius + std::max(0.0f, owner.skinWidth), 2 * halfSegment),
          solid(radius, 2 * halfSegment),
          minWalkableNormalY(std::cos(glm::radians(glm::clamp(owner.slopeLimit, 0.0f, 90.0f)))),
          stepOffset(std::max(0.0f, owner.stepOffset)),
          probeReach(radius + std::max(0.0f, owner.skinWidth) + stepOffset + 0.1f) {
        const Transform* self = &owner.GetTransform();
        ignoreSelf = [self](const Collider& c) { return !c.GetTransform().IsChildOf(self); };
    }

    struct Result {
        glm::vec3 position{0};
        CollisionFlags flags = CollisionFlags::None;
        bool climbedSteep = false;
    };

    glm::vec3 Depenetrate(glm::vec3 position) {
        for (int i = 0; i < kMaxDepenetrations; ++i) {
            penetrations.clear();
            physics.Penetrations(solid, glm::quat(1, 0, 0, 0), position, ignoreSelf, penetrations);
            if (penetrations.empty()) break;
            auto deepest = std::max_element(penetrations.begin(), penetrations.end(),
                                            [](const Penetration& a, const Penetration& b) { return a.depth < b.depth; });
            position += deepest->normal * (deepest->depth + kContactOffset);
        }
        return position;
    }

    /// Up (the caller's rise plus any step), across, then down (the step back and the caller's fall).
    Result Run(const glm::vec3& start, const glm::vec3& motion, float step) {
        Result result;
        result.position = start;
        flags = CollisionFlags::None;
        const float rise = std::max(motion.y, 0.0f);
        float gained = 0;
        if (rise + step > kMinMove) gained = MoveUp(result.position, rise + step, rise);
        const float stepGained = std::max(0.0f, gained - rise);
        const glm::vec3 across = Horizontal(motion);
        if (glm::length(across) > kMinMove) Slide(result.position, across);
        const float fall = stepGained + std::max(-motion.y, 0.0f);
        bool supported = false;
        if (fall > kMinMove) supported = MoveDown(result.position, fall);
        result.flags = flags;
        // A step may lift the capsule by the step height at most, and only onto walkable ground.
        const float gain = result.position.y - start.y;
        result.climbedSteep = step > 0 && ((gain > 1e-4f && !supported) || gain > step + 1e-3f);
        return result;
    }

private:
    CollisionFlags Classify(const glm::vec3& center, const glm::vec3& point) const {
        if (point.y <= center.y - halfSegment) return CollisionFlags::Below;
        if (point.y >= center.y + halfSegment) return CollisionFlags::Above;
        return CollisionFlags::Sides;
    }

    bool Walkable(const glm::vec3& normal) const { return normal.y >= minWalkableNormalY - 1e-4f; }

    // Moves until the first contact and stops just off it.
    std::optional<SweepHit> Advance(glm::vec3& position, const glm::vec3& delta) {
        std::optional<SweepHit> hit = physics.Sweep(skinned, glm::quat(1, 0, 0, 0), position, position + delta, ignoreSelf);
        if (!hit) {
            position += delta;
            return hit;
        }
        position += delta * hit->fraction;
        // Off walkable ground straight up, so standing still never creeps sideways.
        position += Walkable(hit->normal) ? glm::vec3(0, kContactOffset, 0) : hit->normal * kContactOffset;
        return hit;
    }

    float MoveUp(glm::vec3& position, float amount, float callerPart) {
        const float startY = position.y;
        std::optional<SweepHit> hit = Advance(position, glm::vec3(0, amount, 0));
        const float gained = std::max(0.0f, position.y - startY);
        if (hit && gained < callerPart - kMinMove) flags |= Classify(position, hit->point);
        return gained;
    }

    // The plane a blocked motion slides along: walkable ground in 3D (so slopes are climbed),
    // anything steeper as an upright wall (so it never is).
    glm::vec3 SlidePlane(const glm::vec3& normal) const {
        if (Walkable(normal)) return normal;
        glm::vec3 flat = Horizontal(normal);
        float length = glm::length(flat);
        return length > 1e-4f ? flat / length : normal;
    }

    void Slide(glm::vec3& position, const glm::vec3& motion) {
        std::array<glm::vec3, kMaxSlides> planes;
        int planeCount = 0;
        glm::vec3 remaining = motion;
        for (int i = 0; i < kMaxSlides; ++i) {
            if (glm::length(remaining) < kMinMove) break;
            std::optional<SweepHit> hit = Advance(position, remaining);
            if (!hit) break;
            flags |= Classify(position, hit->point);
            glm::vec3 rest = remaining * (1 - hit->fraction);
            glm::vec3 plane = SlidePlane(hit->normal);
            remaining = Clip(rest, plane, planes.data(), planeCount);
            if (glm::dot(remaining, motion) <= 0) break;  // never turn back against the wanted motion
            planes[static_cast<size_t>(planeCount++)] = plane;
        }
    }

    // Projects onto the newest plane; along the crease if that breaks an earlier one; stops in a corner.
    static glm::vec3 Clip(const glm::vec3& v, const glm::vec3& plane, const glm::vec3* planes, int count) {
        glm::vec3 out = v - plane * glm::dot(v, plane);
        for (int i = 0; i < count; ++i) {
            if (glm::dot(out, planes[i]) >= -1e-6f) continue;
            glm::vec3 crease = glm::cross(planes[i], plane);
            float length = glm::length(crease);
            if (length < 1e-6f) return glm::vec3(0);
            crease /= length;
            out = crease * glm::dot(v, crease);
            for (int j = 0; j < count; ++j)
                if (j != i && glm::dot(out, planes[j]) < -1e-6f) return glm::vec3(0);
            return out;
        }
        return out;
    }

    // Returns whether it ended standing on something; slides down what is too steep.
    bool MoveDown(glm::vec3& position, float amount) {
        glm::vec3 remaining(0, -amount, 0);
        for (int i = 0; i < kMaxSlides; ++i) {
            if (glm::length(remaining) < kMinMove) break;
            std::optional<SweepHit> hit = Advance(position, remaining);
            if (!hit) break;
            flags |= Classify(position, hit->point);
            if (Standable(position, *hit)) return true;
            glm::vec3 rest = remaining * (1 - hit->fraction);
            remaining = rest - hit->normal * glm::dot(rest, hit->normal);
            if (remaining.y >= 0) break;
        }
        return false;
    }

    // Walkable ground holds the capsule. So does the edge of a step: its contact leans, but
    // the top behind it is flat and no higher than a step above the ground under the capsule.
    // A ledge over a drop, or anything higher, does not.
    bool Standable(const glm::vec3& center, const SweepHit& hit) {
        if (Walkable(hit.normal)) return true;
        if (!Walkable(TopBehind(center, hit))) return false;
        std::optional<RaycastHit> ground = physics.Raycast(center, glm::vec3(0, -1, 0), halfSegment + probeReach,
                                                           kAllLayers, QueryTriggers::Ignore, ignoreSelf);
        return ground && hit.point.y - ground->point.y <= stepOffset + 1e-3f;
    }

    // The surface just beyond a contact, away from the capsule's axis: the top of an edge, or
    // the face itself for a flat contact.
    glm::vec3 TopBehind(const glm::vec3& center, const SweepHit& hit) {
        glm::vec3 away = Horizontal(hit.point - center);
        float length = glm::length(away);
        if (length < 1e-4f) return hit.normal;
        glm::vec3 origin = hit.point + away / length * kSurfaceProbeInset + glm::vec3(0, kSurfaceProbeHeight, 0);
        std::optional<RaycastHit> top = physics.Raycast(origin, glm::vec3(0, -1, 0), 2 * kSurfaceProbeHeight,
                                                        kAllLayers, QueryTriggers::Ignore, ignoreSelf);
        return top ? top->normal : hit.normal;
    }

    PhysicsSystem& physics;
    float halfSegment;
    btCapsuleShape skinned;
    btCapsuleShape solid;
    float minWalkableNormalY;
    float stepOffset;
    float probeReach;  // below the lower sphere's centre, how far the ground probe looks
    ColliderFilter ignoreSelf;
    CollisionFlags flags = CollisionFlags::None;
    std::vector<Penetration> penetrations;
};

} // namespace

void CharacterCapsule::SetHeight(float value) {
    if (height == value) return;
    height = value;
    ShapeChanged();
}

void CharacterCapsule::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

float CharacterCapsule::WorldRadius() const {
    glm::vec3 scale = glm::abs(GetTransform().LossyScale());
    return std::max(1e-3f, std::fabs(radius) * std::max(scale.x, scale.z));
}

float CharacterCapsule::WorldHeight() const {
    float h = std::fabs(height) * std::fabs(GetTransform().LossyScale().y);
    return std::max(h, 2 * WorldRadius());
}

std::unique_ptr<btCollisionShape> CharacterCapsule::BuildShape(const glm::vec3& absScale) const {
    return CapsuleCollider::MakeCapsule(std::max(1e-3f, std::fabs(radius) * std::max(absScale.x, absScale.z)),
                                        height * absScale.y);
}

CollisionFlags CharacterCapsule::Move(const glm::vec3& displacement) {
    const bool wasGrounded = IsGrounded();
    velocity = glm::vec3(0);
    flags = CollisionFlags::None;
    if (!IsActiveAndEnabled()) return flags;
    PhysicsSystem& physics = Object().GetWorld().GetOrAddSystem<PhysicsSystem>();
    Mover mover(physics, *this, WorldRadius(), WorldHeight());

    const glm::vec3 start = WorldCenter();
    const glm::vec3 free = mover.Depenetrate(start);
    const bool canStep = wasGrounded && stepOffset > 0 && glm::length(Horizontal(displacement)) > kMinMove;
    Mover::Result result = mover.Run(free, displacement, canStep ? stepOffset : 0);
    if (result.climbedSteep) result = mover.Run(free, displacement, 0);

    Transform& transform = GetTransform();
    glm::vec3 moved = result.position - start;
    // Pressing against a wall leaves rounding dust; a still capsule must read exactly still.
    if (glm::length(Horizontal(moved)) < kMinMove) moved.x = moved.z = 0;
    if (std::fabs(moved.y) < kMinMove) moved.y = 0;
    transform.SetPosition(transform.Position() + moved);
    const float dt = Time::DeltaTime();
    velocity = dt > 0 ? moved / dt : glm::vec3(0);
    flags = result.flags;
    return flags;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::CharacterCapsule, "CharacterCapsule") {
    using locura::CharacterCapsule;
    c.Base<locura::Collider>();
    c.Property("height", &CharacterCapsule::Height, &CharacterCapsule::SetHeight);
    c.Property("radius", &CharacterCapsule::Radius, &CharacterCapsule::SetRadius);
    c.Field("stepOffset", &CharacterCapsule::stepOffset);
    c.Field("slopeLimit", &CharacterCapsule::slopeLimit);
    c.Field("skinWidth", &CharacterCapsule::skinWidth);
    c.Property("isGrounded", &CharacterCapsule::IsGrounded, nullptr);
    c.Property("velocity", &CharacterCapsule::Velocity, nullptr);
    c.Property("collisionFlags", &CharacterCapsule::Flags, nullptr);
    c.Op("Move", &CharacterCapsule::Move);
}
