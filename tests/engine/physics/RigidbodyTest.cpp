/*
 * Checks how bodies move through physics steps of 0.02 s, and how that motion reaches transforms,
 * rays, trigger events and the character capsule. Crate turns a placed object into a box with a
 * body; the tests then advance time and compare positions and velocities with values worked out by
 * hand. The number of steps matters: added forces wait for the next step, and the expected heights
 * hold for an exact count.
 */
#include "tests/engine/physics/PhysicsFixture.h"

namespace locura::test {
namespace {

using RigidbodyStep = PhysicsFixture;

// Leaves the box at its default size, a unit cube, so a crate at rest on a floor at 0 has its
// centre at 0.5.
Rigidbody* Crate(SceneObject* object, bool gravity = true) {
    object->AddComponent<BoxCollider>();
    auto* body = object->AddComponent<Rigidbody>();
    body->SetUseGravity(gravity);
    return body;
}

TEST_F(RigidbodyStep, FallsUnderGravityAndComesToRestOnTheFloor) {
    Floor();
    SceneObject* crate = Place("crate", {0, 5, 0});
    Rigidbody* body = Crate(crate);
    StepPhysics(25);  // half a second
    // Each step adds g * dt to the speed, then moves: y = 5 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(crate->GetTransform().Position().y, 5 - 9.81f * 0.0004f * 25 * 26 / 2, 0.01f);
    EXPECT_NEAR(body->Velocity().y, -9.81f * 0.5f, 0.01f);
    // After 25 steps the crate is near 3.73 and falling at 4.9; three more seconds are ample for
    // it to land and settle.
    StepPhysics(150);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body->Velocity().y, 0, 0.05f);
}

TEST_F(RigidbodyStep, AddedForcesChangeTheVelocityInTheNextStep) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // x velocity after one step for a vector of 2 along x
    } cases[] = {
        {ForceMode::Acceleration, 1, 2 * 0.02f},
        {ForceMode::Acceleration, 5, 2 * 0.02f},
        {ForceMode::Force, 4, 2 / 4.0f * 0.02f},
        {ForceMode::Impulse, 4, 2 / 4.0f},
        {ForceMode::VelocityChange, 4, 2},
    };
    // Acceleration and VelocityChange ignore mass, while Force and Impulse divide by it. Force and
    // Acceleration are also scaled by the step: a force of 2 on mass 4 gives 2 / 4 * 0.02 = 0.01,
    // an impulse of 2 gives 0.5.
    for (const Case& c : cases) {
        // A world for each case keeps the spheres, all made at the same place, from meeting one
        // another.
        World local;
        SceneObject* object = local.CreateObject("prop");
        object->AddComponent<SphereCollider>();
        auto* body = object->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(c.mass);
        body->AddForce({2, 0, 0}, c.mode);
        EXPECT_EQ(body->Velocity().x, 0.0f) << "nothing happens before the step";
        local.Step(Time::kPhysicsStep);
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-5) << EnumName(c.mode) << " mass " << c.mass;
        local.Step(Time::kPhysicsStep);
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-5) << "applied once: " << EnumName(c.mode);
    }
}

TEST_F(RigidbodyStep, KinematicBodiesFollowTheirTransformAndIgnoreForces) {
    SceneObject* lift = Place("lift", {0, 0, 0});
    Rigidbody* body = Crate(lift);
    body->SetKinematic(true);
    body->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    for (int i = 1; i <= 10; ++i) {
        lift->GetTransform().SetPosition({0, 0.1f * i, 0});
        StepPhysics(1);
        ASSERT_NEAR(lift->GetTransform().Position().y, 0.1f * i, 1e-6) << "gravity and forces leave it alone";
    }
    // 0.1 units per 0.02 s step makes 5 units/s upwards.
    EXPECT_NEAR(body->Velocity().y, 0.1f / Time::kPhysicsStep, 1e-3) << "its velocity is how it moved";

    body->SetKinematic(false);  // released, as a ragdoll is
    StepPhysics(10);
    // Had the body kept its upward 5 units/s, ten steps would leave it near 1.78. Ending below 1
    // means that neither this speed nor the earlier force of 100 carries over when it is released.
    EXPECT_LT(lift->GetTransform().Position().y, 1.0f);
}

TEST_F(RigidbodyStep, ItsCollidersFollowItForRaysAndTriggers) {
    Floor(-10);
    VolumeRecorder* zone = TriggerBox("zone", {0, 2, 0}, {4, 1, 4});
    SceneObject* crate = Place("crate", {0, 4, 0});
    Crate(crate);
    Record(*crate);
    // The crate drops about 7.2 units, through the zone and out below it, and is still well above
    // the floor at -10. The ray from above then passes the trigger and must meet the crate's top
    // face, half a unit over its centre.
    StepPhysics(60);
    float y = crate->GetTransform().Position().y;
    ASSERT_LT(y, 0);
    auto hit = Physics::Raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, crate);
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3);
    EXPECT_EQ(zone->enters, 1);
    EXPECT_EQ(zone->leaves, 1);
    EXPECT_EQ(journal.front(), "zone enter crate");
    EXPECT_EQ(journal[1], "crate enter zone");
}

TEST_F(RigidbodyStep, NestedBodiesEachKeepTheirOwnPose) {
    // A ragdoll's bones: bodies below bodies. Each falls on its own, whatever order they were made in.
    SceneObject* arm = Place("arm", {0, 10, 0});
    SceneObject* hand = Place("hand", {3, 10, 0});
    // The hand keeps its world position when it is parented, so it starts at x 3 and one second at
    // 1 unit/s brings it to 4. Dragged along by the arm, it would have sunk about 5 units.
    hand->SetParent(arm);
    Rigidbody* handBody = Crate(hand, false);
    Rigidbody* armBody = Crate(arm);
    handBody->SetVelocity({1, 0, 0});
    StepPhysics(50);
    EXPECT_NEAR(arm->GetTransform().Position().y, 10 - 9.81f * 0.0004f * 50 * 51 / 2, 0.01f);
    EXPECT_NEAR(arm->GetTransform().Position().x, 0, 1e-4);
    EXPECT_NEAR(hand->GetTransform().Position().y, 10, 1e-3) << "no gravity of its own, and not dragged along";
    EXPECT_NEAR(hand->GetTransform().Position().x, 4, 1e-3);
    EXPECT_NEAR(armBody->Velocity().y, -9.81f, 0.01f);
}

TEST_F(RigidbodyStep, WithoutItsBodyAColliderIsStaticAgain) {
    SceneObject* crate = Place("crate", {0, 4, 0});
    Rigidbody* body = Crate(crate);
    // Disabling the body detaches the collider from it, so the crate hangs at exactly 4 until the
    // body is enabled again.
    body->SetEnabled(false);
    StepPhysics(10);
    EXPECT_EQ(crate->GetTransform().Position().y, 4.0f);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    body->SetEnabled(true);
    StepPhysics(10);
    EXPECT_LT(crate->GetTransform().Position().y, 4.0f);
}

TEST_F(RigidbodyStep, BlocksTheCharacterCapsule) {
    Floor();
    SceneObject* crate = Place("crate", {0, 0.5f, 2});
    Crate(crate);
    CharacterCapsule* c = Character({0, 0, 0});
    Walk(*c, {0, 0, 1}, 10);
    StepSeconds(3);
    // The crate's near face is at z 1.5 and the capsule's radius is 0.5, so its centre may get no
    // further than 1. Unblocked, three seconds of walking would take it to 3.
    EXPECT_LT(c->GetTransform().Position().z, 2 - 0.5f - 0.5f + 0.01f);
}

} // namespace
} // namespace locura::test
