/*
 * Tests how a clip turns time into field values and event calls. ClipCurve is checked directly;
 * the rest runs through an Animator whose single state "S" plays the clip under test. Enter must
 * come first, as it steps the frame that enters the state at time 0, and each later frame then
 * advances the clip by kStep times the speed. Values and calls are read back from AnimProbe
 * components, and faults in the clip from the log.
 */
#include "engine/anim/AnimationClip.h"

#include "tests/engine/anim/AnimFixture.h"

namespace locura::test {
namespace {

TEST(ClipCurve, InterpolatesLinearlyAndHoldsOutsideItsKeys) {
    ClipCurve curve;
    curve.keys = {{0.5f, 2}, {1, 4}, {1, 10}, {2, 0}};
    struct Case {
        float time;
        float expected;
    };
    // Two keys share time 1, which makes a jump: just before it the curve nears 4, and at exactly
    // 1 the later key gives 10. Between keys the value is linear, so 0.75 gives 3, and 1.5 gives
    // 5, halfway from 10 to 0.
    const Case cases[] = {
        {0, 2}, {0.5f, 2}, {0.75f, 3}, {1, 10}, {1.5f, 5}, {2, 0}, {7, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.expected) << "at " << c.time;
    ClipCurve single;
    single.keys = {{0.3f, 6}};
    EXPECT_FLOAT_EQ(single.Evaluate(0), 6);
    EXPECT_FLOAT_EQ(single.Evaluate(9), 6);
}

class ClipPlayback : public AnimTest {
protected:
    AnimProbe* probe = nullptr;
    AnimProbe* grand = nullptr;
    SceneObject* animated = nullptr;

    void SetUp() override {
        AnimTest::SetUp();
        animated = Make("Animated");
        probe = animated->AddComponent<AnimProbe>();
        // The child gets no probe, so a curve aimed at it finds the object but not the component.
        SceneObject* child = Make("Child");
        child->SetParent(animated);
        SceneObject* grandChild = Make("Grand");
        grandChild->SetParent(child);
        grand = grandChild->AddComponent<AnimProbe>();
    }

    // This overload would hide the inherited Play(int), so the using declaration below it brings
    // that one back.
    Animator& Play(const std::string& clip, float speed = 1) {
        Animator& a = MakeAnimator(ControllerJson("", R"({ "name": "S", "clip": )" + clip + " }", ""), animated);
        a.speed = speed;
        return a;
    }
    using AnimTest::Play;
};

TEST_F(ClipPlayback, CurvesSetFloatFieldsAndSingleElementsOfDescendants) {
    Play(R"({ "length": 1, "curves": [
        { "component": "AnimProbe", "field": "intensity", "keys": [[0, 0], [1, 10]] },
        { "path": "Child/Grand", "component": "AnimProbe", "field": "color.a", "keys": [[0, 1], [1, 0]] },
        { "path": "Child/Nobody", "component": "AnimProbe", "field": "intensity", "keys": [[0, 1]] },
        { "path": "Child", "component": "AnimProbe", "field": "intensity", "keys": [[0, 1]] } ] })");
    Enter();
    EXPECT_FLOAT_EQ(probe->intensity, 0);
    EXPECT_FLOAT_EQ(grand->color.a, 1);
    // Eight frames of 0.0625 s make 0.5 s, the middle of both curves.
    Play(8);
    EXPECT_FLOAT_EQ(probe->intensity, 5);
    EXPECT_FLOAT_EQ(grand->color.a, 0.5f);
    EXPECT_EQ(grand->color, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f)) << "the other elements stay";
    EXPECT_FLOAT_EQ(grand->intensity, 0) << "only the curves' own fields move";
    // Takes the clip to 1.5 s, well past its length of 1.
    Play(16);
    EXPECT_FLOAT_EQ(probe->intensity, 10) << "a clip that does not loop holds its last pose";
    EXPECT_FLOAT_EQ(grand->color.a, 0);
    EXPECT_EQ(log.Count(LogLevel::Warn, "animates Child/Nobody/AnimProbe.intensity, but there is no object at \"Child/Nobody\""), 1)
        << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "animates Child/AnimProbe.intensity, but \"Child\" has no AnimProbe"), 1)
        << log.Dump();
}

TEST_F(ClipPlayback, ALoopingClipWrapsAround) {
    Play(R"({ "length": 0.5, "loop": true, "curves": [
        { "component": "AnimProbe", "field": "intensity", "keys": [[0, 0], [0.5, 1]] } ] })");
    Enter();
    Play(10);  // 0.625 s: a quarter into the second pass
    EXPECT_FLOAT_EQ(probe->intensity, 0.25f);
}

TEST_F(ClipPlayback, AFieldThatCannotTakeTheValueWarnsOnce) {
    Play(R"({ "length": 1, "curves": [ { "component": "AnimProbe", "field": "count", "keys": [[0, 0], [1, 1]] },
                                       { "component": "AnimProbe", "field": "intensity.x", "keys": [[0, 3]] } ] })");
    Enter();
    // The frames ask for 0.0625 up to 0.375, none of them a whole number, yet one warning is
    // expected and not one per frame.
    Play(6);
    EXPECT_EQ(log.Count(LogLevel::Warn, "cannot animate AnimProbe.count: expected a whole number"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "cannot animate AnimProbe.intensity.x: the field has no element 0"), 1) << log.Dump();
}

TEST_F(ClipPlayback, EventsFireOncePerPassOnEveryComponentThatHasTheOperation) {
    AnimProbe* second = animated->AddComponent<AnimProbe>();
    Play(R"({ "length": 1, "events": [ { "time": 1, "call": "Add", "arg": 3 }, { "time": 0, "call": "Ping" },
                                      { "time": 0.5, "call": "Note", "arg": "half" } ] })");
    Enter();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"}) << "time-0 events fire on entry";
    // Seven frames reach 0.4375 s, just short of the event at 0.5, and the next frame lands on it
    // exactly.
    Play(7);
    EXPECT_EQ(probe->calls.size(), 1u);
    Play(1);
    EXPECT_EQ(probe->calls.back(), "half");
    Play(8);
    // The clip has already ended on its event at time 1, and holding the last pose must not fire
    // it again.
    Play(30);
    const std::vector<std::string> expected = {"Ping", "half", "Add 3"};
    EXPECT_EQ(probe->calls, expected);
    EXPECT_EQ(second->calls, expected);
}

TEST_F(ClipPlayback, EventsAFrameSkipsOverStillFireInTimeOrder) {
    Play(R"({ "length": 1, "events": [ { "time": 0.9, "call": "Note", "arg": "late" },
                                      { "time": 0.2, "call": "Note", "arg": "early" } ] })",
         20);  // 1.25 s of the clip per frame
    Enter();
    Play(1);
    // The clip lists "late" first, so the order here comes from the event times and not from the
    // list.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"early", "late"}));
}

TEST_F(ClipPlayback, ALoopingClipFiresItsEventsOnEveryPass) {
    Play(R"({ "length": 0.25, "loop": true, "events": [ { "time": 0, "call": "Note", "arg": "a" },
                                                       { "time": 0.125, "call": "Note", "arg": "b" } ] })",
         8);  // two passes per frame
    Enter();
    Play(1);
    // Entering fires the first "a". The frame then covers 0.5 s: "b" at 0.125, "a" at 0.25 as the
    // second pass begins, "b" at 0.375 and "a" at 0.5 as the third begins.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
}

TEST_F(ClipPlayback, AReceiverThatSwitchesTheAnimatorOffStopsTheRestOfTheFrame) {
    Animator& a = Play(R"({ "length": 1, "events": [ { "time": 0.25, "call": "Ping" },
                                                    { "time": 0.25, "call": "Note", "arg": "after" } ] })");
    probe->onPing = [&] { a.SetEnabled(false); };
    Enter();
    // Both events are due on the fourth frame, at 0.25 s. Ping switches the animator off, so the
    // second is dropped although it has the same time.
    Play(4);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});
    a.SetEnabled(true);
    Play(2);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"}) << "the time has passed; nothing fires twice";
}

TEST_F(ClipPlayback, AnEventWithoutReceiverWarnsOnce) {
    Animator& a = MakeAnimator(
        ControllerJson("", R"({ "name": "S", "clip": { "length": 0.25, "loop": true, "events": [ { "time": 0.125, "call": "Ping" } ] } })", ""),
        Make("Lonely"));
    Enter();
    // Twelve frames are 0.75 s, so the event comes due in three passes but warns just once.
    Play(12);
    EXPECT_EQ(State(a), "S");
    EXPECT_EQ(log.Count(LogLevel::Warn, "Animator on \"Lonely\" (test.controller.json): event \"Ping\" of clip \"S\" has no receiver"), 1)
        << log.Dump();
}

TEST_F(ClipPlayback, AnimatorsAdvanceInTheOrderTheyBecameActive) {
    std::vector<std::string> order;
    // Created first but given its animator last, so the expected order can't come from the order
    // in which the objects were made.
    SceneObject* later = Make("Later");
    SceneObject* earlier = Make("Earlier");
    const std::string clip = R"({ "name": "S", "clip": { "length": 1, "events": [ { "time": 0.5, "call": "Ping" } ] } })";
    for (SceneObject* o : {earlier, later}) {
        AnimProbe* p = o->AddComponent<AnimProbe>();
        // `o` is captured by value because the callback runs after the loop has ended.
        p->onPing = [&order, o] { order.push_back(o->Name()); };
        MakeAnimator(ControllerJson("", clip, ""), o);
    }
    Enter();
    Play(8);
    EXPECT_EQ(order, (std::vector<std::string>{"Earlier", "Later"}));
}

} // namespace
} // namespace locura::test
