/*
 * Moves a character capsule through small scenes of boxes, a mesh and triggers, and checks where
 * it ends up and which contacts it reports. Most tests attach a Walker, which supplies a velocity
 * and gravity, and step the world; a few call Move directly to look at a single displacement. The
 * capsule is 2 units tall with a radius of 0.5 and keeps a skin gap to what it touches, so
 * expected positions are the surface plus or minus these sizes. Tests that loop over cases build a
 * new world for each, so that obstacles do not pile up.
 */
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace locura::test {
namespace {

using CharacterCapsuleMove = PhysicsFixture;

constexpr float kSkin = 0.08f;  // the capsule's default skin width
// A round value that keeps the fall times and speeds below easy to work out.
constexpr float kGravity = 10;

// Drops the vertical part, so that gravity does not count in a check for standing still.
glm::vec3 Horizontal(const glm::vec3& v) { return {v.x, 0, v.z}; }

TEST_F(CharacterCapsuleMove, StandsOnFlatGroundGroundedAndStill) {
    Floor();
    CharacterCapsule* c = Character({0, 0.5f, 0});
    Walk(*c, {0, 0, 0}, kGravity);
    StepSeconds(1);
    EXPECT_TRUE(c->IsGrounded());
    // The feet rest one skin width above the floor, not on it.
    EXPECT_NEAR(FeetY(*c), kSkin, 0.01f);
    // Exactly still: the movement script reads "walking" from any horizontal speed above 0.
    EXPECT_EQ(c->Velocity().x, 0.0f);
    EXPECT_EQ(c->Velocity().z, 0.0f);
    EXPECT_EQ(c->GetTransform().Position().x, 0.0f);
}

TEST_F(CharacterCapsuleMove, WalksOnMeshGround) {
    auto* mesh = Place("ground", {0, 0, 0})->AddComponent<MeshCollider>();
    // A flat square of two triangles that share the diagonal from corner 0 to corner 2. In both,
    // the cross product of the first two edges points up: for 0, 2, 1 it is (0, 400, 0).
    mesh->SetVertices({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    CharacterCapsule* c = Character({0, 0.3f, 0});
    // Walking along x = z follows that shared diagonal exactly, so the capsule stays on the seam
    // between the two triangles the whole way.
    Walk(*c, {1, 0, 1}, kGravity);
    StepSeconds(1);
    EXPECT_TRUE(c->IsGrounded());
    EXPECT_NEAR(FeetY(*c), kSkin, 0.01f);
    EXPECT_NEAR(c->GetTransform().Position().x, 1, 0.1f);
}

TEST_F(CharacterCapsuleMove, WalksAtTheGivenSpeedOnTheFloor) {
    Floor();
    CharacterCapsule* c = Character({0, 0, 0});
    Walk(*c, {1.5f, 0, 0}, kGravity);
    StepSeconds(1);
    EXPECT_TRUE(c->IsGrounded());
    EXPECT_NEAR(c->Velocity().x, 1.5f, 1e-3);
    EXPECT_NEAR(c->GetTransform().Position().x, 1.5f, 0.05f);
    EXPECT_NEAR(FeetY(*c), kSkin, 0.01f);
}

TEST_F(CharacterCapsuleMove, SlidesAlongAWallWithoutPassingIt) {
    Floor();
    Box("wall", {0, 1, 2.5f}, {40, 2, 1});  // its face at z = 2
    CharacterCapsule* c = Character({0, 0, 0});
    Walker* walker = Walk(*c, {1, 0, 1}, kGravity);
    StepSeconds(3);
    glm::vec3 p = c->GetTransform().Position();
    // The centre stops a radius and a skin width short of the face: 2 - 0.5 - 0.08 = 1.42. The two
    // limits allow 1 cm beyond that and 2 cm before it.
    EXPECT_LE(p.z, 2 - 0.5f - kSkin + 0.01f);
    EXPECT_GE(p.z, 2 - 0.5f - kSkin - 0.02f) << "pressed against the wall";
    // Only the part of the movement into the wall is lost: x still gains 1 unit per second for 3
    // seconds.
    EXPECT_NEAR(p.x, 3.0f, 0.1f) << "kept its speed along the wall";
    EXPECT_TRUE(HasFlag(walker->lastFlags, CollisionFlags::Sides));
    EXPECT_TRUE(c->IsGrounded());
}

TEST_F(CharacterCapsuleMove, PressedHeadOnAgainstAWallItReadsExactlyStill) {
    Floor();
    Box("wall", {0, 1, 2.5f}, {40, 2, 1});
    CharacterCapsule* c = Character({0, 0, 0});
    Walk(*c, {0, 0, 1.5f}, kGravity);
    StepSeconds(2);
    // Compared exactly, without a tolerance, because even a tiny leftover speed would read as
    // walking.
    EXPECT_EQ(Horizontal(c->Velocity()), glm::vec3(0));
    EXPECT_TRUE(HasFlag(c->Flags(), CollisionFlags::Sides));
}

TEST_F(CharacterCapsuleMove, NeverPassesThinWallsOrCornersAtAnySpeed) {
    struct Case {
        const char* what;
        glm::vec3 velocity;
    } cases[] = {
        {"walking into the corner", {1, 0, 1}},
        {"running into the corner", {40, 0, 40}},
        {"far faster than the wall is thick", {200, 0, 0}},
        {"along the other wall", {0, 0, 200}},
    };
    // At 200 units per second even a step of one millisecond covers 0.2 units, twenty times the
    // thickness of the wall. Testing only the end position of a step could miss the wall entirely.
    for (const Case& c : cases) {
        World local;
        auto box = [&](const char* name, glm::vec3 at, glm::vec3 size) {
            SceneObject* o = local.CreateObject(name);
            o->GetTransform().SetPosition(at);
            o->AddComponent<BoxCollider>()->SetSize(size);
        };
        box("floor", {0, -0.5f, 0}, {40, 1, 40});
        box("wall x", {3.005f, 1, 0}, {0.01f, 2, 40});  // 1 cm thick, face at x = 3
        box("wall z", {0, 1, 3.005f}, {40, 2, 0.01f});
        SceneObject* o = local.CreateObject("walker");
        o->GetTransform().SetPosition({0, 1, 0});
        auto* capsule = o->AddComponent<CharacterCapsule>();
        auto* walker = o->AddComponent<Walker>();
        walker->velocity = c.velocity;
        walker->gravity = kGravity;
        // The capsule lives in the local world, which has to be stepped here directly.
        for (int i = 0; i < 120; ++i) local.Step(kDt);
        glm::vec3 p = capsule->GetTransform().Position();
        // The limit leaves out the skin, so this checks that the capsule did not get into the
        // wall, not that it rests at the right distance.
        EXPECT_LT(p.x, 3 - 0.5f) << c.what;
        EXPECT_LT(p.z, 3 - 0.5f) << c.what;
        // It starts at y = 1; ending below 0.9 would mean it had sunk into the floor.
        EXPECT_GT(p.y, 0.9f) << c.what;
    }
}

TEST_F(CharacterCapsuleMove, HitsALowCeilingAbove) {
    Floor();
    Box("ceiling", {0, 2.8f, 0}, {10, 1, 10});  // underside at 2.3
    // The feet begin a millimetre above their resting height. Rising the full 0.5 would bring the
    // head to 2.581, so the ceiling at 2.3 has to cut the move short at 2.3 - 0.08 = 2.22.
    CharacterCapsule* c = Character({0, kSkin + 0.001f, 0});
    CollisionFlags flags = c->Move({0, 0.5f, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    EXPECT_FALSE(HasFlag(flags, CollisionFlags::Below));
    float head = c->WorldCenter().y + c->WorldHeight() / 2;
    EXPECT_NEAR(head, 2.3f - kSkin, 0.01f);
    EXPECT_FALSE(HasFlag(c->Move({0.5f, 0, 0}), CollisionFlags::Above)) << "walking on under it touches nothing above";
}

TEST_F(CharacterCapsuleMove, FollowsItsObjectsScaleUnderALowCeiling) {
    Floor();
    Box("low ceiling", {3, 2.1f, 0}, {4, 1, 10});  // underside at 1.6, from x = 1 to 5
    CharacterCapsule* c = Character({0, 0, 0});
    Walk(*c, {1, 0, 0}, kGravity);
    StepSeconds(2);
    EXPECT_LT(c->GetTransform().Position().x, 1 - 0.5f) << "standing, the head meets the ceiling's edge";
    // Halving the scale takes the height from 2 to 1. With the skin below it the head is then at
    // about 1.08, which clears the underside at 1.6.
    c->GetTransform().SetLocalScale({1, 0.5f, 1});  // crouched: 1 unit tall
    EXPECT_FLOAT_EQ(c->WorldHeight(), 1.0f);
    StepSeconds(3);
    // Three seconds at 1 unit per second from just under x = 0.5 end near 3.4, still beneath the
    // ceiling, which reaches to 5.
    EXPECT_GT(c->GetTransform().Position().x, 3.0f);
    EXPECT_TRUE(c->IsGrounded());
    EXPECT_NEAR(FeetY(*c), kSkin, 0.01f);
}

TEST_F(CharacterCapsuleMove, WalksOffALedgeFallsWithItsOwnGravityAndLands) {
    Box("platform", {-4, -0.5f, 0}, {12, 1, 10});  // top at 0, edge at x = 2
    Box("lower floor", {0, -3.5f, 0}, {40, 1, 40});  // top at -3
    CharacterCapsule* c = Character({0, 0, 0});
    Walker* walker = Walk(*c, {1.5f, 0, 0}, kGravity);
    // After one second x is about 1.5, short of the edge at 2, so no move may have been airborne
    // yet.
    StepSeconds(1);
    EXPECT_TRUE(c->IsGrounded()) << "still on the platform";
    EXPECT_EQ(walker->airborneMoves, 0);
    StepSeconds(3);
    EXPECT_TRUE(c->IsGrounded());
    EXPECT_NEAR(FeetY(*c), -3 + kSkin, 0.01f);
    // Falling 3 units under a gravity of 10 takes sqrt(2 * 3 / 10), about 0.77 s.
    EXPECT_GT(walker->airborneMoves, 20) << "about 0.8 s of falling";
    // Free fall over 3 units under 10 units/s^2 ends near sqrt(2 * 10 * 3).
    EXPECT_NEAR(walker->lowestVelocityY, -std::sqrt(60.0f), 0.6f);
}

TEST_F(CharacterCapsuleMove, StepsUpLowEdgesButNotHighOnes) {
    struct Case {
        // The highest step that can be climbed lies between 0.25 and 0.45; the cases do not pin it
        // down further.
        float stepHeight;
        bool climbs;
    } cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}};
    for (const Case& c : cases) {
        World local;
        auto box = [&](glm::vec3 at, glm::vec3 size) {
            SceneObject* o = local.CreateObject("box");
            o->GetTransform().SetPosition(at);
            o->AddComponent<BoxCollider>()->SetSize(size);
        };
        box({0, -0.5f, 0}, {40, 1, 40});
        // Placed at half its height so that its underside is level with the floor and its top is
        // at stepHeight.
        box({2, c.stepHeight / 2, 0}, {2, c.stepHeight, 10});  // from x = 1 to 3
        SceneObject* o = local.CreateObject("walker");
        o->GetTransform().SetPosition({-1, 1, 0});
        auto* capsule = o->AddComponent<CharacterCapsule>();
        auto* walker = o->AddComponent<Walker>();
        walker->velocity = {1.5f, 0, 0};
        walker->gravity = kGravity;
        // The run has to end with the walker still over the block, between x = 1.5 and 3. A longer
        // one would carry it off the far side, and the feet would be back at floor level.
        for (int i = 0; i < 120; ++i) local.Step(kDt);
        glm::vec3 p = capsule->GetTransform().Position();
        if (c.climbs) {
            EXPECT_NEAR(FeetY(*capsule), c.stepHeight + kSkin, 0.01f) << c.stepHeight;
            EXPECT_GT(p.x, 1.5f) << c.stepHeight;
            EXPECT_TRUE(capsule->IsGrounded()) << c.stepHeight;
        } else {
            EXPECT_NEAR(FeetY(*capsule), kSkin, 0.01f) << c.stepHeight;
            EXPECT_LT(p.x, 1 - 0.5f) << c.stepHeight;
        }
    }
}

TEST_F(CharacterCapsuleMove, ClimbsGentleSlopesButNotSteepOnes) {
    struct Case {
        // The steepest slope that can be walked lies between 40 and 55 degrees.
        float degrees;
        bool climbs;
    } cases[] = {{20, true}, {40, true}, {55, false}, {70, false}};
    for (const Case& c : cases) {
        World local;
        auto box = [&](const std::string& name, const glm::vec3& at, const glm::vec3& size, float roll) {
            SceneObject* o = local.CreateObject(name);
            o->GetTransform().SetPosition(at);
            o->GetTransform().SetEulerAngles({0, 0, roll});
            o->AddComponent<BoxCollider>()->SetSize(size);
        };
        box("floor", {0, -0.5f, 0}, {40, 1, 40}, 0);
        float a = glm::radians(c.degrees);
        // Places the ramp so that the lower edge of its top face is at x = 1, y = 0 for any angle.
        // From that point the centre is 5 along the slope and 0.5 in from the surface; at 20
        // degrees this gives about (5.87, 1.24). Without it the foot of the ramp would form a step
        // or a gap, and the test would no longer measure the slope alone.
        box("ramp", {1 + 5 * std::cos(a) + 0.5f * std::sin(a), 5 * std::sin(a) - 0.5f * std::cos(a), 0}, {10, 1, 10},
            c.degrees);
        SceneObject* o = local.CreateObject("walker");
        o->GetTransform().SetPosition({-1, 1, 0});
        auto* capsule = o->AddComponent<CharacterCapsule>();
        auto* walker = o->AddComponent<Walker>();
        walker->velocity = {1.5f, 0, 0};
        walker->gravity = kGravity;
        for (int i = 0; i < 180; ++i) local.Step(kDt);
        float feet = FeetY(*capsule);
        if (c.climbs) {
            EXPECT_GT(feet, 1.0f) << c.degrees << " degrees";
        } else {
            // Some rise is allowed where the round bottom meets the slope, but not a climb.
            EXPECT_LT(feet, 0.2f) << c.degrees << " degrees";
        }
        EXPECT_LT(capsule->GetTransform().Position().x, 6) << c.degrees << " degrees";
    }
}

TEST_F(CharacterCapsuleMove, PushesItselfOutOfWhatItStartsIn) {
    Floor();
    // The feet start 0.3 below the top of the floor.
    CharacterCapsule* c = Character({0, -0.3f, 0});
    // A move of zero length is enough to push the capsule out. It ends right at the surface,
    // within a centimetre, and not at the usual skin distance.
    c->Move({0, 0, 0});
    EXPECT_GE(FeetY(*c), 0.0f);
    EXPECT_LE(FeetY(*c), 0.01f);
}

TEST_F(CharacterCapsuleMove, IgnoresCollidersOfItsOwnObjectAndChildren) {
    Floor();
    CharacterCapsule* c = Character({0, 0, 0});
    c->Object().AddComponent<CapsuleCollider>();
    SceneObject* held = Make("held");
    held->SetParent(&c->Object());
    // The held box reaches from 0.45 to 0.75 in front of the centre, so it overlaps the capsule's
    // radius of 0.5. If it counted as an obstacle, the character would be blocked by what it
    // carries.
    held->GetTransform().SetLocalPosition({0, 0, 0.6f});
    held->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    Walk(*c, {0, 0, 1}, kGravity);
    StepSeconds(1);
    EXPECT_NEAR(c->GetTransform().Position().z, 1, 0.05f);
}

TEST_F(CharacterCapsuleMove, WalkingThroughATriggerSendsItsEvents) {
    Floor();
    // The zone covers x from 1.5 to 2.5. Adding the radius on both sides, the capsule touches it
    // from x = 1 to 3, about two thirds of a second at this speed, which leaves time for repeated
    // stay events.
    VolumeRecorder* zone = TriggerBox("zone", {2, 1, 0}, {1, 2, 4});
    CharacterCapsule* c = Character({0, 0, 0});
    // Events go to both sides, so the walker gets its own recorder and must see the same single
    // enter and leave.
    VolumeRecorder* self = Record(c->Object());
    Walk(*c, {3, 0, 0}, kGravity);
    StepSeconds(2);
    EXPECT_GT(c->GetTransform().Position().x, 4) << "triggers do not block";
    EXPECT_EQ(zone->enters, 1);
    EXPECT_EQ(zone->leaves, 1);
    EXPECT_GT(zone->stays, 5);
    EXPECT_EQ(self->enters, 1);
    EXPECT_EQ(self->leaves, 1);
}

TEST_F(CharacterCapsuleMove, DoesNothingWhenSwitchedOff) {
    Floor();
    CharacterCapsule* c = Character({0, 0, 0});
    c->SetEnabled(false);
    // A disabled capsule ignores a direct Move as well: it reports no contact and stays where it
    // is.
    EXPECT_EQ(c->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(c->GetTransform().Position().x, 0.0f);
}

} // namespace
} // namespace locura::test
