/*
 * Keeps a Bullet world in step with the scene: it mirrors active colliders and rigid bodies as
 * records, simulates the bodies, finds trigger overlaps itself and answers rays, overlaps and
 * sweeps. A pose is copied from its Transform when the version number changed, and queries sync
 * before they look. A physics step syncs, simulates, writes poses back and gathers trigger pairs;
 * OnPhysicsEvents then compares these with the previous pairs and sends the callbacks, so it has
 * to run between one step and the next. Slots with generation numbers let pairs outlive the
 * colliders they name.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/ShapeDistance.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <algorithm>
#include <cmath>

namespace locura {
namespace {

constexpr int kTreeLeafGroup = 32;

constexpr float kMaxRayDistance = 1e5f;
constexpr int kColliderTag = 1;  // user index of a collider's Bullet object
constexpr int kBodyTag = 2;      // ... and of a rigid body's
// Faces that only touch (a volume resting on the floor) do not overlap.
constexpr float kTouchTolerance = 1e-4f;
// How close a cast comes before it counts as a hit, as in Bullet's continuous convex cast.
constexpr float kCastTolerance = 1e-3f;

// Bullet's pair cache holds rigid-body contacts only; trigger overlaps are found by the
// system itself, for the colliders that moved.
int MaskFor(int group) {
    // Bullet keeps a pair only when each side's mask holds the other side's group, so a meeting
    // must be listed twice: static accepts body and body accepts static. Attached colliders and
    // triggers fall to 0 and never enter the pair cache.
    switch (group) {
    case kGroupStatic: return kGroupBody;
    case kGroupBody: return kGroupStatic | kGroupBody | kGroupCharacter;
    case kGroupCharacter: return kGroupBody;
    default: return 0;
    }
}

// What sweeps and penetration tests can meet. Simulated bodies are left out because the attached
// colliders on them answer in their place.
constexpr int kSolidGroups = kGroupStatic | kGroupAttached | kGroupCharacter;

ColliderRecord* RecordOf(const btCollisionObject* object) {
    // The user pointer has no type, and rigid bodies store a BodyRecord there, so the tag must
    // match before the cast is valid.
    if (!object || object->getUserIndex() != kColliderTag) return nullptr;
    return static_cast<ColliderRecord*>(object->getUserPointer());
}

ColliderRecord* RecordOf(const btBroadphaseProxy* proxy) {
    return RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

bool SeesProxy(const btBroadphaseProxy* proxy, LayerMask layerMask, QueryTriggers triggers,
               const ColliderFilter& filter) {
    // Group tests come before the layer lookup, and the caller's filter runs last, only for
    // colliders that passed the rest. An empty filter accepts what is left.
    const int group = proxy->m_collisionFilterGroup;
    if (group & kGroupBody) return false;
    if ((group & kGroupTrigger) && triggers == QueryTriggers::Ignore) return false;
    const ColliderRecord* record = RecordOf(proxy);
    if (!record) return false;
    if (!(LayerBit(record->collider->Layer()) & layerMask)) return false;
    return !filter || filter(*record->collider);
}

// Two of our colliders meet only as a trigger pair, tested whenever the system asks, asleep or not.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Bullet's own answer is no when both objects are inactive, and colliders here are kept
        // asleep, so without this a pair of them would be refused.
        if (a->getUserIndex() == kColliderTag && b->getUserIndex() == kColliderTag) return true;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Bullet's damping removes a fraction per second; drag as scene authors know it decays e^-drag.
float DampingFromDrag(float drag) { return drag <= 0 ? 0.0f : 1.0f - std::exp(-drag); }

} // namespace

// ---------------------------------------------------------------- set-up

PhysicsSystem::PhysicsSystem()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<Dispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get())) {
    world->setGravity(ToBt(gravity));
    // Static volumes are kept up to date by the sync pass; Bullet refreshes only what it moves.
    world->setForceUpdateAllAabbs(false);
    // A moved collider waits for the step's pair search instead of searching at once: the
    // capsule moves several times a step, and only rigid bodies use the pairs.
    broadphase->m_deferedcollide = true;
}

PhysicsSystem::~PhysicsSystem() {
    // Objects leave the Bullet world while both it and their records still exist. After that the
    // components' pointers are cleared, so one that outlives the system no longer calls into it.
    // The slot tables are walked for this, not the live lists, because a switched-off component
    // keeps its record too.
    for (ColliderRecord* record : live) world->removeCollisionObject(&record->object);
    for (BodyRecord* record : bodies) world->removeRigidBody(record->rigid.get());
    for (auto& record : colliderSlots)
        if (record) {
            record->collider->system = nullptr;
            record->collider->record = nullptr;
        }
    for (auto& record : bodySlots)
        if (record) {
            record->body->system = nullptr;
            record->body->record = nullptr;
        }
}

void PhysicsSystem::SetGravity(const glm::vec3& value) {
    gravity = value;
    world->setGravity(ToBt(value));
    // Bodies opt out of Bullet's world gravity, so each one is given the new value by hand.
    // ApplyBodySettings also wakes the dynamic ones, which would otherwise sleep on through the
    // change.
    for (BodyRecord* record : bodies) ApplyBodySettings(*record);
}

// ---------------------------------------------------------------- colliders

ColliderRecord& PhysicsSystem::RecordFor(Collider& collider) {
    // A record lasts from the first activation until ForgetCollider, so a collider that is
    // switched off and on keeps its slot and its place in the creation order.
    if (collider.record) return *collider.record;
    uint32_t slot = 0;
    if (!freeColliderSlots.empty()) {
        slot = freeColliderSlots.back();
        freeColliderSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(colliderSlots.size());
        colliderSlots.emplace_back();
        colliderGenerations.push_back(0);
    }
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->slot = slot;
    // A reused slot carries the generation raised by ForgetCollider. If slot 3 was freed once, its
    // new owner is (3, 1), and a pair that still names (3, 0) resolves to nothing.
    record->generation = colliderGenerations[slot];
    record->order = nextOrder++;
    // The record lives on the heap behind a unique_ptr, so its address holds when colliderSlots
    // grows; Bullet's user pointer and collider.record both rely on that.
    record->object.setUserPointer(record.get());
    record->object.setUserIndex(kColliderTag);
    collider.record = record.get();
    colliderSlots[slot] = std::move(record);
    return *collider.record;
}

void PhysicsSystem::AddCollider(Collider& collider) {
    ColliderRecord& record = RecordFor(collider);
    // A negative liveIndex means the collider is not in the Bullet world, so a repeated activation
    // changes nothing.
    if (record.liveIndex < 0) InsertCollider(record);
}

void PhysicsSystem::RemoveCollider(Collider& collider) {
    if (collider.record && collider.record->liveIndex >= 0) ExtractCollider(*collider.record);
}

void PhysicsSystem::ForgetCollider(Collider& collider) {
    ColliderRecord* record = collider.record;
    if (!record) return;
    // The collider leaves the world while its record is whole: extraction needs the list position
    // and the body link. The record itself is freed last, after its slot number was read.
    if (record->liveIndex >= 0) ExtractCollider(*record);
    uint32_t slot = record->slot;
    ++colliderGenerations[slot];
    freeColliderSlots.push_back(slot);
    collider.record = nullptr;
    colliderSlots[slot].reset();
}

void PhysicsSystem::ColliderChanged(Collider& collider) {
    ColliderRecord* record = collider.record;
    if (!record) return;
    // The collider goes out and in again because its group, flags, shape and body link may all
    // differ now. Extraction runs while the record still holds the old values, so the body that
    // used the old volume is marked for a rebuild. An inactive collider is only marked dirty and
    // rebuilds at its next activation.
    record->shapeDirty = true;
    if (record->liveIndex >= 0) ExtractCollider(*record);
    if (collider.IsActiveAndEnabled()) InsertCollider(*record);
}

bool PhysicsSystem::RebuildShape(ColliderRecord& record, const glm::vec3& absScale) {
    // The assignment frees the old shape, which the Bullet object still points at, so this may run
    // only while the object is out of the world.
    record.shape = record.collider->BuildShape(absScale);
    record.shapeScale = absScale;
    record.shapeDirty = false;
    if (record.shape) record.object.setCollisionShape(record.shape.get());
    return record.shape != nullptr;
}

void PhysicsSystem::InsertCollider(ColliderRecord& record) {
    Collider& collider = *record.collider;
    Transform& transform = collider.GetTransform();
    record.transform = &transform;
    glm::vec3 absScale = glm::abs(transform.LossyScale());
    // A plain off and on reuses the old shape; only changed data or a changed scale builds a new
    // one. Without a shape the collider stays out of both the world and the live list until a
    // field changes or it is activated under another scale.
    if ((record.shapeDirty || absScale != record.shapeScale) && !RebuildShape(record, absScale)) return;
    if (!record.shape) return;

    if (collider.IsTrigger() && !collider.CanBeTrigger() && !record.reportedTrigger) {
        Log::Warn(collider.TypeName() + " on \"" + collider.Object().Name() +
                  "\": field \"isTrigger\": a mesh cannot be a trigger; it stays solid");
        record.reportedTrigger = true;
    }
    record.trigger = collider.IsTrigger() && collider.CanBeTrigger();
    record.body = BodyFor(collider);
    // The order of the cases matters: a trigger below a rigid body stays a trigger and a character
    // capsule there stays a character, so neither ends up in the attached group.
    record.group = record.trigger               ? kGroupTrigger
                   : collider.IsCharacter()     ? kGroupCharacter
                   : record.body                ? kGroupAttached
                                                : kGroupStatic;
    // Colliders are static to Bullet because this system places them itself. The character is
    // kinematic, Bullet's kind for an object that the program moves and that contacts do not push.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (record.group == kGroupCharacter) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    record.object.setCollisionFlags(flags);
    // The pose has to be set before the object is added, since Bullet computes its broadphase
    // bounds from the pose at that moment.
    record.object.setWorldTransform(ToBt(collider.WorldCenter(), collider.WorldRotation()));
    record.syncedVersion = transform.Version();

    world->addCollisionObject(&record.object, record.group, MaskFor(record.group));
    // Asleep, Bullet leaves these to the sync pass and never tests two of them together.
    record.object.forceActivationState(ISLAND_SLEEPING);
    // A collider that appears counts as moved, so the next trigger pass looks for its overlaps
    // even if it then stands still. One that was only taken out and put back keeps its identity,
    // so a pair that still overlaps goes on as Stay instead of Leave and Enter.
    MarkDirty(record);
    record.liveIndex = static_cast<int>(live.size());
    live.push_back(&record);
    MarkBodyShape(record);
    structureChanged = true;
    treeStale = true;
}

void PhysicsSystem::ExtractCollider(ColliderRecord& record) {
    world->removeCollisionObject(&record.object);
    // Removal swaps in the last entry: taking index 1 out of four moves entry 3 to place 1. The
    // order of live therefore carries no meaning, and a loop over live must not extract or insert,
    // which is why callers gather records first. When the record is itself the last one, the
    // writes land on itself and liveIndex becomes -1 afterwards.
    ColliderRecord* last = live.back();
    live[static_cast<size_t>(record.liveIndex)] = last;
    last->liveIndex = record.liveIndex;
    live.pop_back();
    record.liveIndex = -1;
    // This must come before the link is cleared, because MarkBodyShape finds the body through
    // record.body.
    MarkBodyShape(record);
    record.body = nullptr;
    structureChanged = true;
}

BodyRecord* PhysicsSystem::BodyFor(const Collider& collider) const {
    Rigidbody* body = collider.AttachedRigidbody();
    // A body that is active but not in the world counts as none. When it goes in, AddBody calls
    // ReattachSubtree, which sets the missing links.
    if (!body || !body->record || body->record->liveIndex < 0) return nullptr;
    return body->record;
}

void PhysicsSystem::MarkBodyShape(ColliderRecord& record) {
    if (!record.body || record.trigger || record.collider->IsCharacter()) return;
    // Only colliders on the body's own object go into its compound shape. One on a child object is
    // linked for queries and triggers, so its changes need no rebuild of the body.
    if (&record.body->body->Object() != &record.collider->Object()) return;
    record.body->shapeDirty = true;
    structureChanged = true;
}

void PhysicsSystem::ReattachSubtree(SceneObject& root) {
    // The affected records are collected first because extraction and insertion reorder live.
    // Those whose body stays the same, such as colliders under a nearer body of their own, are
    // then left untouched.
    std::vector<ColliderRecord*> affected;
    for (ColliderRecord* record : live)
        if (record->collider->GetTransform().IsChildOf(&root.GetTransform())) affected.push_back(record);
    for (ColliderRecord* record : affected) {
        if (BodyFor(*record->collider) == record->body) continue;
        ExtractCollider(*record);
        InsertCollider(*record);
    }
}

bool PhysicsSystem::SyncCollider(ColliderRecord& record) {
    Transform& transform = record.collider->GetTransform();
    uint64_t version = transform.Version();
    if (version == record.syncedVersion) return false;
    record.syncedVersion = version;
    Collider& collider = *record.collider;
    // Only the pose is refreshed here; a new scale needs a new shape and takes the other route in
    // SyncAll. The bounds are updated by hand because the constructor turned off Bullet's refresh
    // of all bounds.
    record.object.setWorldTransform(ToBt(collider.WorldCenter(), collider.WorldRotation()));
    world->updateSingleAabb(&record.object);
    MarkDirty(record);
    return true;
}

// ---------------------------------------------------------------- bodies

void PhysicsSystem::AddBody(Rigidbody& body) {
    if (!body.record) {
        uint32_t slot = 0;
        if (!freeBodySlots.empty()) {
            slot = freeBodySlots.back();
            freeBodySlots.pop_back();
        } else {
            slot = static_cast<uint32_t>(bodySlots.size());
            bodySlots.emplace_back();
        }
        auto record = std::make_unique<BodyRecord>();
        record->body = &body;
        record->slot = slot;
        record->placeholder = std::make_unique<btSphereShape>(0.05f);
        body.record = record.get();
        bodySlots[slot] = std::move(record);
    }
    if (body.record->liveIndex >= 0) return;
    // The body goes in before its colliders are relinked, as BodyFor accepts only bodies that are
    // in the world. Colliders on the same object then mark the shape dirty when they are
    // reinserted, so the next sync builds the compound again.
    InsertBody(*body.record);
    ReattachSubtree(body.Object());
}

void PhysicsSystem::RemoveBody(Rigidbody& body) {
    if (!body.record || body.record->liveIndex < 0) return;
    // With liveIndex at -1, BodyFor no longer returns this body, so the colliders linked to it
    // become static or pass to another live body.
    ExtractBody(*body.record);
    ReattachSubtree(body.Object());
}

void PhysicsSystem::ForgetBody(Rigidbody& body) {
    BodyRecord* record = body.record;
    if (!record) return;
    // Colliders may still point at this record, so RemoveBody relinks them before the record is
    // freed.
    RemoveBody(body);
    uint32_t slot = record->slot;
    freeBodySlots.push_back(slot);
    body.record = nullptr;
    bodySlots[slot].reset();
}

void PhysicsSystem::BodyChanged(Rigidbody& body) {
    if (!body.record || body.record->liveIndex < 0) return;
    // The body goes out and in again so that Bullet files it anew under its current settings. A
    // dynamic body's motion survives the trip: ExtractBody copies it into the component and
    // InsertBody reads it back.
    ExtractBody(*body.record);
    InsertBody(*body.record);
}

void PhysicsSystem::RebuildBody(BodyRecord& record) {
    SceneObject& object = record.body->Object();
    glm::vec3 scale = object.GetTransform().LossyScale();
    glm::vec3 absScale = glm::abs(scale);
    auto compound = std::make_unique<btCompoundShape>(false);
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    for (Collider* collider : object.GetComponents<Collider>()) {
        ColliderRecord* part = collider->record;
        // Only solid colliders that are in the world count, so a disabled one stops shaping the
        // body. Character capsules move themselves and never become a part.
        if (!part || part->liveIndex < 0 || part->trigger || collider->IsCharacter()) continue;
        if (!collider->CanBeTrigger()) continue;  // meshes are level geometry, never a body's shape
        // The body builds its own copy of each volume. A collider record may free its shape at any
        // rebuild, and the compound must not point at it then.
        auto shape = collider->BuildShape(absScale);
        if (!shape) continue;
        // The offset uses the signed scale while the shape uses the absolute one: a center of (1,
        // 0, 0) under a scale of (-2, 1, 1) puts the part at x = -2. No rotation is needed, since
        // the collider sits on the body's own object.
        btTransform local(btQuaternion::getIdentity(), ToBt(collider->Center() * scale));
        compound->addChildShape(local, shape.get());
        parts.push_back(std::move(shape));
    }
    // The rigid body leaves the world before the assignments below free its old shapes, which also
    // drops the contacts Bullet cached for them. A body that is not in the world yet is added by
    // InsertBody instead.
    bool wasInWorld = record.rigid && record.liveIndex >= 0;
    if (wasInWorld) world->removeRigidBody(record.rigid.get());
    record.compound = std::move(compound);
    record.parts = std::move(parts);
    btCollisionShape* shape = record.parts.empty() ? static_cast<btCollisionShape*>(record.placeholder.get())
                                                   : record.compound.get();
    if (!record.rigid) {
        // Mass 1 is only a start value that ApplyBodySettings replaces. There is no motion state,
        // as poses are set and read on the body directly.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        record.rigid = std::make_unique<btRigidBody>(info);
        record.rigid->setUserPointer(&record);
        record.rigid->setUserIndex(kBodyTag);
    }
    record.rigid->setCollisionShape(shape);
    ApplyBodySettings(record);
    record.shapeDirty = false;
    if (wasInWorld) {
        // Without colliders the body still falls, but it meets nothing.
        world->addRigidBody(record.rigid.get(), kGroupBody, record.parts.empty() ? 0 : MaskFor(kGroupBody));
    }
}

void PhysicsSystem::ApplyBodySettings(BodyRecord& record) {
    const Rigidbody& body = *record.body;
    btRigidBody& rigid = *record.rigid;
    int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.isKinematic) {
        rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass 0 is immovable to Bullet, so contacts and forces do not push the body. It is also
        // barred from sleeping, so it still acts on what it meets when it starts moving after a
        // long rest.
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid.setCollisionFlags(flags);
        // The lower limit matters because Bullet takes mass 0 as static: a body with mass 0 gets
        // 0.0001 and still falls.
        float mass = std::max(body.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        rigid.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rigid.setMassProps(mass, inertia);
        // The no-sleep state of a formerly kinematic body resists the ordinary state change, so it
        // has to be forced off before the body can rest again.
        if (rigid.getActivationState() == DISABLE_DEACTIVATION) rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
    }
    // With this flag Bullet leaves the body's gravity alone when the body is added or the world's
    // gravity changes. Without it, adding a body would overwrite the choice made by useGravity.
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(body.useGravity && !body.isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    // Bullet scales velocity by (1 - damping)^dt, so a damping of 1 - e^-drag gives e^(-drag *
    // dt). A drag of 2 becomes about 0.865 and leaves some 13.5% of the speed after one second; a
    // negative drag counts as none.
    rigid.setDamping(DampingFromDrag(body.drag), DampingFromDrag(body.angularDrag));
    rigid.setAngularFactor(body.freezeRotation ? 0.0f : 1.0f);
    rigid.updateInertiaTensor();
}

void PhysicsSystem::InsertBody(BodyRecord& record) {
    Rigidbody& body = *record.body;
    Transform& transform = body.GetTransform();
    // At this point liveIndex is -1, so RebuildBody prepares the shape and settings without adding
    // the body. It is added below, once pose and velocity are in place.
    RebuildBody(record);
    btTransform pose = ToBt(transform.Position(), transform.Rotation());
    btRigidBody& rigid = *record.rigid;
    rigid.setWorldTransform(pose);
    // Both poses must agree at insertion. Bullet derives a kinematic body's velocity from the
    // difference, so an old interpolation pose would turn the jump to the new place into a violent
    // push.
    rigid.setInterpolationWorldTransform(pose);
    rigid.setLinearVelocity(body.isKinematic ? btVector3(0, 0, 0) : ToBt(body.velocity));
    rigid.setAngularVelocity(body.isKinematic ? btVector3(0, 0, 0) : ToBt(body.angularVelocity));
    rigid.setInterpolationLinearVelocity(rigid.getLinearVelocity());
    rigid.setInterpolationAngularVelocity(rigid.getAngularVelocity());
    world->addRigidBody(&rigid, kGroupBody, record.parts.empty() ? 0 : MaskFor(kGroupBody));
    record.syncedVersion = transform.Version();
    record.liveIndex = static_cast<int>(bodies.size());
    bodies.push_back(&record);
    structureChanged = true;
}

void PhysicsSystem::ExtractBody(BodyRecord& record) {
    Rigidbody& body = *record.body;
    // The Bullet body is asked, not the component, whose isKinematic may already hold the new
    // value while the body still moves under the old one.
    if (!record.rigid->isKinematicObject()) {
        // The component keeps the motion, so switching a body off and on again carries on.
        body.velocity = ToGlm(record.rigid->getLinearVelocity());
        body.angularVelocity = ToGlm(record.rigid->getAngularVelocity());
    }
    world->removeRigidBody(record.rigid.get());
    BodyRecord* last = bodies.back();
    bodies[static_cast<size_t>(record.liveIndex)] = last;
    last->liveIndex = record.liveIndex;
    bodies.pop_back();
    record.liveIndex = -1;
    structureChanged = true;
}

void PhysicsSystem::SyncBody(BodyRecord& record) {
    // A dirty shape is rebuilt even when the Transform stood still, so this comes before the
    // version test.
    if (record.shapeDirty) RebuildBody(record);
    Transform& transform = record.body->GetTransform();
    uint64_t version = transform.Version();
    if (version == record.syncedVersion) return;
    record.syncedVersion = version;
    btRigidBody& rigid = *record.rigid;
    btTransform pose = ToBt(transform.Position(), transform.Rotation());
    // A kinematic body keeps its pose of the last step as the interpolation pose: Bullet
    // derives its velocity from the two, so it pushes what it moves into.
    rigid.setWorldTransform(pose);
    if (!record.body->isKinematic) {
        // Moving a dynamic body through its Transform is a teleport: both poses jump, its velocity
        // stays, and it wakes so that it reacts to its new surroundings.
        rigid.setInterpolationWorldTransform(pose);
        rigid.activate(true);
    }
    world->updateSingleAabb(&rigid);
}

void PhysicsSystem::BeginStepBodies(float dt) {
    for (BodyRecord* record : bodies) {
        Rigidbody& body = *record->body;
        glm::vec3 acceleration = body.pendingAcceleration;
        glm::vec3 change = body.pendingVelocityChange;
        // Requests are cleared before the kinematic test, so those made while a body is kinematic
        // do not pile up and burst out when it turns dynamic.
        body.pendingAcceleration = glm::vec3(0);
        body.pendingVelocityChange = glm::vec3(0);
        if (body.isKinematic) continue;
        if (acceleration == glm::vec3(0) && change == glm::vec3(0)) continue;
        btRigidBody& rigid = *record->rigid;
        // An acceleration is spread over the step while a velocity change counts in full: 10 units
        // per second squared over a dt of 0.02 adds 0.2, a change of 10 adds 10. Waking the body
        // is needed, as Bullet does not move a sleeping one.
        rigid.setLinearVelocity(rigid.getLinearVelocity() + ToBt(acceleration * dt + change));
        rigid.activate(true);
    }
}

void PhysicsSystem::WriteBackBodies() {
    // Parents first: a body below another (a ragdoll's bones) is placed after the body it hangs from.
    writeOrder.clear();
    for (BodyRecord* record : bodies) {
        // Sleeping bodies are left out, so their Transforms keep their versions and the colliders
        // on them are not synced and tested for triggers again.
        if (record->body->isKinematic || !record->rigid->isActive()) continue;
        int depth = 0;
        for (const Transform* t = record->body->GetTransform().Parent(); t; t = t->Parent()) ++depth;
        writeOrder.emplace_back(depth, record);
    }
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, record] : writeOrder) {
        const btTransform& pose = record->rigid->getWorldTransform();
        Transform& transform = record->body->GetTransform();
        transform.SetPosition(ToGlm(pose.getOrigin()));
        transform.SetRotation(ToGlm(pose.getRotation()));
    }
    // The versions are noted once all poses are written, so the next sync sees these bodies as
    // unchanged. Otherwise SyncBody would take the simulation's own result for a move from outside
    // and wake the body after each step, and it would never come to rest.
    for (const auto& [depth, record] : writeOrder) record->syncedVersion = record->body->GetTransform().Version();
}

// ---------------------------------------------------------------- sync and step

void PhysicsSystem::SyncAll() {
    rescaled.clear();
    for (ColliderRecord* record : live) {
        const Transform& transform = *record->transform;
        if (transform.Version() == record->syncedVersion) continue;
        // A collider with a new scale needs a new shape and has to be reinserted, which reorders
        // live, so it is set aside until this loop is done.
        if (glm::abs(transform.LossyScale()) != record->shapeScale) {
            rescaled.push_back(record);
            continue;
        }
        SyncCollider(*record);
    }
    for (ColliderRecord* record : rescaled) {
        record->shapeDirty = true;
        MarkBodyShape(*record);
        ExtractCollider(*record);
        InsertCollider(*record);
    }
    // Bodies come last because reinserted colliders may have marked a compound dirty, and SyncBody
    // rebuilds it in this same pass.
    for (BodyRecord* record : bodies) SyncBody(*record);
    // Bullet balances its tree only inside its own pair search, which a world without rigid
    // bodies never runs: leaves added one by one make a deep tree that every query walks.
    // Top-down splits down to small groups: Bullet's default finishes groups of 128 bottom-up,
    // which costs cubic time in the group's size.
    if (treeStale) {
        for (btDbvt& set : broadphase->m_sets) set.optimizeTopDown(kTreeLeafGroup);
    }
    treeStale = false;
    structureChanged = false;
}

void PhysicsSystem::SyncTransforms() {
    uint64_t changes = Transform::ChangeCount();
    // When no Transform changed and nothing was added or removed, this costs one comparison, which
    // is why each query can afford to call it.
    if (!structureChanged && changes == syncedChangeCount) return;
    SyncAll();
    syncedChangeCount = Transform::ChangeCount();
}

void PhysicsSystem::OnPhysicsStep(float dt) {
    ++steps;
    // This first sync brings in what was moved since the last one. The second, after the
    // simulation, carries the new body poses to the attached colliders before triggers are tested.
    SyncTransforms();
    if (!bodies.empty()) {
        BeginStepBodies(dt);
        // Zero substeps makes Bullet advance by exactly dt in one go instead of cutting the time
        // into its own fixed ticks.
        world->stepSimulation(dt, 0);
        WriteBackBodies();
        SyncTransforms();
    }
    // Without rigid bodies Bullet's pair cache has nothing to hold: triggers find their own pairs.
    GatherTriggerPairs();
    // The counter goes up last, so a collider that moves from here on is stamped for the next
    // trigger pass. Within a pass, a dirtyPass equal to pass means that the collider moved or
    // appeared since the previous one.
    ++pass;
}

// ---------------------------------------------------------------- trigger volumes

void PhysicsSystem::MarkDirty(ColliderRecord& record) {
    // The stamp lists a collider once however often it moves within a pass. The list holds slot
    // and generation, not a pointer, because the collider may be destroyed before the pass runs.
    if (record.dirtyPass == pass) return;
    record.dirtyPass = pass;
    dirty.push_back({record.slot, record.generation});
}

ColliderRecord* PhysicsSystem::LiveRecord(uint32_t slot, uint32_t generation) const {
    // Gives nothing for a collider that is destroyed, replaced by another in the same slot, or
    // switched off.
    if (slot >= colliderSlots.size()) return nullptr;
    ColliderRecord* record = colliderSlots[slot].get();
    if (!record || record->generation != generation || record->liveIndex < 0) return nullptr;
    return record;
}

namespace {

// Collects what a moved collider's bounds touch in the broadphase.
struct BoundsQuery final : btBroadphaseAabbCallback {
    std::function<void(ColliderRecord&)> visit;
    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy->m_collisionFilterGroup & kGroupBody) return true;
        if (ColliderRecord* record = RecordOf(proxy)) visit(*record);
        return true;
    }
};

// Records whether any contact of a pair goes deeper than touching.
struct DepthProbe final : btManifoldResult {
    bool overlapping = false;
    DepthProbe(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        // Bullet's depth is a signed distance, negative when the shapes overlap: -0.01 counts,
        // while -0.00005 is within the tolerance and does not.
        if (depth < -kTouchTolerance) overlapping = true;
    }
};

} // namespace

namespace {

// The capsule or sphere a shape is at a pose; false for other shapes.
bool AsSegmentVolume(const btCollisionShape* shape, const btTransform& pose, SegmentVolume& out) {
    const glm::vec3 center = ToGlm(pose.getOrigin());
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        // A sphere becomes a segment of zero length, so one distance routine serves both kinds.
        out = {center, center, static_cast<const btSphereShape*>(shape)->getRadius()};
        return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto* capsule = static_cast<const btCapsuleShape*>(shape);
        glm::vec3 axis(0);
        // Bullet's half height covers the cylinder part only, so the segment ends at the centres
        // of the two caps and the radius reaches on from there.
        axis[capsule->getUpAxis()] = capsule->getHalfHeight();
        const glm::vec3 half = ToGlm(pose.getRotation()) * axis;
        out = {center - half, center + half, capsule->getRadius()};
        return true;
    }
    default: return false;
    }
}

// A box shape as Bullet sees it: a core grown by the margin, so its edges are rounded.
bool AsRoundedBox(const btCollisionShape* shape, const btTransform& pose, RoundedBox& out) {
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    auto* box = static_cast<const btBoxShape*>(shape);
    out = {ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()), ToGlm(box->getHalfExtentsWithMargin()),
           box->getMargin()};
    return true;
}

} // namespace

bool PhysicsSystem::Overlapping(const ColliderRecord& a, const ColliderRecord& b) {
    // There are three routes, tried from cheap to costly: exact distance for a capsule or sphere
    // against a box, GJK for other convex pairs, and Bullet's own pair algorithm when a mesh takes
    // part. The first test fills volume and box in either order of the two shapes, so the caller
    // need not sort them.
    const btCollisionShape* shapeA = a.object.getCollisionShape();
    const btCollisionShape* shapeB = b.object.getCollisionShape();
    const btTransform& poseA = a.object.getWorldTransform();
    const btTransform& poseB = b.object.getWorldTransform();
    // A capsule or sphere against a box, the usual player-in-a-volume case, is exact and cheap.
    SegmentVolume volume;
    RoundedBox box;
    if ((AsSegmentVolume(shapeA, poseA, volume) && AsRoundedBox(shapeB, poseB, box)) ||
        (AsSegmentVolume(shapeB, poseB, volume) && AsRoundedBox(shapeA, poseA, box)))
        return SurfaceDistance(volume, box) < -kTouchTolerance;
    if (shapeA->isConvex() && shapeB->isConvex()) {
        // A yes-or-no question: GJK on the shapes' cores, their margins added back; no EPA.
        auto* convexA = static_cast<const btConvexShape*>(shapeA);
        auto* convexB = static_cast<const btConvexShape*>(shapeB);
        btGjkEpaSolver2::sResults result;
        btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
        // Shapes with the same origin give a zero guess, which leaves GJK no direction to start
        // from, so an arbitrary axis is used.
        if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
        // The result is the gap between the cores: with margins of 0.04 each, cores 0.05 apart
        // still overlap by 0.03.
        if (btGjkEpaSolver2::Distance(convexA, poseA, convexB, poseB, guess, result))
            return result.distance < convexA->getMargin() + convexB->getMargin() - kTouchTolerance;
        // Cores that already meet are in deeper than both margins. If GJK settled on neither
        // answer, the slower penetration test below decides.
        if (result.status == btGjkEpaSolver2::sResults::Penetrating) return true;
        return btGjkEpaSolver2::Penetration(convexA, poseA, convexB, poseB, guess, result);
    }
    // Meshes: Bullet's own algorithm for the pair, made for this one test.
    btCollisionObjectWrapper wrapA(nullptr, shapeA, &a.object, poseA, -1, -1);
    btCollisionObjectWrapper wrapB(nullptr, shapeB, &b.object, poseB, -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher->findAlgorithm(&wrapA, &wrapB, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    DepthProbe probe(&wrapA, &wrapB);
    algorithm->processCollision(&wrapA, &wrapB, world->getDispatchInfo(), &probe);
    // The algorithm sits in memory handed out by the dispatcher, so its destructor is called by
    // hand and the memory goes back there; a plain delete would be wrong.
    algorithm->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algorithm);
    return probe.overlapping;
}

void PhysicsSystem::FindOverlaps(ColliderRecord& moved) {
    btVector3 min, max;
    moved.object.getCollisionShape()->getAabb(moved.object.getWorldTransform(), min, max);
    BoundsQuery query;
    query.visit = [&](ColliderRecord& other) {
        // A pair is one trigger and one solid collider, so two of the same kind are passed over.
        if (&other == &moved || other.trigger == moved.trigger) return;
        // When both moved, the trigger's own search finds the pair.
        if (!moved.trigger && other.dirtyPass == pass) return;
        ColliderRecord& trigger = moved.trigger ? moved : other;
        ColliderRecord& solid = moved.trigger ? other : moved;
        // A trigger does not report the solid colliders on its own object.
        if (&trigger.collider->Object() == &solid.collider->Object()) return;
        if (!Overlapping(trigger, solid)) return;
        currentPairs.push_back(
            {trigger.order, solid.order, trigger.slot, trigger.generation, solid.slot, solid.generation});
    };
    broadphase->aabbTest(min, max, query);
}

void PhysicsSystem::GatherTriggerPairs() {
    // Pairs of colliders that stood still keep their answer; the moved ones ask again.
    currentPairs.clear();
    for (const PairKey& key : previousPairs) {
        // A pair whose trigger or other side is gone or switched off is not carried over, so
        // OnPhysicsEvents finds it missing and treats it as left.
        ColliderRecord* trigger = LiveRecord(key.triggerSlot, key.triggerGeneration);
        ColliderRecord* other = LiveRecord(key.otherSlot, key.otherGeneration);
        if (!trigger || !other || trigger->dirtyPass == pass || other->dirtyPass == pass) continue;
        currentPairs.push_back(key);
    }
    for (const SlotRef& ref : dirty)
        if (ColliderRecord* record = LiveRecord(ref.slot, ref.generation)) FindOverlaps(*record);
    dirty.clear();
    // Both lists must be in the same order for the merge in OnPhysicsEvents, and the broadphase
    // delivers its finds in no useful one.
    std::sort(currentPairs.begin(), currentPairs.end());
}

void PhysicsSystem::OnPhysicsEvents() {
    leaves.clear();
    enters.clear();
    stays.clear();
    // One merge over the two sorted lists sorts the pairs: with A and B before and B and C now, A
    // goes to leaves, C to enters and B to stays.
    size_t i = 0, j = 0;
    while (i < previousPairs.size() || j < currentPairs.size()) {
        if (j == currentPairs.size() || (i < previousPairs.size() && previousPairs[i] < currentPairs[j])) {
            leaves.push_back(previousPairs[i++]);
        } else if (i == previousPairs.size() || currentPairs[j] < previousPairs[i]) {
            enters.push_back(currentPairs[j++]);
        } else {
            stays.push_back(currentPairs[j++]);
            ++i;
        }
    }
    // The new pairs become the basis for the next step before any callback runs. The callbacks are
    // then sent from three separate lists, with leaves first, so an object passing from one volume
    // to the next hears of the old one's end before the new one's start.
    previousPairs.swap(currentPairs);
    for (const PairKey& key : leaves) Dispatch(VolumeEvent::Leave, key);
    for (const PairKey& key : enters) Dispatch(VolumeEvent::Enter, key);
    for (const PairKey& key : stays) Dispatch(VolumeEvent::Stay, key);
}

Collider* PhysicsSystem::Resolve(uint32_t slot, uint32_t generation) const {
    // Unlike LiveRecord this accepts a collider that is switched off, so the other side of its
    // pair can still be told that it left.
    if (slot >= colliderSlots.size()) return nullptr;
    const ColliderRecord* record = colliderSlots[slot].get();
    if (!record || record->generation != generation) return nullptr;
    return record->collider;
}

void PhysicsSystem::Dispatch(VolumeEvent kind, const PairKey& key) {
    Collider* trigger = Resolve(key.triggerSlot, key.triggerGeneration);
    Collider* other = Resolve(key.otherSlot, key.otherGeneration);
    // When either side was destroyed there is no collider left to pass along, so the pair ends
    // without a Leave call.
    if (!trigger || !other) return;
    SendToObject(*trigger, kind, *other);
    // The trigger's callbacks may have destroyed the other side meanwhile.
    trigger = Resolve(key.triggerSlot, key.triggerGeneration);
    other = Resolve(key.otherSlot, key.otherGeneration);
    if (trigger && other) SendToObject(*other, kind, *trigger);
}

void PhysicsSystem::SendToObject(Collider& receiver, VolumeEvent kind, Collider& argument) {
    // A receiver that is out of the world hears nothing, not even Leave.
    if (!receiver.record || receiver.record->liveIndex < 0) return;
    // The identity is copied up front because a callback may destroy the argument, after which its
    // record can no longer be read.
    const uint32_t slot = argument.record->slot;
    const uint32_t generation = argument.record->generation;
    SceneObject& object = receiver.Object();
    // The count is fixed before the first callback, so components added by one wait for the next
    // event. The second bound in the loop covers the case that callbacks shorten the list.
    const size_t count = object.Components().size();
    for (size_t i = 0; i < count && i < object.Components().size(); ++i) {
        Component* component = object.Components()[i].get();
        if (component->IsDestroyed()) continue;
        switch (kind) {
        case VolumeEvent::Enter: component->OnVolumeEnter(argument); break;
        case VolumeEvent::Stay: component->OnVolumeStay(argument); break;
        case VolumeEvent::Leave: component->OnVolumeLeave(argument); break;
        }
        // Only the address is compared here, so a destroyed argument is never read.
        if (Resolve(slot, generation) != &argument) return;  // destroyed by the callback
    }
}

// ---------------------------------------------------------------- queries

namespace {

struct RayQuery final : btBroadphaseRayCallback {
    glm::vec3 origin, dir;
    LayerMask layerMask;
    QueryTriggers triggers;
    const ColliderFilter& filter;
    float best;
    std::optional<RaycastHit> hit;

    RayQuery(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, LayerMask layerMask,
             QueryTriggers triggers, const ColliderFilter& filter)
        : origin(origin), dir(dir), layerMask(layerMask), triggers(triggers), filter(filter), best(maxDistance) {
        // Bullet's tree walk reads these fields. An axis along which the ray does not move gets a
        // very large number in place of 1 / 0. As dir has unit length, m_lambda_max is a distance
        // in world units.
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] = dir[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0;
        }
        m_lambda_max = maxDistance;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!SeesProxy(proxy, layerMask, triggers, filter)) return true;
        ColliderRecord* record = RecordOf(proxy);
        RayShapeHit shapeHit;
        // Each hit lowers best, so later shapes are tested against a shorter ray. At equal
        // distance the first one found stays.
        if (!TestShape(*record, shapeHit) || shapeHit.distance >= best) return true;
        best = shapeHit.distance;
        RaycastHit out;
        out.collider = record->collider;
        out.object = &record->collider->Object();
        out.point = origin + dir * shapeHit.distance;
        out.normal = shapeHit.normal;
        out.distance = shapeHit.distance;
        hit = out;
        return true;
    }

    bool TestShape(const ColliderRecord& record, RayShapeHit& out) const {
        const btCollisionObject& object = record.object;
        const btTransform& pose = object.getWorldTransform();
        const glm::vec3 center = ToGlm(pose.getOrigin());
        const glm::quat rotation = ToGlm(pose.getRotation());
        const btCollisionShape* shape = object.getCollisionShape();
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            auto* box = static_cast<const btBoxShape*>(shape);
            return RayBox(origin, dir, best, center, rotation, ToGlm(box->getHalfExtentsWithMargin()), out);
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return RaySphere(origin, dir, best, center, static_cast<const btSphereShape*>(shape)->getRadius(), out);
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* capsule = static_cast<const btCapsuleShape*>(shape);
            glm::vec3 half = rotation * glm::vec3(0, capsule->getHalfHeight(), 0);
            return RayCapsule(origin, dir, best, center - half, center + half, capsule->getRadius(), out);
        }
        default: return TestGeneric(object, out);
        }
    }

    bool TestGeneric(const btCollisionObject& object, RayShapeHit& out) const {
        btVector3 from = ToBt(origin);
        btVector3 to = ToBt(origin + dir * best);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        btTransform fromPose(btQuaternion::getIdentity(), from);
        btTransform toPose(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(&object),
                                        object.getCollisionShape(), object.getWorldTransform(), result);
        if (!result.hasHit()) return false;
        // The ray tested here ends at best, so the fraction counts from that and not from the full
        // length: with best at 20, a fraction of 0.25 is a distance of 5.
        out.distance = result.m_closestHitFraction * best;
        btVector3 normal = result.m_hitNormalWorld;
        // Surfaces hit from behind still face the ray.
        if (normal.dot(ToBt(dir)) > 0) normal = -normal;
        out.normal = ToGlm(normal.normalized());
        return true;
    }
};

struct SweepQuery final : btCollisionWorld::ClosestConvexResultCallback {
    const ColliderFilter& filter;
    SweepQuery(const btVector3& from, const btVector3& to, const ColliderFilter& filter)
        : ClosestConvexResultCallback(from, to), filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // This replaces Bullet's mask test, which would not do here because the masks of the
        // proxies describe rigid-body contacts only.
        if (!(proxy->m_collisionFilterGroup & kSolidGroups)) return false;
        const ColliderRecord* record = RecordOf(proxy);
        return record && (!filter || filter(*record->collider));
    }
};

// Every object whose bounds meet a sweep's, in the tree's order.
struct SweepCandidates final : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy->m_collisionFilterGroup & kSolidGroups)
            found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct ContactQuery final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    std::function<bool(const btBroadphaseProxy*)> accept;
    std::function<void(ColliderRecord&, const glm::vec3& normal, float distance)> report;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != probe && accept(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper* wrap1, int, int) override {
        // Bullet may hand over the two objects in either order, and its normal points from the
        // second towards the first. The flip makes the reported normal point from the other
        // collider towards the probe in both cases.
        bool probeFirst = wrap0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        ColliderRecord* record = RecordOf(other);
        if (!record) return 0;
        glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
        report(*record, probeFirst ? normal : -normal, point.getDistance());
        return 0;
    }
};

} // namespace

std::optional<RaycastHit> PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask layerMask, QueryTriggers triggers,
                                                 const ColliderFilter& filter) {
    float length = glm::length(direction);
    // The comparisons are negated so that NaN fails them too, along with a zero direction and a
    // zero or negative distance.
    if (!(length > 1e-12f) || !(maxDistance > 0)) return std::nullopt;
    SyncTransforms();
    // An infinite or huge request is cut here, so the end point stays finite.
    maxDistance = std::min(maxDistance, kMaxRayDistance);
    // With a unit direction, distances are world units: (0, 0, 5) and a maxDistance of 10 reach 10
    // units, not 50.
    glm::vec3 dir = direction / length;
    RayQuery query(origin, dir, maxDistance, layerMask, triggers, filter);
    broadphase->rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), query);
    return query.hit;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                                                    QueryTriggers triggers) {
    std::vector<Collider*> found;
    if (!(radius > 0)) return found;
    SyncTransforms();
    btSphereShape sphere(radius);
    // The probe lives on the stack and is never added to the world, so it leaves no trace in later
    // queries.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    std::vector<ColliderRecord*> records;
    ContactQuery query;
    query.probe = &probe;
    query.accept = [&](const btBroadphaseProxy* proxy) { return SeesProxy(proxy, layerMask, triggers, {}); };
    query.report = [&](ColliderRecord& record, const glm::vec3&, float) {
        // A collider can report several contact points, so it is looked up first and kept once.
        // The sort below then removes the tree's order from the result.
        if (std::find(records.begin(), records.end(), &record) == records.end()) records.push_back(&record);
    };
    world->contactTest(&probe, query);
    std::sort(records.begin(), records.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->order < b->order; });
    found.reserve(records.size());
    for (ColliderRecord* record : records) found.push_back(record->collider);
    return found;
}

std::optional<SweepHit> PhysicsSystem::Sweep(const btConvexShape& shape, const glm::quat& rotation,
                                             const glm::vec3& from, const glm::vec3& to,
                                             const ColliderFilter& filter) {
    // Without motion there is nothing to sweep; overlaps at a fixed place are the business of
    // Penetrations.
    if (from == to) return std::nullopt;
    SyncTransforms();
    SweepQuery query(ToBt(from), ToBt(to), filter);
    const btTransform start = ToBt(from, rotation);
    const btTransform end = ToBt(to, rotation);
    // The candidates come from the bounds of the whole sweep: Bullet's own sweep walks the tree
    // along a ray and clears a large stack on every call, several times the cost of the tests.
    btVector3 min, max;
    // The shape keeps its rotation, so the angular velocity is zero, and a time step of 1 makes
    // the velocity equal to the whole motion.
    shape.calculateTemporalAabb(start, end.getOrigin() - start.getOrigin(), btVector3(0, 0, 0), 1, min, max);
    SweepCandidates candidates;
    broadphase->aabbTest(min, max, candidates);
    // A capsule or sphere against boxes (walls, floors, furniture) is walked on exact distances.
    SegmentVolume volume;
    const bool exact = AsSegmentVolume(&shape, start, volume);
    const glm::vec3 motion = to - from;
    for (btCollisionObject* object : candidates.found) {
        // A hit at fraction 0 cannot be beaten, so the remaining candidates are skipped.
        if (query.m_closestHitFraction == 0) break;
        if (!query.needsCollision(object->getBroadphaseHandle())) continue;
        RoundedBox box;
        if (exact && AsRoundedBox(object->getCollisionShape(), object->getWorldTransform(), box)) {
            VolumeCast cast;
            const CastOutcome outcome = CastVolumeAtBox(volume, motion, box, kCastTolerance, cast);
            // A clear miss or hit settles this candidate. Any other outcome falls through to
            // Bullet's own cast below.
            if (outcome == CastOutcome::Miss) continue;
            if (outcome == CastOutcome::Hit) {
                if (cast.fraction < query.m_closestHitFraction) {
                    query.m_closestHitFraction = cast.fraction;
                    query.m_hitCollisionObject = object;
                    query.m_hitNormalWorld = ToBt(cast.normal);
                    query.m_hitPointWorld = ToBt(cast.point);
                }
                continue;
            }
        }
        // Bullet's cast reports into the same query, so both routes compete for one closest
        // fraction.
        btCollisionWorld::objectQuerySingle(&shape, start, end, object, object->getCollisionShape(),
                                            object->getWorldTransform(), query, 0);
    }
    // Bullet counts a hit only below fraction 1, so a contact exactly at the end of the motion is
    // none.
    if (!query.hasHit()) return std::nullopt;
    SweepHit hit;
    hit.collider = RecordOf(query.m_hitCollisionObject)->collider;
    // The fraction is a share of the motion: from x = 0 to x = 4, a value of 0.25 stops the shape
    // at x = 1.
    hit.fraction = query.m_closestHitFraction;
    hit.point = ToGlm(query.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(query.m_hitNormalWorld));
    return hit;
}

void PhysicsSystem::Penetrations(const btConvexShape& shape, const glm::quat& rotation, const glm::vec3& position,
                                 const ColliderFilter& filter, std::vector<Penetration>& out) {
    SyncTransforms();
    btCollisionObject probe;
    // Bullet's setter takes a non-const shape, hence the cast; the probe only borrows the shape
    // for this call.
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(ToBt(position, rotation));
    ContactQuery query;
    query.probe = &probe;
    query.accept = [&](const btBroadphaseProxy* proxy) {
        if (!(proxy->m_collisionFilterGroup & kSolidGroups)) return false;
        const ColliderRecord* record = RecordOf(proxy);
        return record && (!filter || filter(*record->collider));
    };
    query.report = [&](ColliderRecord& record, const glm::vec3& normal, float distance) {
        // Bullet may also report points that are close but apart; only negative distances are
        // kept, so -0.03 becomes a depth of 0.03. The normal points towards the shape, so a shift
        // by normal times depth resolves that contact. One collider can add several entries, and
        // out is appended to without being cleared.
        if (distance < 0) out.push_back({record.collider, normal, -distance});
    };
    world->contactTest(&probe, query);
}

} // namespace locura
