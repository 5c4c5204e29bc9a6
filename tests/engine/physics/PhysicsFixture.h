// Fixture for physics tests: a World with helpers that place boxes, spheres, capsules and
// characters, and a component that records the volume events its object receives.
#pragma once
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace locura::test {

/// Writes "<receiver> enter|stay|leave <other object>" for every volume callback.
struct VolumeRecorder : Component {
    std::vector<std::string>* journal = nullptr;
    int enters = 0, stays = 0, leaves = 0;
    void Note(const char* what, Collider& other) {
        if (journal) journal->push_back(Object().Name() + " " + what + " " + other.Object().Name());
    }
    void OnVolumeEnter(Collider& other) override { ++enters, Note("enter", other); }
    void OnVolumeStay(Collider& other) override { ++stays, Note("stay", other); }
    void OnVolumeLeave(Collider& other) override { ++leaves, Note("leave", other); }
};

/// Moves its character capsule every frame: a horizontal velocity, and with gravity the
/// movement script's vertical rule (pressed down at 1 unit/s while grounded, falling otherwise).
struct Walker : Component {
    glm::vec3 velocity{0};
    float gravity = 0;
    float verticalSpeed = 0;
    CollisionFlags lastFlags = CollisionFlags::None;
    int moves = 0;
    int airborneMoves = 0;
    float lowestVelocityY = 0;
    void OnFrame() override {
        auto* capsule = GetComponent<CharacterCapsule>();
        const float dt = Time::DeltaTime();
        if (gravity > 0) {
            if (capsule->IsGrounded()) verticalSpeed = -1;
            else {
                if (HasFlag(capsule->Flags(), CollisionFlags::Above)) verticalSpeed = std::min(verticalSpeed, 0.0f);
                verticalSpeed -= gravity * dt;
            }
        } else {
            verticalSpeed = velocity.y;
        }
        lastFlags = capsule->Move(glm::vec3(velocity.x, verticalSpeed, velocity.z) * dt);
        ++moves;
        if (!capsule->IsGrounded()) ++airborneMoves;
        lowestVelocityY = std::min(lowestVelocityY, capsule->Velocity().y);
    }
};

class PhysicsFixture : public TestWorld {
protected:
    std::vector<std::string> journal;

    /// Frames of exactly one physics step each.
    void StepPhysics(int steps) { StepFrames(steps, Time::kPhysicsStep); }

    PhysicsSystem& System() { return world.GetOrAddSystem<PhysicsSystem>(); }

    SceneObject* Place(const std::string& name, const glm::vec3& position) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                     bool trigger = false) {
        auto* box = Place(name, position)->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    SphereCollider* Sphere(const std::string& name, const glm::vec3& position, float radius, bool trigger = false) {
        auto* sphere = Place(name, position)->AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetTrigger(trigger);
        return sphere;
    }
    /// A trigger box whose object records its volume events.
    VolumeRecorder* TriggerBox(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        BoxCollider* box = Box(name, position, size, true);
        return Record(box->Object());
    }
    VolumeRecorder* Record(SceneObject& object) {
        auto* recorder = object.AddComponent<VolumeRecorder>();
        recorder->journal = &journal;
        return recorder;
    }
    /// A 2 x 0.5 character standing with its feet at `feet` (centre one unit up).
    CharacterCapsule* Character(const glm::vec3& feet, const std::string& name = "walker") {
        SceneObject* o = Place(name, feet + glm::vec3(0, 1, 0));
        return o->AddComponent<CharacterCapsule>();
    }
    /// A floor whose top face is at height y.
    BoxCollider* Floor(float y = 0, float extent = 40) {
        return Box("floor", {0, y - 0.5f, 0}, {extent, 1, extent});
    }
    static float FeetY(CharacterCapsule& c) { return c.WorldCenter().y - c.WorldHeight() / 2; }

    /// A character that walks each frame the way the movement script drives it.
    struct Walker* Walk(CharacterCapsule& c, const glm::vec3& velocity, float gravity = 0);
};

inline Walker* PhysicsFixture::Walk(CharacterCapsule& c, const glm::vec3& velocity, float gravity) {
    auto* walker = c.Object().AddComponent<Walker>();
    walker->velocity = velocity;
    walker->gravity = gravity;
    walker->verticalSpeed = velocity.y;
    return walker;
}

} // namespace locura::test
