// Small value types shared by the physics layer: layer masks, query options, hits, the
// character capsule's collision flags and the force modes of rigid bodies.
#pragma once
#include "engine/core/Codec.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace locura {

class Collider;
class SceneObject;

/// One bit per object layer (0..31).
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) { return layer < 0 || layer > 31 ? 0u : (1u << layer); }

/// Whether a query sees trigger volumes. Every query ignores them unless asked.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
};

/// Where the last Move of a character capsule touched something (bits, combined with |).
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags bit) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(bit)) != 0;
}

/// How Rigidbody::AddForce reads its vector: a force (mass-dependent) or an acceleration
/// applied over the next physics step, or an impulse / velocity change applied at once then.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

} // namespace locura

LOCURA_ENUM(locura::QueryTriggers, {{"Ignore", 0}, {"Collide", 1}});
LOCURA_ENUM(locura::CollisionFlags, {{"None", 0}, {"Sides", 1}, {"Above", 2}, {"Below", 4}});
LOCURA_ENUM(locura::ForceMode, {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}});
