/*
 * Steps a test world frame by frame and checks which component callbacks run, in what order, and
 * when coroutine routines resume. Recording components append "tag:event" lines through a shared
 * journal pointer, which the fixture aims at its own list for the length of a test, while routines
 * log their resumes in a list on their own component. Creation, switching and destruction report
 * at once, but start and tick lines need a stepped frame, so tests clear the list between phases
 * and then compare it whole. The last tests commit a staged scene whose callbacks alter it midway,
 * and check transform maths under a rotated parent.
 */
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace locura::test {
namespace {

// Not owned: it points at the running fixture's list and is null outside a test, when recorders
// drop what they would note.
std::vector<std::string>* journal = nullptr;

// On an active object AddComponent already notes create and activated, so those two lines carry
// the default tag "r" unless the component is staged or its object inactive; a tag set afterwards
// shows from the next event on.
struct Recorder : Component {
    std::string tag = "r";
    void Note(const std::string& what) {
        if (journal) journal->push_back(tag + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnActivated() override { Note("activated"); }
    void OnDeactivated() override { Note("deactivated"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override { Note("frame"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnAfterFrame() override { Note("after"); }
    void OnDestroy() override { Note("destroy"); }
};

struct Idle : Component {};

// What an entry in resumedAt means depends on the routine that wrote it: game seconds, real
// seconds, a frame number, or a plain marker.
struct Waiter : Component {
    std::vector<double> resumedAt;
    Routine WaitGame(float s) {
        co_await Wait{s};
        resumedAt.push_back(Time::Clock());
    }
    Routine WaitRealTime(float s) {
        co_await WaitReal{s};
        resumedAt.push_back(Time::RealTime());
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            resumedAt.push_back(static_cast<double>(Time::FrameCount()));
        }
    }
    Routine Child() {
        co_await Wait{0.5f};
        resumedAt.push_back(1);
    }
    // Awaiting Child suspends this routine until the child has run to its end, so the markers must
    // come out as 1, then 2.
    Routine Parent() {
        co_await Child();
        resumedAt.push_back(2);
    }
    Routine DeactivateSelf() {
        co_await NextFrame{};
        Object().SetActive(false);
        resumedAt.push_back(-1);  // still runs: the frame dies once it suspends
        co_await NextFrame{};
        // The marker -2 must never show up: deactivating the object cancelled this routine, so the
        // wait just above is never resumed.
        resumedAt.push_back(-2);
    }
};

class Lifecycle : public TestWorld {
protected:
    std::vector<std::string> lines;
    void SetUp() override { journal = &lines; }
    // The list dies with the fixture, so the pointer is cleared first; a callback that comes later
    // finds null and writes nothing.
    void TearDown() override { journal = nullptr; }
};

// Two equal frames of 0.02 s differ: the first has the start and no physics step, the second has a
// physics step, which comes before the frame callback.
TEST_F(Lifecycle, OrderOfCallbacksOverFirstFrames) {
    SceneObject* o = Make("a");
    o->AddComponent<Recorder>();
    EXPECT_EQ(lines, (std::vector<std::string>{"r:create", "r:activated"}));
    lines.clear();
    StepFrames(1, 0.02f);
    EXPECT_EQ(lines, (std::vector<std::string>{"r:start", "r:frame", "r:after"}));
    lines.clear();
    StepFrames(1, 0.02f);
    EXPECT_EQ(lines, (std::vector<std::string>{"r:physics", "r:frame", "r:after"}));
}

TEST_F(Lifecycle, DeactivateAndDestroyCallbacks) {
    SceneObject* parent = Make("p");
    SceneObject* child = Make("c");
    child->SetParent(parent);
    child->AddComponent<Recorder>()->tag = "c";
    StepFrames(1);
    lines.clear();
    parent->SetActive(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"c:deactivated"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // Switching the parent off leaves the child's own flag alone, which is why the child comes
    // back by itself when the parent is switched on again.
    EXPECT_TRUE(child->ActiveSelf());
    StepFrames(1);
    EXPECT_EQ(lines.size(), 1u) << "inactive components are not ticked";
    parent->SetActive(true);
    Ref<SceneObject> ref(child);
    world.DestroyNow(parent);
    // No frame runs between reactivation and destruction, so no tick lines come in between.
    // Destroying the parent reaches the child's component, which is deactivated before it is
    // destroyed.
    EXPECT_EQ(lines, (std::vector<std::string>{"c:deactivated", "c:activated", "c:deactivated", "c:destroy"}));
    EXPECT_FALSE(ref) << "a reference to a destroyed object reads empty";
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotStarted) {
    SceneObject* o = Make("a");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    EXPECT_TRUE(lines.empty()) << "no callbacks while the object is inactive";
    // Disabled while the object is still inactive: activating the object then creates the
    // component but holds back activated and start until it is enabled.
    r->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"r:create"}));
    StepFrames(2);
    EXPECT_EQ(lines.size(), 1u);
    r->SetEnabled(true);
    StepFrames(1, 0.01f);
    EXPECT_EQ(lines, (std::vector<std::string>{"r:create", "r:activated", "r:start", "r:frame", "r:after"}));
}

TEST_F(Lifecycle, DeferredDestroyWaitsForEndOfFrame) {
    SceneObject* o = Make("a");
    o->AddComponent<Recorder>();
    Ref<SceneObject> ref(o);
    world.Destroy(o);
    // Destroy only schedules the removal, so the reference still reads as set until the next frame
    // has run.
    EXPECT_TRUE(ref);
    StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.ActiveScene().ObjectCount(), 0u);
}

struct FrameOnly : Component {
    void OnFrame() override {
        if (journal) journal->push_back("f:frame");
    }
};
struct StartOnly : Component {
    void OnStart() override {
        if (journal) journal->push_back("s:start");
    }
};

// Only a component that starts or ticks waits for its first frame; one that does neither is
// done at once, and still behaves as any other when switched off and on again.
TEST_F(Lifecycle, OnlyComponentsThatStartOrTickWaitForTheirFirstFrame) {
    SceneObject* o = Make("a");
    auto* idle = o->AddComponent<Idle>();
    o->AddComponent<FrameOnly>();
    o->AddComponent<StartOnly>();
    EXPECT_EQ(TickMaskOf<StartOnly>(), kTickStart);
    EXPECT_EQ(world.PendingStarts(), 2u) << "the frame-only and the start-only component";
    EXPECT_TRUE(idle->IsActiveAndEnabled());
    StepFrames(1);
    // The frame-only component was added first, yet the start line leads: pending starts run
    // before frame callbacks, whatever order the components were added in.
    EXPECT_EQ(lines, (std::vector<std::string>{"s:start", "f:frame"}));
    EXPECT_EQ(world.PendingStarts(), 0u);
    lines.clear();
    // Switches the component and then its whole object off and on; neither may queue another
    // start, so the next frame gives a frame line alone.
    idle->SetEnabled(false);
    EXPECT_FALSE(idle->IsActiveAndEnabled());
    o->SetActive(false);
    o->SetActive(true);
    idle->SetEnabled(true);
    EXPECT_TRUE(idle->IsActiveAndEnabled());
    EXPECT_EQ(world.PendingStarts(), 0u) << "nothing starts twice";
    StepFrames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"f:frame"}));
}

TEST_F(Lifecycle, OnlyOverridersAreTicked) {
    EXPECT_EQ(TickMaskOf<Idle>(), 0);
    // An exact match: Recorder also overrides OnDeactivated and OnDestroy, but these add no bit to
    // the mask.
    EXPECT_EQ(TickMaskOf<Recorder>(),
              kTickFrame | kTickPhysics | kTickAfterFrame | kTickStart | kTickCreate | kTickActivated);
}

TEST_F(Lifecycle, TimeScaleZeroStopsGameClockAndPhysics) {
    SceneObject* o = Make("a");
    o->AddComponent<Recorder>();
    auto* w = o->AddComponent<Waiter>();
    // One frame first, so that the recorder has started and a missing physics line later can only
    // come from the time scale.
    StepFrames(1);
    Time::SetTimeScale(0);
    w->StartRoutine(w->WaitGame(0.1f));
    w->StartRoutine(w->WaitRealTime(0.1f));
    lines.clear();
    StepFrames(30);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "r:physics"), 0);
    ASSERT_EQ(w->resumedAt.size(), 1u) << "only the real-time wait ends";
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.0);
    Time::SetTimeScale(1);
    // The game wait made no progress during the 30 stopped frames, so it still needs its full 0.1
    // s once the clock runs again.
    StepFrames(7);
    EXPECT_EQ(w->resumedAt.size(), 2u);
}

TEST_F(Lifecycle, FrameTimeIsCapped) {
    // One frame of 0.5 s: game code sees a step of 0.1 s, while the real-time clock moves on by
    // the full 0.5 s.
    StepFrames(1, 0.5f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    EXPECT_NEAR(Time::RealTime(), 0.5, 1e-9);
}

TEST_F(Lifecycle, GameTimeWaitEndsOnTheFirstFrameAtOrPastItsTime) {
    auto* w = Make("a")->AddComponent<Waiter>();
    w->StartRoutine(w->WaitGame(0.5f));
    // 29 frames of 1/60 s reach about 0.483 s, short of the wait; the 30th brings the clock to 0.5
    // s and ends it.
    StepFrames(29, 1.0f / 60);
    EXPECT_TRUE(w->resumedAt.empty());
    StepFrames(1, 1.0f / 60);
    ASSERT_EQ(w->resumedAt.size(), 1u);
    EXPECT_NEAR(w->resumedAt[0], 0.5, 1e-6);
}

TEST_F(Lifecycle, NextFrameAndChildRoutines) {
    auto* w = Make("a")->AddComponent<Waiter>();
    w->StartRoutine(w->Frames(3));
    StepFrames(3);
    // Started before any frame has run, the routine resumes once per frame, so it logs frame
    // numbers 1, 2 and 3.
    EXPECT_EQ(w->resumedAt, (std::vector<double>{1, 2, 3}));
    w->resumedAt.clear();
    w->StartRoutine(w->Parent());
    StepSeconds(0.6);
    EXPECT_EQ(w->resumedAt, (std::vector<double>{1, 2}));
}

TEST_F(Lifecycle, DeactivationCancelsRoutinesEvenFromInside) {
    SceneObject* o = Make("a");
    auto* w = o->AddComponent<Waiter>();
    w->StartRoutine(w->WaitGame(1));
    w->StartRoutine(w->DeactivateSelf());
    EXPECT_EQ(w->RunningRoutineCount(), 2);
    // One frame resumes DeactivateSelf, which switches its own object off. That cancels the 1 s
    // wait as well as the routine in progress, which still logs -1 before it suspends for good.
    StepFrames(1);
    EXPECT_EQ(w->RunningRoutineCount(), 0);
    EXPECT_EQ(w->resumedAt, (std::vector<double>{-1}));
    o->SetActive(true);
    // Two seconds is well past the cancelled 1 s wait, so a routine that had survived would have
    // added an entry by now.
    StepSeconds(2);
    EXPECT_EQ(w->resumedAt, (std::vector<double>{-1})) << "cancelled routines never come back";
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(Lifecycle, StopRoutineById) {
    auto* w = Make("a")->AddComponent<Waiter>();
    // Two identical waits, one stopped: a single entry shows that the id picks out one routine and
    // leaves the other running.
    uint64_t id = w->StartRoutine(w->WaitGame(0.1f));
    w->StartRoutine(w->WaitGame(0.1f));
    w->StopRoutine(id);
    StepSeconds(0.2);
    EXPECT_EQ(w->resumedAt.size(), 1u);
}

TEST_F(Lifecycle, RoutineOnInactiveObjectIsRefused) {
    SceneObject* o = Make("a");
    auto* w = o->AddComponent<Waiter>();
    o->SetActive(false);
    // An id of 0 means the routine was not started; the refusal is also logged as a warning.
    EXPECT_EQ(w->StartRoutine(w->WaitGame(0.1f)), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warn, "inactive"), 1);
}

TEST_F(Lifecycle, SurvivorsStayAcrossSingleLoad) {
    SceneObject* keep = Make("keep");
    SceneObject* child = Make("child");
    child->SetParent(keep);
    // Only the parent is marked; the child is expected to survive through it, as the same object
    // at the same address.
    keep->SurviveLoads();
    SceneObject* gone = Make("gone");
    Ref<SceneObject> goneRef(gone), keepRef(keep), childRef(child);
    world.CommitScene(world.NewStagingScene("Next"), LoadMode::Single);
    StepFrames(1);
    EXPECT_FALSE(goneRef);
    EXPECT_TRUE(keepRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(world.ActiveScene().Name(), "Next");
    EXPECT_EQ(world.FindByName("child"), child);
}

// A recorder whose callbacks can change the hierarchy around it.
struct Meddler : Recorder {
    std::function<void()> onCreate, onActivated;
    void OnCreate() override {
        Recorder::OnCreate();
        if (onCreate) onCreate();
    }
    void OnActivated() override {
        Recorder::OnActivated();
        if (onActivated) onActivated();
    }
};

// A scene going live: root a with children b (a meddler and a second recorder b2), c (with its
// own child cc) and d; then x, an inactive root with a child xc.
struct LiveScene {
    std::unique_ptr<Scene> staging;
    SceneObject *a, *b, *c, *cc, *d, *x, *xc;
    Meddler* meddler;
};

TEST_F(Lifecycle, GoingLiveFollowsWhatCallbacksChange) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(LiveScene&)> meddle;
        Lines expected;
    };
    // Every line up to and including b's activation. Hooks on onActivated fire after it, so their
    // cases append to this prefix; hooks on onCreate fire before b:activated and need their whole
    // list written out.
    const Lines bOnly = {"a:create", "a:activated", "b:create", "b:activated"};
    auto then = [&](Lines more) {
        Lines all = bOnly;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Lines cAndD = {"b2:create", "b2:activated", "c:create", "c:activated", "cc:create", "cc:activated",
                         "d:create", "d:activated"};
    // The walk goes depth first, an object's components before its children, and looks at the
    // current state as it goes. When a is switched off during b's creation, a alone notes
    // deactivated, as b was never activated, and b2, c and d are not created. When b switches only
    // itself off, b2 is skipped but c and d go on. When b switches x on, x and xc go live at once,
    // before b2, and are not visited again later.
    const Case cases[] = {
        {"nothing changes", [](LiveScene&) {}, then(cAndD)},
        {"b moves c under the inactive x",
         [](LiveScene& s) { s.meddler->onActivated = [&s] { s.c->SetParent(s.x); }; },
         then({"b2:create", "b2:activated", "d:create", "d:activated"})},
        {"b switches a off as it is created",
         [](LiveScene& s) { s.meddler->onCreate = [&s] { s.a->SetActive(false); }; },
         {"a:create", "a:activated", "b:create", "a:deactivated"}},
        {"b switches itself off as it is created",
         [](LiveScene& s) { s.meddler->onCreate = [&s] { s.b->SetActive(false); }; },
         {"a:create", "a:activated", "b:create", "c:create", "c:activated", "cc:create", "cc:activated", "d:create",
          "d:activated"}},
        {"b switches d off",
         [](LiveScene& s) { s.meddler->onActivated = [&s] { s.d->SetActive(false); }; },
         then({"b2:create", "b2:activated", "c:create", "c:activated", "cc:create", "cc:activated"})},
        {"b destroys c at once",
         [this](LiveScene& s) { s.meddler->onActivated = [this, &s] { world.DestroyNow(s.c); }; },
         then({"b2:create", "b2:activated", "d:create", "d:activated"})},
        {"b switches x on, whose children walk inside a's",
         [](LiveScene& s) { s.meddler->onActivated = [&s] { s.x->SetActive(true); }; },
         then({"x:create", "x:activated", "xc:create", "xc:activated", "b2:create", "b2:activated", "c:create",
               "c:activated", "cc:create", "cc:activated", "d:create", "d:activated"})},
    };
    for (const Case& test : cases) {
        lines.clear();
        // The hooks hold s by reference, so it has to stay alive until CommitScene has returned.
        LiveScene s;
        s.staging = world.NewStagingScene("Live");
        auto make = [&](const char* name, SceneObject* parent) {
            SceneObject* o = world.CreateStagedObject(*s.staging, name);
            // Staged objects get no callbacks before the commit, so the tag is in place before the
            // first line is noted.
            o->AddComponent<Recorder>()->tag = name;
            if (parent) o->SetParent(parent, false);
            return o;
        };
        s.a = make("a", nullptr);
        // Built by hand because make would attach a plain recorder first; the meddler has to
        // precede b2, so that its hooks can affect a component still waiting on the same object.
        s.b = world.CreateStagedObject(*s.staging, "b");
        s.b->SetParent(s.a, false);
        s.meddler = s.b->AddComponent<Meddler>();
        s.meddler->tag = "b";
        s.b->AddComponent<Recorder>()->tag = "b2";
        s.c = make("c", s.a);
        s.cc = make("cc", s.c);
        s.d = make("d", s.a);
        s.x = make("x", nullptr);
        s.xc = make("xc", s.x);
        s.x->SetActive(false);
        test.meddle(s);
        world.CommitScene(std::move(s.staging), LoadMode::Additive);
        EXPECT_EQ(lines, test.expected) << test.what;
    }
}

TEST_F(Lifecycle, TransformHierarchyAndAxes) {
    SceneObject* p = Make("p");
    SceneObject* c = Make("c");
    p->GetTransform().SetPosition({1, 0, 0});
    p->GetTransform().SetEulerAngles({0, 90, 0});
    // With false the child keeps its local values and takes on the parent's turn; the true further
    // down keeps the world pose instead, so position and yaw survive detaching.
    c->SetParent(p, false);
    c->GetTransform().SetLocalPosition({0, 0, 2});
    glm::vec3 world = c->GetTransform().Position();
    // A yaw of 90 degrees turns +Z into +X, so the local offset (0, 0, 2) becomes (2, 0, 0), and
    // the parent's position adds 1 to give x = 3. By the same turn the right axis points to -Z.
    EXPECT_NEAR(world.x, 3, 1e-5);
    EXPECT_NEAR(world.z, 0, 1e-5);
    glm::vec3 f = p->GetTransform().Forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    glm::vec3 r = p->GetTransform().Right();
    EXPECT_NEAR(r.z, -1, 1e-5);
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->GetTransform().Position().x, 3, 1e-5);
    EXPECT_NEAR(c->GetTransform().EulerAngles().y, 90, 1e-3);
}

} // namespace
} // namespace locura::test
