/*
 * Pins down what a ray reports and what it passes by: nearest hit, layers, triggers, range, the
 * volume it starts in, live transforms and mesh surfaces. The tests place colliders with the
 * fixture and cast straight away; none of them runs a physics step, so hits must come from
 * transforms and enabled states as they stand at the call. Many rays run from the origin along +Z,
 * so a box of size 1 at z 5 is met at 4.5.
 */
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace locura::test {
namespace {

using Raycast = PhysicsFixture;

constexpr glm::vec3 kForward{0, 0, 1};

TEST_F(Raycast, ReportsTheNearestHitWithItsPointNormalAndDistance) {
    Box("far", {0, 0, 10}, {1, 1, 1});
    BoxCollider* near = Box("near", {0, 0, 5}, {1, 1, 1});
    Sphere("beside", {3, 0, 2}, 0.5f);

    // The direction has length 3, yet the distance must come out as 4.5 and not 1.5: it is
    // measured in world units, whatever the length of the direction.
    auto hit = Physics::Raycast({0, 0, 0}, kForward * 3.0f, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    EXPECT_EQ(hit->object, &near->Object());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-4);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5);
}

// A collider outside the mask does not block the ray. With only layer 0 in the mask, the ray goes
// through the nearer box on layer 3 and reports the one behind it.
TEST_F(Raycast, LayerMaskChoosesWhatTheRaySees) {
    Box("layer3", {0, 0, 5}, {1, 1, 1})->Object().SetLayer(3);
    Box("layer0", {0, 0, 10}, {1, 1, 1});
    struct Case {
        LayerMask mask;
        const char* expected;  // nullptr: no hit
    } cases[] = {
        {kAllLayers, "layer3"},
        {LayerBit(0), "layer0"},
        {LayerBit(3), "layer3"},
        {LayerBit(0) | LayerBit(3), "layer3"},
        {LayerBit(5), nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        auto hit = Physics::Raycast({0, 0, 0}, kForward, 100, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit) << "mask " << c.mask;
            continue;
        }
        ASSERT_TRUE(hit) << "mask " << c.mask;
        EXPECT_EQ(hit->object->Name(), c.expected) << "mask " << c.mask;
    }
}

TEST_F(Raycast, PassesThroughTriggersUnlessAskedToSeeThem) {
    Box("volume", {0, 0, 5}, {2, 2, 2}, true);
    Box("wall", {0, 0, 10}, {1, 1, 1});
    // With the default arguments the trigger is skipped; with Collide its front face at z 4 is the
    // nearest hit.
    auto passing = Physics::Raycast({0, 0, 0}, kForward);
    ASSERT_TRUE(passing);
    EXPECT_EQ(passing->object->Name(), "wall");
    auto seeing = Physics::Raycast({0, 0, 0}, kForward, 100, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(seeing);
    EXPECT_EQ(seeing->object->Name(), "volume");
    EXPECT_NEAR(seeing->distance, 4.0f, 1e-4);
}

TEST_F(Raycast, StopsAtMaxDistance) {
    Box("wall", {0, 0, 10}, {1, 1, 1});
    // The wall's face is at 9.5, so 9.4 falls just short and 9.6 just reaches it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, 9.4f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, kForward, 9.6f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, glm::vec3(0), 100)) << "a zero direction hits nothing";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, 0));
}

TEST_F(Raycast, HitsEachVolumeOnItsTrueSurface) {
    // Rotated, scaled and offset volumes, hit along +Z from the origin plane.
    struct Case {
        const char* what;
        glm::vec3 origin;
        float distance;
        // Need not be unit length, since it is normalized before the comparison. The cap row, for
        // example, is the offset (0, 0.2, -0.458) from the upper sphere centre, doubled.
        glm::vec3 normal;
    } cases[] = {
        {"box turned 45 degrees", {-0.1f, 0, 0}, 10 - std::sqrt(2.0f) / 2 + 0.1f, {-1, 0, -1}},
        {"box scaled 3 along z", {0, 5, 0}, 20 - 1.5f, {0, 0, -1}},
        {"box centre offset by 2 in x", {2, 10, 0}, 29.5f, {0, 0, -1}},
        {"sphere", {0.3f, 15, 0}, 40 - std::sqrt(1 - 0.09f), {0.3f, 0, -std::sqrt(1 - 0.09f)}},
        {"capsule side", {0, 20, 0}, 49.5f, {0, 0, -1}},
        {"capsule cap", {0, 21.2f, 0}, 50 - std::sqrt(0.25f - 0.04f), {0, 0.4f, -2 * std::sqrt(0.25f - 0.04f)}},
    };
    // The volumes sit at different heights so that no ray meets another row's volume. The turned
    // box has its front edge at z 10 - 0.707 = 9.293; the ray passes 0.1 to the side, where the 45
    // degree face lies 0.1 deeper, giving 9.393 and a clear normal instead of one on the edge.
    Box("turned", {0, 0, 10}, {1, 1, 1})->GetTransform().SetEulerAngles({0, 45, 0});
    // Scale stretches the half depth from 0.5 to 1.5, which puts the front face at z 18.5.
    Box("scaled", {0, 5, 20}, {1, 1, 1})->GetTransform().SetLocalScale({1, 1, 3});
    Box("offset", {0, 10, 30}, {1, 1, 1})->SetCenter({2, 0, 0});
    Sphere("ball", {0, 15, 40}, 1);
    auto* capsule = Place("pill", {0, 20, 50})->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3);  // sphere centres at y 19 and 21

    for (const Case& c : cases) {
        auto hit = Physics::Raycast(c.origin, kForward, 100);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3) << c.what;
        glm::vec3 expected = glm::normalize(c.normal);
        EXPECT_NEAR(glm::dot(hit->normal, expected), 1.0f, 1e-4) << c.what;
    }
}

TEST_F(Raycast, IgnoresTheVolumeItStartsIn) {
    Box("room", {0, 0, 0}, {4, 4, 4});
    Box("beyond", {0, 0, 10}, {1, 1, 1});
    // The ray starts at the room's centre and must not report its inner wall at z 2 either.
    auto hit = Physics::Raycast({0, 0, 0}, kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "beyond");
}

TEST_F(Raycast, SeesTransformsAsTheyAreNowAndOnlyCollidersInTheWorld) {
    BoxCollider* box = Box("door", {5, 0, 5}, {1, 1, 1});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward));
    box->GetTransform().SetPosition({0, 0, 5});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, kForward)) << "moved without a physics step";

    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, kForward));
    box->Object().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward));
    // Made active again before it is destroyed, so the last miss is due to the destruction and not
    // to the inactive state.
    box->Object().SetActive(true);
    world.DestroyNow(&box->Object());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward));
}

TEST_F(Raycast, HitsMeshSurfacesFromEitherSide) {
    auto* mesh = Place("quad", {0, 0, 5})->AddComponent<MeshCollider>();
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    // Two triangles sharing the diagonal from corner 0 to corner 2. Both rays below cross the quad
    // on that diagonal, so a point on a shared edge has to count as a hit. The reported normal
    // faces back along the ray: -1 in z from the front, +1 from behind.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto front = Physics::Raycast({0, 0, 0}, kForward);
    ASSERT_TRUE(front);
    EXPECT_NEAR(front->distance, 5, 1e-4);
    EXPECT_NEAR(front->normal.z, -1, 1e-4);
    auto back = Physics::Raycast({0.5f, 0.5f, 10}, -kForward);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->distance, 5, 1e-4);
    EXPECT_NEAR(back->normal.z, 1, 1e-4);
}

TEST_F(Raycast, MeshWithBadTrianglesTakesNoPartAndSaysWhyOnce) {
    auto* mesh = Place("broken", {0, 0, 5})->AddComponent<MeshCollider>();
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}});
    mesh->SetTriangles({0, 1, 7});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward));
    // Going inactive and active again must not repeat the warning, which is why the count below is
    // exactly 1.
    mesh->Object().SetActive(false);
    mesh->Object().SetActive(true);
    EXPECT_EQ(log.Count(LogLevel::Warn, "MeshCollider on \"broken\": field \"triangles\": index 7 has no vertex"), 1);
    // Valid indices bring the same collider back into play without making it anew. The ray at
    // (0.5, -0.5) falls inside this single triangle, which covers the half where y is at most x.
    mesh->SetTriangles({0, 1, 2});
    EXPECT_TRUE(Physics::Raycast({0.5f, -0.5f, 0}, kForward));
}

} // namespace
} // namespace locura::test
