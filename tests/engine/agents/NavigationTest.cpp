/*
 * Tests the navigation mesh on its own and the movers that walk on it. The scene is put together
 * from colliders, MeshFor builds a mesh from them for an agent size and keeps it, and FindPath or
 * a NavMover then uses that mesh. Later changes to scene settings need MarkDirty before they
 * count, whereas doors alter the built mesh in place during a physics step. Path tests read the
 * corner list, where two corners mean a straight line, and mover tests step physics until a
 * condition holds or time runs out.
 */
#include "engine/agents/NavDoorway.h"
#include "engine/agents/NavMeshSettings.h"
#include "engine/agents/NavMover.h"
#include "engine/agents/NavigationSystem.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>

namespace locura::test {
namespace {

class Navigation : public PhysicsFixture {
protected:
    NavigationSystem& Nav() { return NavigationSystem::Of(world); }

    /// A 20 x 20 floor with a wall along x = 0 from z = -6 to z = 6.
    void FloorWithWall() {
        Floor(0, 20);
        Box("wall", {0, 1, 0}, {0.4f, 2, 12});
    }
    NavMover* Mover(const glm::vec3& at, const std::string& name = "mover") {
        SceneObject* o = Place(name, at);
        return o->AddComponent<NavMover>();
    }
    Transform* Point(const glm::vec3& at, const std::string& name) { return &Place(name, at)->GetTransform(); }
    /// Steps physics frames until `done` or `seconds` of game time.
    template <class F>
    bool Walk(float seconds, F done) {
        // Rounds down to whole physics steps and passes on whether `done` came true in time, so
        // callers assert the result to catch a timeout. A predicate that returns false just lets
        // the given time pass.
        return StepUntil(done, static_cast<int>(seconds / Time::kPhysicsStep), Time::kPhysicsStep);
    }
};

TEST_F(Navigation, PathsGoAroundAWallAndEndWhereAsked) {
    FloorWithWall();
    const NavMesh* mesh = Nav().MeshFor();
    ASSERT_NE(mesh, nullptr);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(mesh->FindPath({-3, 0, 0}, {3, 0, 0}, corners));
    // The list includes both start and end, so an unobstructed path has two corners and a detour
    // has at least three.
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the wall";
    EXPECT_NEAR(corners.front().x, -3, 0.1f);
    EXPECT_NEAR(corners.back().x, 3, 0.1f);
    EXPECT_NEAR(corners.back().z, 0, 0.1f);
    // The wall ends at z = -6 and z = 6, so a path that really rounds it must turn beyond one of
    // these.
    const bool roundAnEnd = std::any_of(corners.begin(), corners.end(), [](const glm::vec3& c) { return std::abs(c.z) > 6; });
    EXPECT_TRUE(roundAnEnd) << "the path turns round one end of the wall";
}

TEST_F(Navigation, APointInsideAClosedRoomIsNotReachedAndThePathStopsShortOfIt) {
    Floor(0, 20);
    // A closed 4 x 4 room around (5, 0, 5): the door is a solid box like the walls.
    Box("n", {5, 1, 7}, {4.4f, 2, 0.4f});
    // Each wall is 4.4 long and so runs from 2.8 to 7.2 along its axis. Neighbouring walls overlap
    // at the corners and leave no gap to slip through.
    Box("s", {5, 1, 3}, {4.4f, 2, 0.4f});
    Box("e", {7, 1, 5}, {0.4f, 2, 4.4f});
    Box("door", {3, 1, 5}, {0.4f, 2, 4.4f});
    std::vector<glm::vec3> corners;
    // A goal that can't be reached gives false, but the corners are still filled with the way to
    // the nearest point that can. Callers must look at the result and not at whether the list is
    // empty.
    EXPECT_FALSE(Nav().MeshFor()->FindPath({-5, 0, -5}, {5, 0, 5}, corners));
    ASSERT_FALSE(corners.empty());
    EXPECT_GT(glm::distance(corners.back(), glm::vec3(5, 0, 5)), 1.5f);
}

TEST_F(Navigation, OneMeshPerAgentSizeAndOnlyTheSmallOnePassesANarrowGap) {
    Floor(0, 20);
    Box("left", {0, 1, -5.5f}, {0.4f, 2, 10});
    Box("right", {0, 1, 5.5f}, {0.4f, 2, 10});  // a gap of 1 m at z = 0, walls to the floor's edge
    std::vector<glm::vec3> corners;
    // An agent of radius 0.3 needs 0.6 m and fits the 1 m gap, while one of radius 0.7 needs 1.4 m
    // and does not.
    EXPECT_TRUE(Nav().MeshFor(0.3f, 1.8f)->FindPath({-3, 0, 0}, {3, 0, 0}, corners));
    EXPECT_FALSE(Nav().MeshFor(0.7f, 1.8f)->FindPath({-3, 0, 0}, {3, 0, 0}, corners));
    EXPECT_EQ(Nav().BuildCount(), 2);
    Nav().MeshFor(0.3f, 1.8f);
    EXPECT_EQ(Nav().BuildCount(), 2) << "a size already built is kept";
}

TEST_F(Navigation, SceneSettingsShapeTheMeshAndMoversAndRigidBodiesAreNotLevel) {
    Floor(0, 20);
    Box("step", {5, 0.25f, 0}, {2, 0.5f, 2});  // 0.5 m high
    // The crate covers x from -6 to -4, right across the straight line from -8 to -2 tested below.
    // Only its Rigidbody keeps it out of the mesh.
    Box("crate", {-5, 1, 0}, {2, 2, 2})->Object().AddComponent<Rigidbody>()->SetKinematic(true);
    glm::vec3 onStep;
    // Shows that the top has ground of its own, so the failed path below comes from the climb
    // limit and not from a missing surface.
    ASSERT_TRUE(Nav().MeshFor()->NearestPoint({5, 0.5f, 0}, onStep, 0.1f)) << "default climb: the top is its own island";
    std::vector<glm::vec3> corners;
    EXPECT_FALSE(Nav().MeshFor()->FindPath({0, 0, 0}, {5, 0.5f, 0}, corners)) << "0.5 m is above the default climb";
    EXPECT_TRUE(Nav().MeshFor()->FindPath({-8, 0, 0}, {-2, 0, 0}, corners));
    EXPECT_EQ(corners.size(), 2u) << "the crate has a body: it is not level geometry";

    Make("settings")->AddComponent<NavMeshSettings>()->agentClimb = 0.6f;
    // Makes the next MeshFor build anew, so that the changed agentClimb takes effect.
    Nav().MarkDirty();
    EXPECT_TRUE(Nav().MeshFor()->FindPath({0, 0, 0}, {5, 0.5f, 0}, corners)) << "climbs 0.6 m now";
}

TEST_F(Navigation, HiddenSectionsAreGroundButSwitchedOffWallsAndHiddenBodiesAreNot) {
    Floor(0, 20);
    SceneObject* section = Make("section shown later");
    BoxCollider* far = Box("far floor", {40, -0.5f, 0}, {10, 1, 10});
    far->Object().SetParent(section);
    BoxCollider* crate = Box("hidden crate", {40, 1, 0}, {2, 2, 2});
    crate->Object().AddComponent<Rigidbody>()->SetKinematic(true);
    crate->Object().SetParent(section);
    section->SetActive(false);
    // Here the collider itself is switched off, which removes it from the level. The section above
    // is hidden through its parent object instead, and its floor still counts.
    Box("wall switched off", {0, 1, 0}, {0.4f, 2, 12})->SetEnabled(false);

    glm::vec3 ground;
    // The point lies at the centre of the crate's 2 x 2 base, so if the crate counted as level
    // there would be no ground within 0.2 of it.
    EXPECT_TRUE(Nav().MeshFor()->NearestPoint({40, 0, 0}, ground, 0.2f)) << "the hidden section's floor is ground, crate or not";
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(Nav().MeshFor()->FindPath({-3, 0, 0}, {3, 0, 0}, corners));
    EXPECT_EQ(corners.size(), 2u) << "a switched-off wall blocks nothing";
}

TEST_F(Navigation, TriangleMeshFloorsAndRoundPropsAreLevelToo) {
    auto* floor = Make("mesh floor")->AddComponent<MeshCollider>();
    floor->SetVertices({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}});
    // Two triangles share the diagonal from corner 0 to corner 2. Both are wound so that their
    // normals point up: for 0, 1, 2 the cross product of the edges is (0, 400, 0).
    floor->SetTriangles({0, 1, 2, 0, 2, 3});
    Sphere("boulder", {0, 0.5f, 0}, 1.5f);
    std::vector<glm::vec3> corners;
    ASSERT_NE(Nav().MeshFor(), nullptr);
    ASSERT_TRUE(Nav().MeshFor()->FindPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_GE(corners.size(), 3u) << "round the boulder";
    glm::vec3 inside;
    EXPECT_FALSE(Nav().MeshFor()->NearestPoint({0, 0, 0}, inside, 0.5f)) << "no ground under the boulder: " << inside.x << " " << inside.y << " " << inside.z;
}

TEST_F(Navigation, AMoverFollowsItsWaypointsInOrderAndStopsAtTheLast) {
    FloorWithWall();
    NavMover* mover = Mover({-4, 0, 0});
    mover->waypoints = {Point({-4, 0, 8}, "a"), Point({4, 0, 8}, "b"), Point({4, 0, -2}, "c")};
    std::vector<int> seen;
    ASSERT_TRUE(Walk(30, [&] {
        // The predicate runs again and again during the walk, so an index is noted only when it
        // changes. The result {0, 1, 2} then proves that no waypoint was skipped or visited twice.
        if (seen.empty() || seen.back() != mover->CurrentWaypoint()) seen.push_back(mover->CurrentWaypoint());
        return mover->Arrived();
    }));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    StepPhysics(100);
    const glm::vec3 end = mover->GetTransform().Position();
    // Only x and z are compared, which leaves the mover's height out of the check.
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(4, -2)), 0.3f) << "it comes to rest on the last point";
    EXPECT_LT(glm::length(mover->Velocity()), 0.05f);
    EXPECT_TRUE(mover->Arrived());
    StepPhysics(50);
    EXPECT_LT(glm::distance(mover->GetTransform().Position(), end), 0.02f) << "and stays there";
}

TEST_F(Navigation, LoopingWaypointsGoRoundAgainAndATargetIsFollowedAsItMoves) {
    Floor(0, 20);
    NavMover* patrol = Mover({0, 0, 0}, "patrol");
    patrol->waypoints = {Point({3, 0, 0}, "a"), Point({-3, 0, 0}, "b")};
    patrol->loopWaypoints = true;
    // The index moves to 1 once the first point is reached. Seeing 0 again afterwards shows the
    // wrap from the last point to the first.
    ASSERT_TRUE(Walk(20, [&] { return patrol->CurrentWaypoint() == 1; }));
    ASSERT_TRUE(Walk(20, [&] { return patrol->CurrentWaypoint() == 0; })) << "back to the first";
    EXPECT_FALSE(patrol->Arrived());

    Transform* target = Point({0, 0, 6}, "target");
    NavMover* follower = Mover({0, 0, -6}, "follower");
    follower->SetTarget(target);
    ASSERT_TRUE(Walk(20, [&] { return follower->Arrived(); }));
    target->SetPosition({6, 0, 6});
    // One step is enough for the mover to notice that its target has moved. SetTarget is not
    // called again, so the new path comes from following the transform.
    StepPhysics(1);
    EXPECT_FALSE(follower->Arrived()) << "the target walked away";
    ASSERT_TRUE(Walk(20, [&] { return follower->Arrived(); }));
    EXPECT_LT(glm::distance(follower->GetTransform().Position(), target->Position()), 0.5f);
}

TEST_F(Navigation, ASwitchedOffMoverStandsStillAndGoesOnWhenSwitchedOn) {
    Floor(0, 20);
    NavMover* mover = Mover({-6, 0, 0});
    mover->SetDestination({6, 0, 0});
    StepPhysics(50);
    mover->SetEnabled(false);
    const glm::vec3 stopped = mover->GetTransform().Position();
    EXPECT_GT(stopped.x, -6);
    StepPhysics(100);
    // Compared without tolerance: while switched off, the mover must not write to its transform at
    // all.
    EXPECT_EQ(mover->GetTransform().Position(), stopped);
    EXPECT_FALSE(mover->OnMesh());
    // The destination set before the pause is kept, so the mover needs no new order to go on.
    mover->SetEnabled(true);
    ASSERT_TRUE(Walk(20, [&] { return mover->Arrived(); }));
    EXPECT_NEAR(mover->GetTransform().Position().x, 6, 0.4f);
}

TEST_F(Navigation, AMoverPutElsewhereByCodeWalksOnFromThere) {
    Floor(0, 20);
    NavMover* mover = Mover({-6, 0, -6});
    mover->SetDestination({6, 0, 6});
    StepPhysics(10);
    // Moves the object behind the mover's back. It has to accept the new place instead of pulling
    // the object back to its old path, and still head for the same destination.
    mover->GetTransform().SetPosition({6, 0, -6});
    ASSERT_TRUE(Walk(20, [&] { return mover->Arrived(); }));
    const glm::vec3 end = mover->GetTransform().Position();
    EXPECT_NEAR(end.x, 6, 0.4f);
    EXPECT_NEAR(end.z, 6, 0.4f);
}

TEST_F(Navigation, TwoMoversCrossingAvoidEachOther) {
    Floor(0, 20);
    NavMover* a = Mover({-6, 0, 0}, "a");
    NavMover* b = Mover({6, 0, 0.05f}, "b");
    a->SetDestination({6, 0, 0});
    b->SetDestination({-6, 0, 0});
    float closest = 100;
    ASSERT_TRUE(Walk(20, [&] {
        // Sampled while the two walk, since only the smallest distance on the way tells whether
        // they passed through each other. The starting value of 100 is far above the 12 units they
        // begin apart.
        closest = std::min(closest, glm::distance(a->GetTransform().Position(), b->GetTransform().Position()));
        return a->Arrived() && b->Arrived();
    }));
    EXPECT_GT(closest, 0.6f) << "two radii of 0.4 keep apart, give or take the avoidance's slack";
}

/// A wall across the whole floor at x = 0 with one doorway at z = 0, and a hinged door in it
/// whose leaf fills the doorway while closed; open swings it 90 degrees about its hinge.
class DoorNavigation : public Navigation {
protected:
    SceneObject* hinge = nullptr;

    void SetUp() override {
        Navigation::SetUp();
        Floor(0, 20);
        // This wall ends at z = -0.6 and the other begins at z = 0.6, so the doorway is 1.2 wide.
        Box("wallSouth", {0, 1.25f, -5.3f}, {0.2f, 2.5f, 9.4f});
        Box("wallNorth", {0, 1.25f, 5.3f}, {0.2f, 2.5f, 9.4f});
        hinge = Place("hinge", {0, 0, -0.55f});
        auto* leaf = hinge->AddComponent<BoxCollider>();
        // The offset puts the hinge at the leaf's edge. Closed, the leaf spans z from -0.54 to
        // 0.54 in the world, and a turn of 90 degrees carries it out of the doorway to lie along
        // x.
        leaf->SetCenter({0, 1.25f, 0.55f});
        leaf->SetSize({0.06f, 2.48f, 1.08f});
        hinge->AddComponent<NavDoorway>();
    }
    // Turns only the transform. The tests step physics afterwards so that the mesh can take up the
    // new angle before it is used.
    void Swing(float degrees) { hinge->GetTransform().SetEulerAngles({0, degrees, 0}); }
    bool PathAcross(std::vector<glm::vec3>& corners) { return Nav().MeshFor()->FindPath({-4, 0, 0}, {4, 0, 0}, corners); }
};

TEST_F(DoorNavigation, PathsCrossAnOpenDoorAndStopAtAClosedOne) {
    const NavMesh* mesh = Nav().MeshFor();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->DoorwayCount(), 1);
    EXPECT_GT(mesh->DoorwayPolygonCount(0), 0) << "the doorway has floor of its own";
    std::vector<glm::vec3> corners;
    EXPECT_FALSE(PathAcross(corners)) << "closed at the start";
    ASSERT_FALSE(corners.empty());
    EXPECT_LT(corners.back().x, 0) << "the path ends on the near side";

    // Each entry reverses the state left by the one before, starting from closed, so a door that
    // failed to update would be caught at once. The limit between closed and open lies somewhere
    // between 10 and 45 degrees.
    const struct {
        float degrees;
        bool passes;
    } swings[] = {{90, true}, {10, false}, {-45, true}, {0, false}};
    for (const auto& swing : swings) {
        Swing(swing.degrees);
        StepPhysics(1);
        EXPECT_EQ(PathAcross(corners), swing.passes) << "leaf turned " << swing.degrees;
        if (!swing.passes) continue;
        EXPECT_NEAR(corners.back().x, 4, 0.1f) << "through the doorway to the goal";
    }
    EXPECT_EQ(Nav().BuildCount(), 1) << "doors change the mesh in place, no rebuild";
}

TEST_F(DoorNavigation, AMoverWaitsAtAClosedDoorAndGoesThroughOnceItOpens) {
    NavMover* enemy = Mover({-4, 0, 0});
    enemy->SetDestination({4, 0, 0});
    Walk(8, [] { return false; });
    EXPECT_LT(enemy->GetTransform().Position().x, -0.2f) << "it does not walk through the closed leaf";
    // Arrived also holds at the end of a path that stops short of the destination. It turns false
    // again when a way opens, so it does not prove that the goal was reached.
    ASSERT_TRUE(enemy->Arrived()) << "it stands at the nearest point it can reach";
    Swing(90);
    StepPhysics(1);
    EXPECT_FALSE(enemy->Arrived()) << "the door opened: it sets off again";
    ASSERT_TRUE(Walk(20, [&] { return enemy->Arrived(); }));
    EXPECT_NEAR(enemy->GetTransform().Position().x, 4, 0.35f);

    // On the way back the door shuts in its face: it stops this side again.
    Swing(0);
    enemy->SetDestination({-4, 0, 0});
    Walk(8, [] { return false; });
    EXPECT_GT(enemy->GetTransform().Position().x, 0.2f);
}

TEST_F(DoorNavigation, ARemovedOrSwitchedOffDoorLeavesTheWayFree) {
    std::vector<glm::vec3> corners;
    EXPECT_FALSE(PathAcross(corners));
    // The leaf's collider stays in place and switched on, so it is the NavDoorway that closes the
    // way and not the collider.
    hinge->GetComponent<NavDoorway>()->SetEnabled(false);
    StepPhysics(1);
    EXPECT_TRUE(PathAcross(corners)) << "switched off";
    hinge->GetComponent<NavDoorway>()->SetEnabled(true);
    StepPhysics(1);
    EXPECT_FALSE(PathAcross(corners)) << "on again, still the same mesh";
    // Destroys the door at once, so `hinge` must not be used after this line.
    world.DestroyNow(hinge);
    StepPhysics(1);
    EXPECT_TRUE(PathAcross(corners)) << "taken away";
}

TEST_F(Navigation, ASceneWithoutGroundWarnsOnceAndItsMoversStandStill) {
    Box("pole", {3, 2.5f, 3}, {0.2f, 5, 0.2f});  // its top is too small to stand on
    NavMover* a = Mover({0, 0, 0}, "a");
    NavMover* b = Mover({1, 0, 0}, "b");
    // A different radius asks for a mesh of its own, so two sizes find no ground and the warning
    // must still come once.
    b->agentRadius = 0.2f;  // a second size: still one warning
    a->SetDestination({5, 0, 5});
    b->SetDestination({5, 0, 5});
    StepPhysics(60);
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(b->GetTransform().Position(), glm::vec3(1, 0, 0));
    EXPECT_FALSE(a->Arrived());
    EXPECT_EQ(log.Count(LogLevel::Warn, "Navigation: no walkable ground"), 1) << log.Dump();

    Nav().MarkDirty();  // as a scene load does
    StepPhysics(2);
    // The count runs on from the first warning, so 2 means exactly one more after MarkDirty.
    EXPECT_EQ(log.Count(LogLevel::Warn, "Navigation: no walkable ground"), 2) << "once per load";
}

} // namespace
} // namespace locura::test
