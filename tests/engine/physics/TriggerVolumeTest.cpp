/*
 * Checks which enter, stay and leave events a trigger volume and its visitors receive, and in what
 * order, by moving, disabling or destroying colliders and then running physics steps. Recorders
 * attached to the objects count their own events and also write lines such as "zone enter visitor"
 * to one shared journal. The expected journals are compared whole, so a test clears the journal
 * before each new phase it wants to look at alone. Events come out of steps, not out of moving a
 * transform, so a change shows only after the next step. Two table tests build a new World per
 * case and still record into the same journal.
 */
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <functional>

namespace locura::test {
namespace {

using TriggerVolume = PhysicsFixture;
using Journal = std::vector<std::string>;

// Well clear of the 2-unit zone at the origin, so a visitor parked here overlaps nothing.
const glm::vec3 kFarAway{100, 0, 0};

TEST_F(TriggerVolume, EnterStayLeaveOncePerStepOnBothSides) {
    VolumeRecorder* zone = TriggerBox("zone", {0, 0, 0}, {2, 2, 2});
    SphereCollider* visitor = Sphere("visitor", kFarAway, 0.5f);
    VolumeRecorder* visiting = Record(visitor->Object());
    StepFrames(10);
    EXPECT_TRUE(journal.empty());

    visitor->GetTransform().SetPosition({0.5f, 0, 0});
    // The number of the next step, so that the count below includes both ends: with 8 steps done
    // this is 9, and after step 58 the result is 58 - 9 + 1 = 50.
    uint64_t firstStep = System().StepCount() + 1;
    StepFrames(60);  // one second of 1/60 s frames: 50 steps of 0.02 s
    uint64_t steps = System().StepCount() - firstStep + 1;
    EXPECT_EQ(steps, 50u);
    EXPECT_EQ(zone->enters, 1);
    // The step that reports the enter reports no stay, so 50 overlapping steps give 1 enter and 49
    // stays.
    EXPECT_EQ(zone->stays, static_cast<int>(steps) - 1);
    EXPECT_EQ(zone->leaves, 0);
    EXPECT_EQ(visiting->enters, 1);
    EXPECT_EQ(visiting->stays, zone->stays);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "zone enter visitor");
    EXPECT_EQ(journal[1], "visitor enter zone");

    journal.clear();
    visitor->GetTransform().SetPosition(kFarAway);
    StepFrames(3);  // at least one step
    // The whole journal is compared, so a stay in the leaving step or a second leave would fail
    // here.
    EXPECT_EQ(journal, (Journal{"zone leave visitor", "visitor leave zone"}));
    StepFrames(30);
    EXPECT_EQ(zone->leaves, 1);
    EXPECT_EQ(zone->stays, static_cast<int>(steps) - 1) << "no stays once it has left";
}

TEST_F(TriggerVolume, NoStepsAndNoEventsWhileTimeStandsStill) {
    VolumeRecorder* zone = TriggerBox("zone", {0, 0, 0}, {2, 2, 2});
    Sphere("visitor", {0, 0, 0}, 0.5f);
    // The visitor already overlaps the zone, so only the halted clock can hold the enter back.
    Time::SetTimeScale(0);
    StepFrames(30);
    EXPECT_EQ(zone->enters, 0);
    Time::SetTimeScale(1);
    // One frame of 1/60 s is shorter than a 0.02 s step; two frames are 0.033 s and cover at least
    // one.
    StepFrames(2);
    EXPECT_EQ(zone->enters, 1);
}

TEST_F(TriggerVolume, MeetsEverySolidColliderButNotOtherTriggers) {
    VolumeRecorder* zone = TriggerBox("zone", {0, 0, 0}, {4, 4, 4});
    Box("crate", {1, 0, 0}, {1, 1, 1});                    // static solid: counts
    Box("other zone", {-0.8f, 0, 0}, {1, 1, 1}, true);     // trigger: never meets a trigger
    // The other zone spans x = -1.3 to -0.3, so this sphere at the origin reaches into it and
    // makes a pair of its own.
    zone->Object().AddComponent<SphereCollider>();         // same object: never meets its own trigger
    auto* capsule = Place("pill", {0, 1, 0})->AddComponent<CapsuleCollider>();
    capsule->SetHeight(1);
    StepPhysics(1);
    // The zone's own sphere is a solid collider: it meets the other zone.
    EXPECT_EQ(journal, (Journal{"zone enter crate", "zone enter pill", "zone enter other zone"}));
}

TEST_F(TriggerVolume, LeavesGoFirstThenEntersInCreationOrder) {
    VolumeRecorder* left = TriggerBox("left", {-2, 0, 0}, {2, 2, 2});
    VolumeRecorder* right = TriggerBox("right", {2, 0, 0}, {2, 2, 2});
    SphereCollider* first = Sphere("first", {-2, 0, 0}, 0.5f);
    Sphere("second", {2, 0, 0}, 0.5f);
    (void)left, (void)right;
    StepPhysics(1);
    EXPECT_EQ(journal, (Journal{"left enter first", "right enter second"}));

    journal.clear();
    // The move ends one pair and starts another within a single step. In the right volume the
    // enter of "first" precedes the stay of "second", because "first" was created earlier, not
    // because enters outrank stays.
    first->GetTransform().SetPosition({2, 0.2f, 0});
    StepPhysics(1);
    EXPECT_EQ(journal, (Journal{"left leave first", "right enter first", "right stay second"}));
}

TEST_F(TriggerVolume, TakingASideOutOfTheWorldEndsThePairOnTheOtherSide) {
    struct Case {
        const char* what;
        // Takes one side out between two steps. The side that is switched off hears nothing
        // itself, and after a destruction neither side gets a leave.
        std::function<void(Collider& zone, Collider& visitor, World& world)> act;
        Journal next;  // the events of the following steps
    } cases[] = {
        {"visitor collider disabled", [](Collider&, Collider& v, World&) { v.SetEnabled(false); },
         {"zone leave visitor"}},
        {"visitor object deactivated", [](Collider&, Collider& v, World&) { v.Object().SetActive(false); },
         {"zone leave visitor"}},
        {"visitor destroyed", [](Collider&, Collider& v, World& w) { w.DestroyNow(&v.Object()); }, {}},
        {"zone collider disabled", [](Collider& z, Collider&, World&) { z.SetEnabled(false); },
         {"visitor leave zone"}},
        {"zone object deactivated", [](Collider& z, Collider&, World&) { z.Object().SetActive(false); },
         {"visitor leave zone"}},
        {"zone destroyed", [](Collider& z, Collider&, World& w) { w.DestroyNow(&z.Object()); }, {}},
    };
    for (const Case& c : cases) {
        // The actions disable or destroy colliders, so a world cannot be reused for the next case.
        World local;
        journal.clear();
        auto* zone = local.CreateObject("zone")->AddComponent<BoxCollider>();
        zone->SetTrigger(true);
        zone->SetSize({2, 2, 2});
        Record(zone->Object());
        auto* visitor = local.CreateObject("visitor")->AddComponent<SphereCollider>();
        Record(visitor->Object());
        local.Step(Time::kPhysicsStep);
        ASSERT_EQ(journal, (Journal{"zone enter visitor", "visitor enter zone"})) << c.what;

        journal.clear();
        // A destroyed side leaves its pointer dangling, so zone and visitor are not touched after
        // this call.
        c.act(*zone, *visitor, local);
        // Several frames rather than one, so that a leave repeated on a later step would show up.
        for (int i = 0; i < 6; ++i) local.Step(kDt);
        EXPECT_EQ(journal, c.next) << c.what;
    }
}

TEST_F(TriggerVolume, ComingBackAfterBeingSwitchedOffEntersAgain) {
    VolumeRecorder* zone = TriggerBox("zone", {0, 0, 0}, {2, 2, 2});
    SphereCollider* visitor = Sphere("visitor", {0, 0, 0}, 0.5f);
    StepFrames(2);
    visitor->SetEnabled(false);
    StepFrames(2);
    visitor->SetEnabled(true);
    StepFrames(2);
    // Being disabled ended the pair with the one leave; had the pair been kept, the return would
    // have counted as a stay.
    EXPECT_EQ(zone->enters, 2);
    EXPECT_EQ(zone->leaves, 1);
}

// Destroys whatever enters its object's volume, the way a pickup or a hazard might.
struct Swallower : Component {
    // The object is gone when this returns, so other must not be used afterwards.
    void OnVolumeEnter(Collider& other) override { Object().GetWorld().DestroyNow(&other.Object()); }
};

TEST_F(TriggerVolume, CallbacksMayDestroyTheOtherSide) {
    VolumeRecorder* zone = TriggerBox("zone", {0, 0, 0}, {2, 2, 2});
    zone->Object().AddComponent<Swallower>();
    // Component order matters: the recorder from TriggerBox hears the enter before the swallower
    // acts, and this one would hear it afterwards.
    VolumeRecorder* after = Record(zone->Object());  // a component after the swallower
    for (int i = 0; i < 3; ++i) {
        SphereCollider* visitor = Sphere("visitor", {0, 0, 0}, 0.5f);
        Record(visitor->Object());
    }
    StepFrames(6);
    EXPECT_EQ(zone->enters, 3);
    EXPECT_EQ(after->enters, 0) << "the argument was gone before its turn";
    EXPECT_EQ(zone->leaves, 0);
    // Searching backwards from position 0 can match only at the start, so npos means that no
    // destroyed visitor wrote the line.
    for (const std::string& line : journal) EXPECT_EQ(line.rfind("visitor", 0), std::string::npos) << line;
}

TEST_F(TriggerVolume, AMovingTriggerMeetsEveryKindOfStaticCollider) {
    using Build = std::function<void(SceneObject&)>;
    struct Case {
        const char* what;
        Build build;
    } cases[] = {
        {"box", [](SceneObject& o) { o.AddComponent<BoxCollider>()->SetSize({1, 4, 1}); }},
        {"sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>(); }},
        {"capsule", [](SceneObject& o) { o.AddComponent<CapsuleCollider>(); }},
        {"mesh wall", [](SceneObject& o) {
             auto* mesh = o.AddComponent<MeshCollider>();
             // A flat 4 x 4 square in the plane x = 0, made of two triangles and without
             // thickness.
             mesh->SetVertices({{0, -2, -2}, {0, -2, 2}, {0, 2, 2}, {0, 2, -2}});
             mesh->SetTriangles({0, 1, 2, 0, 2, 3});
         }},
    };
    for (const Case& c : cases) {
        World local;
        journal.clear();
        c.build(*local.CreateObject("pillar"));
        auto* zone = local.CreateObject("zone")->AddComponent<BoxCollider>();
        zone->SetTrigger(true);
        zone->GetTransform().SetPosition({-5, 0, 0});
        VolumeRecorder* recorder = Record(zone->Object());
        for (int i = 0; i < 10; ++i) {
            // One unit per step: the overlap at x = 0 is seen by a single step, and the step at x
            // = 1 reports the leave, so no step is left for a stay.
            zone->GetTransform().Translate({1, 0, 0});  // -4 .. 5
            local.Step(Time::kPhysicsStep);
        }
        EXPECT_EQ(recorder->enters, 1) << c.what;
        EXPECT_EQ(recorder->leaves, 1) << c.what;
        EXPECT_EQ(recorder->stays, 0) << c.what << ": only at x = 0 do they overlap; at 1 they touch";
    }
}

} // namespace
} // namespace locura::test
