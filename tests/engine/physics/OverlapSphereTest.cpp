/*
 * Checks which colliders a sphere query returns, in what order, and how triggers, layers and
 * rigidbodies affect the answer. The tests place objects through the fixture and query at once,
 * with no physics step between, so the query must work from the objects as just placed. Two tests
 * compare lists of names, where order counts as much as content.
 */
#include "tests/engine/physics/PhysicsFixture.h"

namespace locura::test {
namespace {

using OverlapSphere = PhysicsFixture;

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders) names.push_back(c->Object().Name());
    return names;
}

TEST_F(OverlapSphere, FindsEveryColliderItTouchesInCreationOrder) {
    Box("far box", {10, 0, 0}, {1, 1, 1});
    Sphere("ball", {1.2f, 0, 0}, 0.5f);            // reaches in to 0.7
    Box("wide floor", {0, -1.4f, 0}, {20, 1, 20});  // top at -0.9
    Box("corner box", {1.3f, 1.3f, 0}, {1, 1, 1});  // nearest corner 0.8 * sqrt(2) away: outside
    // A trigger around the query centre: left out by default, and listed between the floor and the
    // pill when triggers are asked for, because it was made between them.
    Box("zone", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    // The capsule stands upright, so its side reaches in to z -0.8 whatever its height.
    auto* pill = Place("pill", {0, 0, -1.3f})->AddComponent<CapsuleCollider>();
    pill->SetRadius(0.5f);

    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"ball", "wide floor", "pill"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, kAllLayers, QueryTriggers::Collide)),
              (std::vector<std::string>{"ball", "wide floor", "zone", "pill"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 50, 0}, 1).empty());
}

TEST_F(OverlapSphere, HonoursTheLayerMask) {
    Sphere("zero", {0.5f, 0, 0}, 0.5f);
    Sphere("four", {-0.5f, 0, 0}, 0.5f)->Object().SetLayer(4);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, LayerBit(4))), (std::vector<std::string>{"four"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, ~LayerBit(4))), (std::vector<std::string>{"zero"}));
}

TEST_F(OverlapSphere, ReportsEachColliderOfABodyWithTheBody) {
    SceneObject* crate = Place("crate", {2, 0, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<SphereCollider>()->SetCenter({0, 1, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    Box("wall", {-2, 0, 0}, {1, 1, 1});

    // The box comes within 1.5 of the centre, and the sphere's own centre is sqrt(5), about 2.24,
    // away, so radius 3 takes in both.
    std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 3);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->AttachedRigidbody(), body);
    EXPECT_EQ(found[1]->AttachedRigidbody(), body);
    EXPECT_EQ(found[2]->AttachedRigidbody(), nullptr);
}

} // namespace
} // namespace locura::test
