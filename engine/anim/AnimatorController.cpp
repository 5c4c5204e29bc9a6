/*
 * Builds an AnimatorController from JSON, refusing the whole file at the first fault, and caches
 * the result by resolved path. Parse hands a ParseContext down through the Read functions; a
 * failing one leaves its message in err and the callers pass the failure up. The reading order
 * matters: parameters and named clips come before layers, and a layer's states before its
 * transitions, because conditions and transition ends are stored as indexes into lists that must
 * be complete by then. Load adds the file reading, the cache and the logging.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/JsonObjectReader.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include <filesystem>
#include <map>

namespace locura {
namespace {

constexpr const char* kFormat = "locura-animator/1";
// The "from" text that means any state; the stored form is the index StateTransition::kAnyState.
constexpr const char* kAnyState = "*";

using NamedClips = std::map<std::string, std::shared_ptr<const AnimationClip>>;

// What the Read functions share during one parse. It holds references to the caller's objects, so
// it must not outlive the Parse call. The names in clips end with it: states keep their clips by
// shared pointer, so the controller itself holds no clip that no state uses.
struct ParseContext {
    AnimatorController& controller;
    const std::string& contentDir;
    std::string& err;
    NamedClips clips;
};

// A null entry records a load that failed. No lock guards the map, so Load and ClearCache must not
// run at the same time.
std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "<where> "Name"" when the object has a name, so errors point at the state or layer.
std::string NamedPlace(const Json& json, const std::string& where) {
    if (!json.is_object() || !json.contains("name") || !json["name"].is_string()) return where;
    return where + " " + Quoted(json["name"].get<std::string>());
}

// Compares against ParameterTypeName, so the spellings live in one place. A new type has to join
// this list and the message below.
bool ReadParameterType(JsonObjectReader& r, ParameterType& type) {
    std::string name;
    if (!r.Text("type", name, true)) return false;
    for (ParameterType t : {ParameterType::Bool, ParameterType::Float, ParameterType::Int, ParameterType::Trigger})
        if (name == ParameterTypeName(t)) return type = t, true;
    return r.Fail("\"type\" must be \"bool\", \"float\", \"int\" or \"trigger\"");
}

// The type is read before the default because it picks the kind of value allowed: an int refuses
// 1.5, a float takes 1 or 1.5. Without a "default" the struct's own false or 0 stays.
bool ReadParameter(const Json& json, const std::string& where, AnimatorParameter& p, std::string& err) {
    JsonObjectReader r(json, where, err);
    if (!r.Check({"name", "type", "default"}) || !r.Text("name", p.name, true) || !ReadParameterType(r, p.type))
        return false;
    switch (p.type) {
    case ParameterType::Bool: return r.Flag("default", p.defaultBool);
    case ParameterType::Float: return r.Number("default", p.defaultFloat);
    case ParameterType::Int: return r.Integer("default", p.defaultInt);
    case ParameterType::Trigger:
        if (r.Find("default")) return r.Fail("a trigger takes no \"default\"");
        return true;
    }
    return true;
}

// A parameter's place in the list becomes its index, which conditions store, so the order must not
// change once layers are being parsed.
bool ReadParameters(const Json& list, const std::string& where, ParseContext& pc) {
    for (size_t i = 0; i < list.size(); ++i) {
        AnimatorParameter p;
        if (!ReadParameter(list[i], where + ": parameter " + std::to_string(i), p, pc.err)) return false;
        // Assignment binds tighter than the comma, so the return below stores the message and
        // yields false.
        if (pc.controller.FindParameter(p.name) >= 0)
            return pc.err = where + ": parameter " + Quoted(p.name) + " is declared twice", false;
        pc.controller.parameters.push_back(std::move(p));
    }
    return true;
}

// Takes either an object with "asset" or a clip written in place. The presence of "asset" decides,
// so an object mixing it with other keys fails Check rather than being read in place.
std::shared_ptr<const AnimationClip> ReadClipValue(const Json& json, const std::string& name,
                                                   const std::string& where, ParseContext& pc) {
    if (json.is_object() && json.contains("asset")) {
        JsonObjectReader r(json, where, pc.err);
        std::string path;
        if (!r.Check({"asset"}) || !r.Text("asset", path, true)) return nullptr;
        // A separate err lets the place be put in front of the loader's message; Parse gets the
        // place directly.
        std::string err;
        auto clip = AnimationClip::Load(pc.contentDir, path, err);
        if (!clip) pc.err = where + ": " + err;
        return clip;
    }
    return AnimationClip::Parse(json, name, where, pc.err);
}

// A null clips means the member is absent, which is allowed.
bool ReadNamedClips(const Json* clips, const std::string& where, ParseContext& pc) {
    if (!clips) return true;
    if (!clips->is_object()) return pc.err = where + ": \"clips\" must be an object of named clips", false;
    for (auto it = clips->begin(); it != clips->end(); ++it) {
        auto clip = ReadClipValue(it.value(), it.key(), where + ": clip " + Quoted(it.key()), pc);
        if (!clip) return false;
        pc.clips[it.key()] = clip;
    }
    return true;
}

// A text names an entry of "clips", and states naming the same one share a single clip object.
// Other values are read on the spot with the state's name passed along, so ReadState must have
// read that name first.
bool ReadStateClip(const Json& json, AnimatorState& state, const std::string& where, ParseContext& pc) {
    if (json.is_string()) {
        auto it = pc.clips.find(json.get<std::string>());
        if (it == pc.clips.end()) return pc.err = where + ": no clip named " + Quoted(json.get<std::string>()), false;
        state.clip = it->second;
        return true;
    }
    state.clip = ReadClipValue(json, state.name, where + ": clip", pc);
    return state.clip != nullptr;
}

bool ReadState(const Json& json, const std::string& where, AnimatorState& state, ParseContext& pc) {
    const std::string here = NamedPlace(json, where);
    JsonObjectReader r(json, here, pc.err);
    if (!r.Check({"name", "clip", "speed", "loop"}) || !r.Text("name", state.name, true)) return false;
    if (const Json* clip = r.Find("clip"))
        if (!ReadStateClip(*clip, state, here, pc)) return false;
    // The clip's own loop flag is the default and "loop" overrides it: a looping clip with "loop":
    // false gives a state that does not loop. This must follow the clip and precede Flag, which
    // leaves the value alone when the member is absent.
    state.loop = state.clip && state.clip->loop;
    if (!r.Number("speed", state.speed) || !r.Flag("loop", state.loop)) return false;
    // Written as a negation so that NaN fails too; 0 is accepted.
    if (!(state.speed >= 0)) return r.Fail("\"speed\" must not be negative");
    return true;
}

// At least one state is required because the default state index starts at 0 and must point at
// something.
bool ReadStates(const Json& list, const std::string& where, AnimatorLayer& layer, ParseContext& pc) {
    if (list.empty()) return pc.err = where + ": a layer needs at least one state", false;
    for (size_t i = 0; i < list.size(); ++i) {
        AnimatorState state;
        if (!ReadState(list[i], where + ": state", state, pc)) return false;
        if (layer.FindState(state.name) >= 0)
            return pc.err = where + ": state " + Quoted(state.name) + " is declared twice", false;
        layer.states.push_back(std::move(state));
    }
    return true;
}

// Greater and less suit both number types, equality only ints: "equals" on a float parameter Speed
// fails with "is": "equals" does not apply to the float parameter "Speed". The value is required
// and goes to intThreshold or threshold by type.
bool ReadComparison(JsonObjectReader& r, const std::string& is, const AnimatorParameter& p, TransitionCondition& c) {
    const bool isInt = p.type == ParameterType::Int;
    if (is == "greater") c.mode = ConditionMode::Greater;
    else if (is == "less") c.mode = ConditionMode::Less;
    else if (is == "equals" && isInt) c.mode = ConditionMode::Equals;
    else if (is == "notEquals" && isInt) c.mode = ConditionMode::NotEquals;
    else
        return r.Fail("\"is\": " + Quoted(is) + " does not apply to the " + ParameterTypeName(p.type) +
                      " parameter " + Quoted(p.name));
    if (isInt) return r.Integer("value", c.intThreshold, true);
    return r.Number("value", c.threshold, true);
}

// Resolves the parameter first, because its type decides what "is" and "value" may hold: true or
// false alone for a bool, "set" alone for a trigger, a comparison with a value for numbers.
bool ReadCondition(const Json& json, const std::string& where, TransitionCondition& c, ParseContext& pc) {
    JsonObjectReader r(json, where, pc.err);
    std::string name;
    if (!r.Check({"param", "is", "value"}) || !r.Text("param", name, true)) return false;
    c.parameter = pc.controller.FindParameter(name);
    if (c.parameter < 0) return r.Fail("no parameter " + Quoted(name));
    // The reference stays valid since no parameter is added once layers are being read.
    const AnimatorParameter& p = pc.controller.parameters[static_cast<size_t>(c.parameter)];
    const Json* is = r.Find("is");
    if (!is) return r.Fail("\"is\" is missing");
    if (p.type == ParameterType::Bool) {
        if (!is->is_boolean()) return r.Fail("\"is\" must be true or false for the bool parameter " + Quoted(name));
        if (r.Find("value")) return r.Fail("a bool condition takes no \"value\"");
        c.mode = is->get<bool>() ? ConditionMode::IsTrue : ConditionMode::IsFalse;
        return true;
    }
    if (!is->is_string()) return r.Fail("\"is\" must be a text for the parameter " + Quoted(name));
    if (p.type == ParameterType::Trigger) {
        if (is->get<std::string>() != "set") return r.Fail("\"is\" must be \"set\" for the trigger " + Quoted(name));
        if (r.Find("value")) return r.Fail("a trigger condition takes no \"value\"");
        c.mode = ConditionMode::TriggerSet;
        return true;
    }
    return ReadComparison(r, is->get<std::string>(), p, c);
}

bool ReadTransitionEnds(JsonObjectReader& r, const AnimatorLayer& layer, StateTransition& t) {
    std::string from, to;
    if (!r.Text("from", from, true) || !r.Text("to", to, true)) return false;
    t.from = from == kAnyState ? StateTransition::kAnyState : layer.FindState(from);
    // Not found and any state are both -1, so the text tells them apart. Without the first test,
    // "*" would be reported as a missing state.
    if (from != kAnyState && t.from < 0) return r.Fail("\"from\": no state " + Quoted(from));
    t.to = layer.FindState(to);
    if (t.to < 0) return r.Fail("\"to\": no state " + Quoted(to));
    return true;
}

bool ReadTransition(const Json& json, const std::string& where, AnimatorLayer& layer, StateTransition& t,
                    ParseContext& pc) {
    JsonObjectReader r(json, where, pc.err);
    const Json* conditions = nullptr;
    if (!r.Check({"from", "to", "conditions", "exitTime"}) || !ReadTransitionEnds(r, layer, t) ||
        !r.Array("conditions", conditions))
        return false;
    for (size_t i = 0; i < conditions->size(); ++i) {
        TransitionCondition c;
        if (!ReadCondition((*conditions)[i], where + ": condition " + std::to_string(i), c, pc)) return false;
        t.conditions.push_back(c);
    }
    // Presence is tested with Find because 0 is a legal exit time and could not be told from an
    // absent member by value.
    if (r.Find("exitTime")) {
        float exitTime = 0;
        if (!r.Number("exitTime", exitTime)) return false;
        if (t.from == StateTransition::kAnyState) return r.Fail("an any-state transition takes no \"exitTime\"");
        if (exitTime < 0) return r.Fail("\"exitTime\" must not be negative");
        t.exitTime = exitTime;
    }
    // This tests whether exitTime holds a value, not whether it is nonzero: a transition with
    // "exitTime": 0 and no conditions passes, one with neither is refused.
    if (t.conditions.empty() && !t.exitTime) return r.Fail("a transition needs conditions or an \"exitTime\"");
    return true;
}

bool ReadTransitions(const Json& list, const std::string& where, AnimatorLayer& layer, ParseContext& pc) {
    // One list per state, even for states no transition leaves, so the index t.from fits. Within
    // each list transitions keep the file's order.
    layer.stateTransitions.resize(layer.states.size());
    for (size_t i = 0; i < list.size(); ++i) {
        StateTransition t;
        if (!ReadTransition(list[i], where + ": transition " + std::to_string(i), layer, t, pc)) return false;
        if (t.from == StateTransition::kAnyState) layer.anyStateTransitions.push_back(std::move(t));
        else layer.stateTransitions[static_cast<size_t>(t.from)].push_back(std::move(t));
    }
    return true;
}

bool ReadLayer(const Json& json, const std::string& where, AnimatorLayer& layer, ParseContext& pc) {
    const std::string here = NamedPlace(json, where);
    JsonObjectReader r(json, here, pc.err);
    const Json* states = nullptr;
    const Json* transitions = nullptr;
    std::string defaultState;
    // The chain runs left to right and stops at the first failure; ReadStates comes last since it
    // needs the states pointer that Array set.
    if (!r.Check({"name", "defaultState", "states", "transitions"}) || !r.Text("name", layer.name, true) ||
        !r.Array("states", states, true) || !r.Array("transitions", transitions) ||
        !r.Text("defaultState", defaultState) || !ReadStates(*states, here, layer, pc))
        return false;
    // Without "defaultState", or with an empty one, index 0 stays: the first state in the file.
    if (!defaultState.empty()) layer.defaultState = layer.FindState(defaultState);
    if (layer.defaultState < 0) return r.Fail("\"defaultState\": no state " + Quoted(defaultState));
    return ReadTransitions(*transitions, here, layer, pc);
}

bool ReadController(const Json& json, ParseContext& pc) {
    const std::string& label = pc.controller.label;
    JsonObjectReader r(json, label, pc.err);
    const Json* parameters = nullptr;
    const Json* layers = nullptr;
    if (!r.Check({"format", "parameters", "clips", "layers"}) ||
        !JsonObjectReader::HasFormat(json, kFormat, label, pc.err) || !r.Array("parameters", parameters) ||
        !r.Array("layers", layers, true) || !ReadParameters(*parameters, label, pc) ||
        !ReadNamedClips(r.Find("clips"), label, pc))
        return false;
    if (layers->empty()) return r.Fail("a controller needs at least one layer");
    for (size_t i = 0; i < layers->size(); ++i) {
        AnimatorLayer layer;
        if (!ReadLayer((*layers)[i], label + ": layer", layer, pc)) return false;
        pc.controller.layers.push_back(std::move(layer));
    }
    return true;
}

} // namespace

// These spellings are also the file format: ReadParameterType matches "type" against them, so
// changing one changes which files load.
const char* ParameterTypeName(ParameterType type) {
    switch (type) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
    case ParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Linear search for an exact, case-sensitive match. Parsed layers hold no duplicate names; in a
// layer built in code the first match wins.
int AnimatorLayer::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const Json& json, const std::string& label,
                                                                    const std::string& contentDir, std::string& err) {
    auto controller = std::make_shared<AnimatorController>();
    // Set before ReadController, which starts its messages with it.
    controller->label = label;
    ParseContext pc{*controller, contentDir, err, {}};
    // A failed parse drops the half-built controller here, so callers see a complete one or
    // nullptr.
    if (!ReadController(json, pc)) return nullptr;
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
    const std::string& contentDir = SceneManager::ContentDir();
    std::string full, err;
    // A path that does not resolve returns before the cache is touched, so each call with it logs
    // again.
    if (!ContentPath::Resolve(contentDir, path, full, err)) {
        Log::Error("Animator controller not loaded: " + err);
        return nullptr;
    }
    // Tests for the entry, not for a non-null value, so a remembered failure returns nullptr
    // without another read or log.
    if (auto it = Cache().find(full); it != Cache().end()) return it->second;
    Json json;
    std::shared_ptr<const AnimatorController> controller;
    if (JsonObjectReader::ReadFile(full, path, json, err)) controller = Parse(json, path, contentDir, err);
    if (!controller) Log::Error("Animator controller not loaded: " + err);
    Cache()[full] = controller;
    return controller;
}

// Animators that hold a controller keep it alive through their shared pointer; only later loads
// build a new one.
void AnimatorController::ClearCache() {
    Cache().clear();
    AnimationClip::ClearCache();
}

} // namespace locura
