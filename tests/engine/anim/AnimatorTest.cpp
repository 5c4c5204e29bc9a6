/*
 * Plays small controllers frame by frame and checks what the Animator does with them: parameters,
 * transitions, playing time, state hooks, layers and enabling. A test usually builds a controller
 * from JSON, calls Enter so that the default state is entered at time 0, then changes parameters
 * and calls Play with a number of frames. The expected times rest on a frame of 1/16 s, so 8
 * frames make half a second. Parameter changes take effect on transitions in the next frame
 * played, which is why State is read after Play. Warnings are checked through the fixture's log.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "tests/engine/anim/AnimFixture.h"

#include <functional>

namespace locura::test {
namespace {

// One parameter of each type. Flag has no default and starts out false.
const char* kParameters = R"({ "name": "Flag", "type": "bool" }, { "name": "Amount", "type": "float" },
                              { "name": "Count", "type": "int" }, { "name": "Kick", "type": "trigger" })";
// Neither state has a clip, so each lasts one second.
const char* kTwoStates = R"({ "name": "A" }, { "name": "B" })";

// Tries each kind of condition with a value that meets it and one that does not. The comparisons
// are strict: with a limit of 0.5, a value of 0.5 is neither greater nor less.
TEST_F(AnimTest, ConditionsOfEveryKind) {
    struct Case {
        const char* condition;
        std::function<void(Animator&)> set;
        bool moves;
    };
    // The last row sets the trigger and takes it back before a frame has run, so the transition
    // must find nothing.
    const Case cases[] = {
        {R"({ "param": "Flag", "is": true })", [](Animator& a) { a.SetBool("Flag", true); }, true},
        {R"({ "param": "Flag", "is": true })", [](Animator& a) { a.SetBool("Flag", false); }, false},
        {R"({ "param": "Flag", "is": false })", [](Animator& a) { a.SetBool("Flag", false); }, true},
        {R"({ "param": "Flag", "is": false })", [](Animator& a) { a.SetBool("Flag", true); }, false},
        {R"({ "param": "Amount", "is": "greater", "value": 0.5 })", [](Animator& a) { a.SetFloat("Amount", 0.6f); }, true},
        {R"({ "param": "Amount", "is": "greater", "value": 0.5 })", [](Animator& a) { a.SetFloat("Amount", 0.5f); }, false},
        {R"({ "param": "Amount", "is": "less", "value": 0.5 })", [](Animator& a) { a.SetFloat("Amount", 0.4f); }, true},
        {R"({ "param": "Amount", "is": "less", "value": 0.5 })", [](Animator& a) { a.SetFloat("Amount", 0.5f); }, false},
        {R"({ "param": "Count", "is": "equals", "value": 2 })", [](Animator& a) { a.SetInteger("Count", 2); }, true},
        {R"({ "param": "Count", "is": "equals", "value": 2 })", [](Animator& a) { a.SetInteger("Count", 3); }, false},
        {R"({ "param": "Count", "is": "notEquals", "value": 2 })", [](Animator& a) { a.SetInteger("Count", 3); }, true},
        {R"({ "param": "Count", "is": "notEquals", "value": 2 })", [](Animator& a) { a.SetInteger("Count", 2); }, false},
        {R"({ "param": "Count", "is": "greater", "value": 2 })", [](Animator& a) { a.SetInteger("Count", 3); }, true},
        {R"({ "param": "Count", "is": "greater", "value": 2 })", [](Animator& a) { a.SetInteger("Count", 2); }, false},
        {R"({ "param": "Count", "is": "less", "value": 2 })", [](Animator& a) { a.SetInteger("Count", 1); }, true},
        {R"({ "param": "Count", "is": "less", "value": 2 })", [](Animator& a) { a.SetInteger("Count", 2); }, false},
        {R"({ "param": "Kick", "is": "set" })", [](Animator& a) { a.SetTrigger("Kick"); }, true},
        {R"({ "param": "Kick", "is": "set" })", [](Animator& a) { a.SetTrigger("Kick"); a.ResetTrigger("Kick"); }, false},
    };
    for (const Case& c : cases) {
        // "Go" holds the transition back until the parameter under test has its value.
        std::string transition = std::string(R"({ "from": "A", "to": "B", "conditions": [
            { "param": "Go", "is": true }, )") + c.condition + "] }";
        // The conditions of a transition must all hold. "Flag is false", for one, is met from the
        // start, and without Go the state would have changed before the case set its value.
        Animator& a = MakeAnimator(ControllerJson(std::string(kParameters) + R"(, { "name": "Go", "type": "bool" })",
                                                  kTwoStates, transition));
        Enter();
        // Shows that the transition has not fired early, which would make the result below
        // meaningless.
        ASSERT_EQ(State(a), "A") << c.condition;
        c.set(a);
        // Set after the value under test, so both are in place when the next frame looks at them.
        a.SetBool("Go", true);
        Play(1);
        EXPECT_EQ(State(a), c.moves ? "B" : "A") << c.condition;
    }
    // Setters called with the right name and type must stay silent.
    EXPECT_EQ(log.Count(LogLevel::Warn, "Animator"), 0) << log.Dump();
}

TEST_F(AnimTest, ParametersReadBackAndStartFromTheirDefaults) {
    Animator& a = MakeAnimator(ControllerJson(R"({ "name": "On", "type": "bool", "default": true },
        { "name": "Level", "type": "float", "default": 0.25 }, { "name": "Round", "type": "int", "default": 7 })",
                                              kTwoStates, ""));
    // Read without a call to Enter: the defaults are there as soon as the animator has its
    // controller.
    EXPECT_TRUE(a.GetBool("On"));
    EXPECT_FLOAT_EQ(a.GetFloat("Level"), 0.25f);
    EXPECT_EQ(a.GetInteger("Round"), 7);
    a.SetBool("On", false);
    a.SetFloat("Level", -3.5f);
    a.SetInteger("Round", -2);
    EXPECT_FALSE(a.GetBool("On"));
    EXPECT_FLOAT_EQ(a.GetFloat("Level"), -3.5f);
    EXPECT_EQ(a.GetInteger("Round"), -2);
    EXPECT_TRUE(a.HasParameter("Round"));
    // Names are case-sensitive, so "round" is not "Round".
    EXPECT_FALSE(a.HasParameter("round"));
}

// Bad parameter calls do no harm beyond a warning, and repeats of it are held back so that a call
// made in each frame does not flood the log.
TEST_F(AnimTest, UnknownOrMistypedParametersWarnOncePerNameAndChangeNothing) {
    Animator& a = MakeAnimator(ControllerJson(kParameters, kTwoStates, ""));
    a.SetBool("Open", true);
    a.SetBool("Open", true);
    EXPECT_FALSE(a.GetBool("Open"));
    a.SetTrigger("Open");
    // Flag exists but is a bool. The value must be dropped and not converted to true, which the
    // check on Flag further down confirms.
    a.SetFloat("Flag", 2.0f);
    a.SetFloat("Flag", 2.0f);
    a.SetBool("Kick", true);
    EXPECT_FALSE(a.HasParameter("Open"));
    // Four calls used the name "Open", through SetBool, GetBool and SetTrigger, yet they share one
    // warning: it is held back by name, not by method.
    EXPECT_EQ(log.Count(LogLevel::Warn, "Animator on \"Animated\" (test.controller.json): no parameter \"Open\""), 1)
        << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "parameter \"Flag\" is a bool, not a float"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "parameter \"Kick\" is a trigger, not a bool"), 1) << log.Dump();
    EXPECT_FALSE(a.GetBool("Flag"));

    // An animator without a controller has no states or parameters. Calls on it must still work,
    // and the warning gives the missing controller as the reason.
    Animator* bare = Make("Bare")->AddComponent<Animator>();
    bare->SetBool("FadeIn", true);
    EXPECT_EQ(State(*bare), "");
    EXPECT_EQ(log.Count(LogLevel::Warn, "Animator on \"Bare\": no parameter \"FadeIn\" (no controller)"), 1);
}

// Both transitions wait for the same trigger, so one left set after use would send the state back
// and forth.
TEST_F(AnimTest, TriggersAreConsumedByTheTransitionThatUsesThem) {
    Animator& a = MakeAnimator(ControllerJson(kParameters, kTwoStates, R"(
        { "from": "A", "to": "B", "conditions": [ { "param": "Kick", "is": "set" } ] },
        { "from": "B", "to": "A", "conditions": [ { "param": "Kick", "is": "set" } ] })"));
    Enter();
    a.SetTrigger("Kick");
    Play(1);
    EXPECT_EQ(State(a), "B");
    // The odd number matters. With a trigger that stayed set, three frames would go to A, B and A,
    // ending in the wrong state; two would end in B and hide the mistake.
    Play(3);
    EXPECT_EQ(State(a), "B") << "the trigger was used up by the first transition";

    // By name through the registry, as scene wiring and scripts call it.
    std::string err;
    ReadContext ctx;
    Json name = "Kick";
    ASSERT_TRUE(TypeRegistry::Call(&a, *TypeRegistry::Find("Animator"), "SetTrigger", &name, ctx, err)) << err;
    Play(1);
    EXPECT_EQ(State(a), "A");
    // Set and taken back with no frame in between. The state is A, which Kick would leave, so
    // staying there shows that the reset also works by name.
    ASSERT_TRUE(TypeRegistry::Call(&a, *TypeRegistry::Find("Animator"), "SetTrigger", &name, ctx, err)) << err;
    ASSERT_TRUE(TypeRegistry::Call(&a, *TypeRegistry::Find("Animator"), "ResetTrigger", &name, ctx, err)) << err;
    Play(1);
    EXPECT_EQ(State(a), "A");
}

TEST_F(AnimTest, AnyStateTransitionsComeFirstAndNeverReenterTheirTarget) {
    std::vector<std::string> lines;
    Animator& a = MakeAnimator(ControllerJson(kParameters, R"({ "name": "A" }, { "name": "B" }, { "name": "Hurt" })", R"(
        { "from": "A", "to": "B", "conditions": [ { "param": "Flag", "is": true } ] },
        { "from": "*", "to": "Hurt", "conditions": [ { "param": "Kick", "is": "set" } ] },
        { "from": "Hurt", "to": "A", "conditions": [ { "param": "Flag", "is": false } ] })"));
    // Records the calls for Hurt, so that entries can be counted; the state's name alone would not
    // reveal a re-entry.
    RecordingHook hook(lines, "hurt");
    ASSERT_TRUE(a.AddStateHook("Hurt", hook));
    Enter();
    // Now both ways out of A are open: to B through Flag and to Hurt through Kick.
    a.SetBool("Flag", true);
    a.SetTrigger("Kick");
    Play(1);
    EXPECT_EQ(State(a), "Hurt") << "the any-state transition wins over the state's own";

    // Flag is still true, so the way from Hurt to A stays closed while this second trigger is
    // pending.
    a.SetTrigger("Kick");
    Play(2);
    EXPECT_EQ(State(a), "Hurt");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "hurt enter Hurt 0"), 1) << "no re-entry while it plays";

    // That trigger was never used, so it still waits once Hurt is left.
    a.SetBool("Flag", false);
    // A frame takes one transition: Hurt is left for A here, and the waiting trigger acts in the
    // frame after.
    Play(1);
    EXPECT_EQ(State(a), "A");
    Play(1);
    EXPECT_EQ(State(a), "Hurt");
    Play(1);
    EXPECT_EQ(State(a), "A");
    // Flag is false and Kick is used up, so neither transition out of A can fire.
    Play(2);
    EXPECT_EQ(State(a), "A") << "the second entry consumed it";
}

// Normalized time is the time played, times both speeds, divided by the clip's length. It counts
// passes and does not wrap at 1, with or without looping.
TEST_F(AnimTest, NormalizedTimeFollowsClipLengthAndBothSpeeds) {
    struct Case {
        float clipLength;
        float stateSpeed;
        float animatorSpeed;
        bool loop;
        int frames;
        float expected;
    };
    // With 1/16 s a frame, 20 frames are 1.25 s, or 2.5 passes of a 0.5 s clip. Sixteen frames are
    // 1 s: at state speed 2 that covers a 2 s clip once, and at animator speed 0.5 a quarter of
    // it.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, false, 8, 0.5f},   // half a pass
        {1.0f, 1.0f, 1.0f, false, 40, 2.5f},  // a clip that does not loop still counts on
        {0.5f, 1.0f, 1.0f, true, 20, 2.5f},
        {2.0f, 2.0f, 1.0f, false, 16, 1.0f},
        {2.0f, 1.0f, 0.5f, false, 16, 0.25f},
        {1.0f, 0.0f, 1.0f, false, 16, 0.0f},
        {1.0f, 1.0f, -1.0f, false, 16, 0.0f},  // no playing backwards
    };
    for (const Case& c : cases) {
        char state[160];
        // Passing the buffer's size keeps the text from running past its 160 bytes; the values in
        // the table fit with room to spare.
        std::snprintf(state, sizeof state, R"({ "name": "Run", "clip": { "length": %g, "loop": %s }, "speed": %g })",
                      c.clipLength, c.loop ? "true" : "false", c.stateSpeed);
        Animator& a = MakeAnimator(ControllerJson("", state, ""));
        // Set before Enter, so the whole run is played at this speed.
        a.speed = c.animatorSpeed;
        Enter();
        EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.0f) << "entered in the first frame, at 0";
        Play(c.frames);
        AnimatorStateInfo info = a.GetCurrentStateInfo(0);
        EXPECT_EQ(info.name, "Run");
        EXPECT_NEAR(info.normalizedTime, c.expected, 1e-5) << state << " speed " << c.animatorSpeed;
        EXPECT_FLOAT_EQ(info.length, c.clipLength);
        EXPECT_EQ(info.loop, c.loop);
    }
}

// A time scale of 0 must stop transitions and hook calls as well as the clock.
TEST_F(AnimTest, NothingMovesWhileTheTimeScaleIsZero) {
    std::vector<std::string> lines;
    Animator& a = MakeAnimator(ControllerJson(kParameters, kTwoStates, R"(
        { "from": "A", "to": "B", "conditions": [ { "param": "Kick", "is": "set" } ] })"));
    RecordingHook hook(lines, "a");
    a.AddStateHook("A", hook);
    Enter();
    Play(4);
    // Forgets the enter and update calls of the frames before the pause, so that whatever is
    // recorded from here on was called during it.
    lines.clear();
    Time::SetTimeScale(0);
    a.SetTrigger("Kick");
    Play(30);
    EXPECT_EQ(State(a), "A");
    // Four frames of 1/16 s before the pause, and nothing from the 30 during it.
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.25f);
    EXPECT_TRUE(lines.empty());
    // The scale is set through a static call and is not tied to this animator, so it has to go
    // back to 1. The trigger set during the pause is still waiting and fires in the next frame.
    Time::SetTimeScale(1);
    Play(1);
    EXPECT_EQ(State(a), "B");
}

// An exit time is measured in passes of the state's own clip: 1 on a 0.5 s clip is reached after 8
// frames, and so is 0.5 on a 1 s clip.
TEST_F(AnimTest, ExitTimeHoldsATransitionBackUntilTheStateHasPlayedThatFar) {
    Animator& a = MakeAnimator(ControllerJson(kParameters, R"({ "name": "A", "clip": { "length": 0.5 } },
        { "name": "B", "clip": { "length": 1 } }, { "name": "C" })", R"(
        { "from": "A", "to": "B", "exitTime": 1 },
        { "from": "B", "to": "C", "exitTime": 0.5, "conditions": [ { "param": "Flag", "is": true } ] })"));
    Enter();
    Play(7);  // 0.4375 s of 0.5
    EXPECT_EQ(State(a), "A");
    Play(1);
    EXPECT_EQ(State(a), "B") << "taken in the frame the exit time is reached";

    a.SetBool("Flag", true);
    // B was entered at 0 in the frame that left A, so counting starts afresh: 7 frames give
    // 0.4375, the eighth 0.5.
    Play(7);
    EXPECT_EQ(State(a), "B") << "the condition holds, the exit time not yet";
    Play(1);
    EXPECT_EQ(State(a), "C");
}

// Pins down the order within a frame: time moves on, the hooks of the current state are updated,
// then a transition may exit it and enter the next.
TEST_F(AnimTest, StateHooksHearEnterUpdateAndExitInOrder) {
    std::vector<std::string> lines;
    Animator& a = MakeAnimator(ControllerJson(kParameters, R"({ "name": "A", "clip": { "length": 0.25 } }, { "name": "B" })", R"(
        { "from": "A", "to": "B", "conditions": [ { "param": "Flag", "is": true } ] })"));
    RecordingHook first(lines, "1"), second(lines, "2"), onB(lines, "b");
    ASSERT_TRUE(a.AddStateHook("A", first));
    ASSERT_TRUE(a.AddStateHook("A", second));
    ASSERT_TRUE(a.AddStateHook("B", onB));
    Enter();
    Play(2);
    a.SetBool("Flag", true);
    Play(2);
    // A's clip lasts 0.25 s, so each frame adds 0.25. The third frame still updates A at 0.75
    // before leaving it, and B is entered at 0 without an update. B's first update comes a frame
    // later, at 1/16 of its one second. Hooks on the same state are called in the order they were
    // added.
    const std::vector<std::string> expected = {
        "1 enter A 0",      "2 enter A 0",      "1 update A 0.25", "2 update A 0.25", "1 update A 0.5",
        "2 update A 0.5",   "1 update A 0.75",  "2 update A 0.75", "1 exit A 0.75",   "2 exit A 0.75",
        "b enter B 0",      "b update B 0.0625",
    };
    EXPECT_EQ(lines, expected);

    lines.clear();
    // B goes on playing, so silence in the next frame means that the hook is really gone.
    a.RemoveStateHook(onB);
    Play(1);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(a.AddStateHook("Missing", first));
    // State A exists, but layer 1 does not, so this is refused too.
    EXPECT_FALSE(a.AddStateHook("A", first, 1));
    EXPECT_EQ(log.Count(LogLevel::Warn, "no state \"Missing\" in layer 0 for a state hook"), 1) << log.Dump();
}

// A hook whose lifetime belongs to a scene object and not to the test, so that it can be destroyed
// while the animator still plays.
class HookComponent : public Component, public StateHook {
public:
    // Has to point to a counter before the first frame, as the update below writes through it
    // without a check. The counter lives in the test and can still be read once the component is
    // gone.
    int* updates = nullptr;
    void OnStateUpdate(Animator&, const AnimatorStateInfo&) override { ++*updates; }
};

TEST_F(AnimTest, AHookThatIsAComponentIsDroppedOnceDestroyed) {
    Animator& a = MakeAnimator(ControllerJson("", R"({ "name": "A" })", ""));
    SceneObject* holder = Make("Holder");
    int updates = 0;
    HookComponent* hook = holder->AddComponent<HookComponent>();
    hook->updates = &updates;
    ASSERT_TRUE(a.AddStateHook("A", *hook));
    Enter();
    Play(2);
    EXPECT_EQ(updates, 2);
    // Nothing calls RemoveStateHook first; the animator has to notice by itself, or the next frame
    // would call into a destroyed object.
    world.DestroyNow(holder);
    Play(3);
    EXPECT_EQ(updates, 2);
}

TEST_F(AnimTest, ADisabledAnimatorStandsStillAndKeepsItsState) {
    Animator& a = MakeAnimator(ControllerJson(kParameters, kTwoStates, R"(
        { "from": "A", "to": "B", "conditions": [ { "param": "Flag", "is": true } ] })"));
    Enter();
    Play(4);
    a.SetEnabled(false);
    // A disabled animator still takes parameter values; they act once it plays again.
    a.SetBool("Flag", true);
    Play(4);
    EXPECT_EQ(State(a), "A");
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.25f);
    // The component is enabled again while its object is inactive. Both must be on before it
    // plays, so the state stays A until Activate.
    a.Object().Deactivate();
    a.SetEnabled(true);
    Play(2);
    EXPECT_EQ(State(a), "A");
    a.Object().Activate();
    Play(1);
    EXPECT_EQ(State(a), "B");
    // Switching off and on must not leave the animator registered twice, which would advance it
    // twice a frame.
    EXPECT_EQ(world.GetOrAddSystem<AnimationSystem>().Count(), 1);
}

// Layers share the parameters but keep their own state and time. Flag moves the second layer and
// leaves the first alone.
TEST_F(AnimTest, LayersPlayTheirOwnStates) {
    Animator& a = MakeAnimator(R"({ "format": "locura-animator/1",
        "parameters": [ { "name": "Flag", "type": "bool" } ],
        "layers": [
          { "name": "Body", "states": [ { "name": "Idle" } ] },
          { "name": "Face", "defaultState": "Calm", "states": [ { "name": "Scared" }, { "name": "Calm", "clip": { "length": 2 } } ],
            "transitions": [ { "from": "Calm", "to": "Scared", "conditions": [ { "param": "Flag", "is": true } ] } ] } ] })");
    Enter();
    Play(8);
    EXPECT_EQ(a.LayerCount(), 2);
    EXPECT_EQ(State(a, 0), "Idle");
    EXPECT_EQ(State(a, 1), "Calm");
    // Eight frames are 0.5 s, a quarter of the 2 s clip.
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(1).normalizedTime, 0.25f);
    a.SetBool("Flag", true);
    Play(1);
    EXPECT_EQ(State(a, 0), "Idle");
    EXPECT_EQ(State(a, 1), "Scared");
    // There are two layers, so 2 is one past the end: the answer is an empty name and a warning.
    EXPECT_EQ(State(a, 2), "");
    EXPECT_EQ(log.Count(LogLevel::Warn, "no layer 2"), 1);
}

// Sets the fields by name from JSON, then checks that the animator plays accordingly and that the
// controller reads back as it was written.
TEST_F(AnimTest, SceneDataSetsTheControllerAndSpeedThroughTheRegistry) {
    WriteContent("anim/Blink.controller.json",
                 ControllerJson(R"({ "name": "Shut", "type": "bool" })", R"({ "name": "Open", "clip": { "length": 2 } })", ""));
    Animator* a = Make("Eye")->AddComponent<Animator>();
    const TypeInfo& type = *TypeRegistry::Find("Animator");
    ReadContext ctx;
    ctx.contentDir = contentDir.string();
    std::string err;
    ASSERT_TRUE(TypeRegistry::SetField(a, type, "controller", Json{{"asset", "anim/Blink.controller.json"}}, ctx, err)) << err;
    ASSERT_TRUE(TypeRegistry::SetField(a, type, "speed", 4, ctx, err)) << err;
    EXPECT_EQ(a->ControllerAsset().path, "anim/Blink.controller.json");
    EXPECT_TRUE(a->HasParameter("Shut"));
    Enter();
    Play(4);
    // 4 frames are 0.25 s; at speed 4 that is 1 s of a 2 s clip. A speed that was not applied
    // would give 0.125.
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    Json back;
    ASSERT_TRUE(TypeRegistry::GetField(a, type, "controller", back, err));
    EXPECT_EQ(back, (Json{{"asset", "anim/Blink.controller.json"}}));
}

} // namespace
} // namespace locura::test
