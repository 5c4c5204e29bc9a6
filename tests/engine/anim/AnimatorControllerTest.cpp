/*
 * Checks how animator controllers and clips are read from JSON: what a good document turns into,
 * and what is said about a bad one. The controller fault cases start from one valid document,
 * change a copy in a single spot and look for the error text that must name the fault; the clip
 * cases do the same with small documents of their own. The tests on the ControllerFiles fixture
 * write real files into a content folder and go through AnimatorController::Load, where errors end
 * up in the log instead of in a string.
 */
#include "engine/anim/AnimatorController.h"
#include "tests/engine/anim/AnimFixture.h"

#include <functional>

namespace locura::test {
namespace {

// A valid controller that each fault case below breaks in one place.
Json ValidController() {
    // The tests reach into this document by position, so its order matters. Parameters 0 to 3 are
    // Open, Speed, Hits and Kick; states 0 to 2 are Idle, Closed and Opening; transitions 0 to 2
    // leave Closed, Opening and any state. The default state is the second one listed, so a reader
    // that simply took the first would be caught.
    return Json::parse(R"({
      "format": "locura-animator/1",
      "parameters": [
        { "name": "Open", "type": "bool", "default": true },
        { "name": "Speed", "type": "float", "default": 0.5 },
        { "name": "Hits", "type": "int", "default": 2 },
        { "name": "Kick", "type": "trigger" }
      ],
      "clips": { "Swing": { "length": 2, "loop": true } },
      "layers": [ { "name": "Base", "defaultState": "Closed",
        "states": [ { "name": "Idle" }, { "name": "Closed", "clip": "Swing", "speed": 2 },
                    { "name": "Opening", "clip": { "length": 0.5 }, "loop": true } ],
        "transitions": [
          { "from": "Closed", "to": "Opening", "conditions": [ { "param": "Open", "is": true } ] },
          { "from": "Opening", "to": "Idle", "exitTime": 1 },
          { "from": "*", "to": "Closed", "conditions": [ { "param": "Kick", "is": "set" },
                                                         { "param": "Hits", "is": "notEquals", "value": 3 } ] }
        ] } ]
    })");
}

// Returns a reference into the caller's document, so a fault case that assigns through it changes
// that document and not a copy.
Json& Layer(Json& j) { return j["layers"][0]; }
Json& Transition(Json& j, int i) { return Layer(j)["transitions"][static_cast<size_t>(i)]; }

TEST(AnimatorController, ParsesParametersStatesAndTransitions) {
    std::string err;
    auto c = AnimatorController::Parse(ValidController(), "door.controller.json", "", err);
    // Stops the test here on failure, because the lines below dereference the controller. The size
    // check after it guards the parameter indexes in the same way.
    ASSERT_TRUE(c) << err;
    ASSERT_EQ(c->parameters.size(), 4u);
    EXPECT_TRUE(c->parameters[0].defaultBool);
    EXPECT_FLOAT_EQ(c->parameters[1].defaultFloat, 0.5f);
    EXPECT_EQ(c->parameters[2].defaultInt, 2);
    EXPECT_EQ(c->parameters[3].type, ParameterType::Trigger);

    // This refers into the controller, so c has to stay alive for as long as layer is used.
    const AnimatorLayer& layer = c->layers[0];
    // The default state is kept as an index into states, not as a name: "Closed" becomes 1.
    EXPECT_EQ(layer.states[static_cast<size_t>(layer.defaultState)].name, "Closed");
    EXPECT_FLOAT_EQ(layer.states[0].Length(), 1.0f) << "a state without a clip lasts a second";
    // The state's speed of 2 does not enter its length: Closed reports the clip's 2 seconds, not
    // 1.
    EXPECT_FLOAT_EQ(layer.states[1].Length(), 2.0f);
    EXPECT_TRUE(layer.states[1].loop) << "the loop flag comes from the clip";
    EXPECT_FLOAT_EQ(layer.states[1].speed, 2.0f);
    EXPECT_TRUE(layer.states[2].loop) << "the state's own loop flag wins over its clip's";
    // The "*" transition is filed apart from those that leave a named state.
    ASSERT_EQ(layer.anyStateTransitions.size(), 1u);
    // Conditions keep their order from the document: Kick is 0, Hits is 1.
    EXPECT_EQ(layer.anyStateTransitions[0].conditions[1].mode, ConditionMode::NotEquals);
    // These lists are indexed by the state a transition leaves: Closed to Opening sits under 1,
    // Opening to Idle under 2.
    EXPECT_EQ(layer.stateTransitions[1].size(), 1u);
    EXPECT_FLOAT_EQ(*layer.stateTransitions[2][0].exitTime, 1.0f);
}

// Puts one mistake at a time through Parse. A case passes when no controller comes back and the
// error contains the expected fragment.
TEST(AnimatorController, FaultsNameTheirPlace) {
    struct Case {
        const char* what;
        // Edits the document in place. It should leave a single fault behind, or the message may
        // be about a different one.
        std::function<void(Json&)> breakIt;
        const char* expected;
    };
    // Some edits rely on the rest of the document. Transition 1 has no conditions, so erasing its
    // exitTime leaves it with nothing to wait for. The float case swaps in a whole condition with
    // a usable value of 1, so that "equals" itself is at fault. The fractions 1.5 and 2.5 are
    // wrong because they go to Hits, an int.
    const Case cases[] = {
        {"wrong format", [](Json& j) { j["format"] = "locura-animator/0"; }, "\"format\" must be \"locura-animator/1\""},
        {"unknown top key", [](Json& j) { j["layer"] = 1; }, "door: unknown key \"layer\""},
        {"no layers", [](Json& j) { j["layers"] = Json::array(); }, "at least one layer"},
        {"bad parameter type", [](Json& j) { j["parameters"][0]["type"] = "boolean"; }, "parameter 0: \"type\" must be"},
        {"duplicate parameter", [](Json& j) { j["parameters"][1]["name"] = "Open"; }, "\"Open\" is declared twice"},
        {"trigger default", [](Json& j) { j["parameters"][3]["default"] = true; }, "a trigger takes no \"default\""},
        {"default of the wrong kind", [](Json& j) { j["parameters"][2]["default"] = 1.5; }, "\"default\" must be a whole number"},
        {"unknown state key", [](Json& j) { Layer(j)["states"][1]["sped"] = 1; }, "state \"Closed\": unknown key \"sped\""},
        {"duplicate state", [](Json& j) { Layer(j)["states"][0]["name"] = "Closed"; }, "state \"Closed\" is declared twice"},
        {"negative speed", [](Json& j) { Layer(j)["states"][1]["speed"] = -1; }, "\"speed\" must not be negative"},
        {"unknown clip name", [](Json& j) { Layer(j)["states"][1]["clip"] = "Swong"; }, "no clip named \"Swong\""},
        {"clip of length 0", [](Json& j) { j["clips"]["Swing"]["length"] = 0; }, "clip \"Swing\": \"length\" must be above 0"},
        {"missing clip file", [](Json& j) { j["clips"]["Swing"] = {{"asset", "anim/None.clip.json"}}; }, "anim/None.clip.json: cannot be read"},
        {"unknown default state", [](Json& j) { Layer(j)["defaultState"] = "Shut"; }, "layer \"Base\": \"defaultState\": no state \"Shut\""},
        {"transition to nowhere", [](Json& j) { Transition(j, 0)["to"] = "Ajar"; }, "transition 0: \"to\": no state \"Ajar\""},
        {"transition from nowhere", [](Json& j) { Transition(j, 0)["from"] = "Ajar"; }, "\"from\": no state \"Ajar\""},
        {"no conditions nor exit time", [](Json& j) { Transition(j, 1).erase("exitTime"); }, "needs conditions or an \"exitTime\""},
        {"exit time on any state", [](Json& j) { Transition(j, 2)["exitTime"] = 1; }, "any-state transition takes no \"exitTime\""},
        {"condition on unknown parameter", [](Json& j) { Transition(j, 0)["conditions"][0]["param"] = "Shut"; }, "condition 0: no parameter \"Shut\""},
        {"bool condition as text", [](Json& j) { Transition(j, 0)["conditions"][0]["is"] = "true"; }, "must be true or false"},
        {"trigger condition not set", [](Json& j) { Transition(j, 2)["conditions"][0]["is"] = "greater"; }, "must be \"set\" for the trigger"},
        {"equals on a float", [](Json& j) { Transition(j, 2)["conditions"][1] = {{"param", "Speed"}, {"is", "equals"}, {"value", 1}}; }, "\"equals\" does not apply to the float parameter \"Speed\""},
        {"comparison without value", [](Json& j) { Transition(j, 2)["conditions"][1].erase("value"); }, "condition 1: \"value\" is missing"},
        {"int compared with a fraction", [](Json& j) { Transition(j, 2)["conditions"][1]["value"] = 2.5; }, "\"value\" must be a whole number"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one edit cannot leak into the next.
        Json j = ValidController();
        c.breakIt(j);
        std::string err;
        // The label "door" passed here is what the unknown top key case expects at the front of
        // its message.
        EXPECT_FALSE(AnimatorController::Parse(j, "door", "", err)) << c.what;
        // Looks for a fragment, so the wording around it may change without breaking the case.
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << ": " << err;
    }
}

// Clips are checked against the registered types while they are parsed, so a wrong component,
// field or operation name shows up here and not first during play.
TEST(AnimationClip, FaultsNameTheirPlace) {
    struct Case {
        const char* what;
        const char* clip;
        const char* expected;
    };
    // A dotted field is looked up by the part before the dot, so "colour.a" is reported as the
    // missing field "colour". Events are matched by name and number of arguments, which is why
    // "Ping" with an argument fails with a message about taking one. An event at 1.5 lies outside
    // a clip of length 1.
    const Case cases[] = {
        {"no length", R"({ "loop": true })", "\"length\" is missing"},
        {"unknown component", R"({ "length": 1, "curves": [ { "component": "Nope", "field": "x", "keys": [[0, 1]] } ] })", "curve 0: unknown component type \"Nope\""},
        {"unknown field", R"({ "length": 1, "curves": [ { "component": "AnimProbe", "field": "glow", "keys": [[0, 1]] } ] })", "AnimProbe has no field \"glow\""},
        {"unknown element base", R"({ "length": 1, "curves": [ { "component": "AnimProbe", "field": "colour.a", "keys": [[0, 1]] } ] })", "no field \"colour\""},
        {"object fields", R"({ "length": 1, "curves": [ { "component": "SceneObject", "field": "layer", "keys": [[0, 1]] } ] })", "not of the object"},
        {"no keys", R"({ "length": 1, "curves": [ { "component": "AnimProbe", "field": "intensity", "keys": [] } ] })", "at least one [time, value]"},
        {"bad key", R"({ "length": 1, "curves": [ { "component": "AnimProbe", "field": "intensity", "keys": [[0]] } ] })", "each key must be [time, value]"},
        {"keys going back", R"({ "length": 1, "curves": [ { "component": "AnimProbe", "field": "intensity", "keys": [[0.5, 1], [0.2, 0]] } ] })", "must not decrease"},
        {"event past the end", R"({ "length": 1, "events": [ { "time": 1.5, "call": "Ping" } ] })", "event 0: \"time\" must lie between 0 and the clip's length"},
        {"event nobody has", R"({ "length": 1, "events": [ { "time": 0.5, "call": "Pong" } ] })", "no registered class has an operation \"Pong\" taking no argument"},
        {"event with the wrong arity", R"({ "length": 1, "events": [ { "time": 0.5, "call": "Ping", "arg": 1 } ] })", "\"Ping\" taking one argument"},
        {"format inline", R"({ "format": "locura-clip/1", "length": 1 })", "an inline clip takes no \"format\""},
    };
    for (const Case& c : cases) {
        std::string err;
        // The text itself has to be well-formed JSON; the faults tested here lie in what it says.
        EXPECT_FALSE(AnimationClip::Parse(Json::parse(c.clip), "Clip", "door: clip", err)) << c.what;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << ": " << err;
    }
}

// Adds nothing to AnimTest; it groups the tests below under a name of their own.
class ControllerFiles : public AnimTest {};

TEST_F(ControllerFiles, LoadsOncePerPathWithClipFiles) {
    WriteContent("anim/Spin.clip.json", R"({ "format": "locura-clip/1", "length": 0.75, "loop": true })");
    WriteContent("anim/Spin.controller.json",
                 ControllerJson("", R"({ "name": "Spin", "clip": { "asset": "anim/Spin.clip.json" } })", ""));
    auto first = AnimatorController::Load("anim/Spin.controller.json");
    ASSERT_TRUE(first) << log.Dump();
    // Compares the pointers, not the contents: the second Load must hand back the very same
    // controller.
    EXPECT_EQ(first, AnimatorController::Load("anim/Spin.controller.json"));
    EXPECT_EQ(first->label, "anim/Spin.controller.json");
    const AnimatorState& spin = first->layers[0].states[0];
    EXPECT_FLOAT_EQ(spin.Length(), 0.75f);
    EXPECT_TRUE(spin.loop);
    // The clip file holds no name, so it comes from the file name: "Spin.clip.json" gives "Spin".
    EXPECT_EQ(spin.clip->name, "Spin");
}

TEST_F(ControllerFiles, AFileThatDoesNotLoadIsReportedOnce) {
    // Cut off after the colon, so this fails as JSON before any key is looked at.
    WriteContent("anim/Broken.controller.json", "{ \"format\": ");
    WriteContent("anim/Wrong.clip.json", R"({ "format": "locura-animation/1", "length": 1 })");
    WriteContent("anim/UsesWrong.controller.json",
                 ControllerJson("", R"({ "name": "A", "clip": { "asset": "anim/Wrong.clip.json" } })", ""));
    // Loaded twice on purpose of the count below: the second attempt must fail again without
    // adding a second error.
    EXPECT_FALSE(AnimatorController::Load("anim/Broken.controller.json"));
    EXPECT_FALSE(AnimatorController::Load("anim/Broken.controller.json"));
    // One bad clip file makes the whole controller fail, and the error names the clip file, not
    // the controller that uses it.
    EXPECT_FALSE(AnimatorController::Load("anim/UsesWrong.controller.json"));
    EXPECT_FALSE(AnimatorController::Load("anim/Missing.controller.json"));
    EXPECT_EQ(log.Count(LogLevel::Error, "anim/Broken.controller.json: is not valid JSON"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "anim/Wrong.clip.json: \"format\" must be \"locura-clip/1\""), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "anim/Missing.controller.json: cannot be read"), 1) << log.Dump();
}

// A controller may only name clips below the content folder, even when the file is there.
TEST_F(ControllerFiles, ClipsOutsideTheContentFolderAreRefused) {
    // The clip exists and is valid, so a refusal below must come from how its path is written.
    WriteContent("anim/Spin.clip.json", R"({ "format": "locura-clip/1", "length": 0.75 })");
    const std::string folder = contentDir.filename().string();
    // Three spellings of that same file: an absolute path, one that climbs out at once, and one
    // that climbs out midway. In the last, "anim/.." is the content folder, the next ".." its
    // parent, and the folder's name leads back in.
    const std::string outside[] = {(contentDir / "anim/Spin.clip.json").string(),
                                   "../" + folder + "/anim/Spin.clip.json", "anim/../../" + folder + "/anim/Spin.clip.json"};
    for (size_t i = 0; i < std::size(outside); ++i) {
        // Each spelling gets its own controller file, since Load answers a path it has already
        // seen from its earlier result.
        const std::string file = "anim/Out" + std::to_string(i) + ".controller.json";
        WriteContent(file, ControllerJson("", R"({ "name": "Spin", "clip": { "asset": ")" + outside[i] + R"(" } })", ""));
        EXPECT_FALSE(AnimatorController::Load(file)) << outside[i];
        // The message must quote the path as the controller wrote it, not a resolved form.
        EXPECT_EQ(log.Count(LogLevel::Error, "asset path \"" + outside[i] + "\" must be relative and stay inside the content folder"), 1)
            << log.Dump();
    }
}

} // namespace
} // namespace locura::test
