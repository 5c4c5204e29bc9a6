// The physics system's bookkeeping for each collider and rigid body: their Bullet objects
// and sync state. Internal to engine/physics.
#pragma once
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace locura {

class Collider;
class Transform;
class Rigidbody;
struct BodyRecord;

// Broadphase groups. Static and attached colliders, character capsules and triggers are
// proxies the system places itself; rigid bodies are Bullet's to move. Triggers meet every
// solid collider but not each other; a rigid body's own colliders never meet its body.
enum PhysicsGroup : int {
    kGroupStatic = 1,     // solid collider with no rigid body
    kGroupAttached = 2,   // solid collider on (or below) a rigid body: triggers and queries only
    kGroupBody = 4,       // a rigid body's simulated shape: invisible to queries
    kGroupCharacter = 8,  // character capsule
    kGroupTrigger = 16,
};

struct ColliderRecord {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, cached for the sync pass
    uint32_t slot = 0;
    uint32_t generation = 0;
    uint64_t order = 0;  // creation order: the tie-break of every deterministic ordering
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    glm::vec3 shapeScale{-1};
    uint64_t syncedVersion = ~0ull;
    uint64_t dirtyPass = 0;  // trigger pass in which it last moved or appeared
    BodyRecord* body = nullptr;
    int group = 0;
    int liveIndex = -1;  // place in the list of colliders in the world; -1 when out of it
    bool trigger = false;
    bool shapeDirty = true;
    bool reportedTrigger = false;
};

struct BodyRecord {
    Rigidbody* body = nullptr;
    uint32_t slot = 0;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // a body without solid colliders still moves
    std::unique_ptr<btRigidBody> rigid;
    uint64_t syncedVersion = ~0ull;
    int liveIndex = -1;
    bool shapeDirty = true;
};

} // namespace locura
