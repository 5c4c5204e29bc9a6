// The World's physics: a Bullet world holding every active collider and rigid body, the fixed
// step, trigger volume events and the queries behind Physics. Queries see the Transforms as they
// are now: anything moved since the last sync is synced first.
#pragma once
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btConvexShape;

namespace locura {

class Collider;
class Rigidbody;
class SceneObject;
struct ColliderRecord;
struct BodyRecord;

/// A convex sweep's first contact.
struct SweepHit {
    Collider* collider = nullptr;
    float fraction = 1;  // of the swept path
    glm::vec3 point{0};
    glm::vec3 normal{0};  // away from the surface, towards the swept shape
};

/// A point where a shape overlaps a collider: moving the shape by normal x depth separates them.
struct Penetration {
    Collider* collider = nullptr;
    glm::vec3 normal{0};
    float depth = 0;
};

/// Says which colliders a query may see (beyond layers and triggers).
using ColliderFilter = std::function<bool(const Collider&)>;

class PhysicsSystem final : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// Frame step 3, every 0.02 s of game time: colliders and kinematic bodies take their
    /// Transforms' poses, added forces apply, dynamic bodies move and write their poses back,
    /// then the trigger overlaps of colliders that moved or appeared are tested again (pairs of
    /// colliders that stood still keep their answer).
    void OnPhysicsStep(float dt) override;
    /// Sends the volume callbacks of the step, on the game thread:
    /// - A trigger meets every solid collider (static, on a rigid body, or a character capsule).
    ///   Two triggers never meet, nor do two colliders of the same object. Overlap means deeper
    ///   than touching: a volume resting flush on the floor does not meet it. Layers play no part.
    /// - Per collider pair: OnVolumeEnter in the step the overlap begins, OnVolumeStay in every
    ///   later step while it lasts, OnVolumeLeave in the step it ends. Each goes to every
    ///   component, enabled or not, of the trigger's object (argument: the other collider), then
    ///   of the other collider's object (argument: the trigger).
    /// - All leaves go first, then enters, then stays, each ordered by when the trigger, then
    ///   the other collider, first became active.
    /// - A collider disabled, or whose object is deactivated, while it overlaps a trigger ends
    ///   the pair: the next dispatch sends OnVolumeLeave to the side still in the world and nothing
    ///   to the side that left. A destroyed collider ends its pairs without events: there is no
    ///   collider left to pass.
    void OnPhysicsEvents() override;

    // Queries (see Physics for the rules they share).
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask layerMask, QueryTriggers triggers,
                                      const ColliderFilter& filter = {});
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                                         QueryTriggers triggers);
    /// First solid collider met by `shape` moving from `from` to `to` (rotation fixed).
    std::optional<SweepHit> Sweep(const btConvexShape& shape, const glm::quat& rotation, const glm::vec3& from,
                                  const glm::vec3& to, const ColliderFilter& filter);
    /// Every solid collider that `shape` overlaps at a pose, with how to get out of it.
    void Penetrations(const btConvexShape& shape, const glm::quat& rotation, const glm::vec3& position,
                      const ColliderFilter& filter, std::vector<Penetration>& out);

    glm::vec3 Gravity() const { return gravity; }
    void SetGravity(const glm::vec3& value);

    /// Brings colliders and bodies to their Transforms now; cheap when nothing moved.
    void SyncTransforms();
    /// Colliders in the world (enabled, active, with a volume).
    int ColliderCount() const { return static_cast<int>(live.size()); }
    /// Steps run so far.
    uint64_t StepCount() const { return steps; }

    // Used by Collider and Rigidbody.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ForgetCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ForgetBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);

private:
    struct PairKey {
        uint64_t triggerOrder, otherOrder;
        uint32_t triggerSlot, triggerGeneration, otherSlot, otherGeneration;
        bool operator<(const PairKey& o) const {
            return triggerOrder != o.triggerOrder ? triggerOrder < o.triggerOrder : otherOrder < o.otherOrder;
        }
        bool operator==(const PairKey& o) const { return triggerOrder == o.triggerOrder && otherOrder == o.otherOrder; }
    };
    enum class VolumeEvent { Enter, Stay, Leave };

    struct SlotRef {
        uint32_t slot, generation;
    };

    ColliderRecord& RecordFor(Collider& collider);
    void InsertCollider(ColliderRecord& record);
    void ExtractCollider(ColliderRecord& record);
    bool RebuildShape(ColliderRecord& record, const glm::vec3& absScale);
    bool SyncCollider(ColliderRecord& record);
    void ReattachSubtree(SceneObject& root);
    BodyRecord* BodyFor(const Collider& collider) const;
    void MarkBodyShape(ColliderRecord& record);

    void InsertBody(BodyRecord& record);
    void ExtractBody(BodyRecord& record);
    void RebuildBody(BodyRecord& record);
    void ApplyBodySettings(BodyRecord& record);
    void SyncBody(BodyRecord& record);
    void SyncAll();
    void BeginStepBodies(float dt);
    void WriteBackBodies();

    void MarkDirty(ColliderRecord& record);
    ColliderRecord* LiveRecord(uint32_t slot, uint32_t generation) const;
    void GatherTriggerPairs();
    void FindOverlaps(ColliderRecord& moved);
    bool Overlapping(const ColliderRecord& a, const ColliderRecord& b);
    Collider* Resolve(uint32_t slot, uint32_t generation) const;
    void Dispatch(VolumeEvent kind, const PairKey& key);
    void SendToObject(Collider& receiver, VolumeEvent kind, Collider& argument);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<ColliderRecord>> colliderSlots;  // by slot; null when free
    std::vector<uint32_t> colliderGenerations;                   // by slot; grows when a slot is freed
    std::vector<uint32_t> freeColliderSlots;
    std::vector<ColliderRecord*> rescaled;
    std::vector<ColliderRecord*> live;  // in the world
    std::vector<std::unique_ptr<BodyRecord>> bodySlots;
    std::vector<uint32_t> freeBodySlots;
    std::vector<BodyRecord*> bodies;  // in the world
    std::vector<std::pair<int, BodyRecord*>> writeOrder;

    std::vector<SlotRef> dirty;  // colliders moved or added since the last trigger pass
    std::vector<PairKey> previousPairs, currentPairs;
    std::vector<PairKey> leaves, enters, stays;
    uint64_t nextOrder = 1;
    uint64_t pass = 1;
    uint64_t steps = 0;
    uint64_t syncedChangeCount = ~0ull;
    bool structureChanged = true;
    bool treeStale = false;  // colliders were added since the broadphase tree was balanced
    glm::vec3 gravity{0, -9.81f, 0};
};

} // namespace locura
