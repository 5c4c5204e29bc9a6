/*
 * Turns clip JSON into checked AnimationClip objects and samples their curves. Inline clips come
 * in through Parse and clip files through Load; both hand over to ReadClip, which reads the length
 * before the events because event times are checked against it. Reading stops at the first fault,
 * with the reason in `err`. Component types, fields and operations are looked up in TypeRegistry
 * while reading, so they must be registered before a clip that names them is read.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/ContentPath.h"
#include "engine/anim/JsonObjectReader.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace locura {
namespace {

std::map<std::string, std::shared_ptr<const AnimationClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
    return cache;
}

// "x" and "r" both give 0, "w" and "a" both give 3. An empty suffix or a longer one such as "xy"
// gives -1.
int ElementIndex(std::string_view suffix) {
    static constexpr std::string_view kXyzw = "xyzw";
    static constexpr std::string_view kRgba = "rgba";
    if (suffix.size() != 1) return -1;
    if (auto i = kXyzw.find(suffix[0]); i != std::string_view::npos) return static_cast<int>(i);
    if (auto i = kRgba.find(suffix[0]); i != std::string_view::npos) return static_cast<int>(i);
    return -1;
}

// "color.a" -> field "color", element 3; "intensity" -> field "intensity", element -1.
void SplitField(const std::string& text, std::string& field, int& element) {
    // Start with the whole text as the field, so that text without a dot or with an unknown suffix
    // comes back uncut: "color.q" stays "color.q", and the field lookup in ReadCurve then decides.
    field = text;
    element = -1;
    size_t dot = text.rfind('.');
    if (dot == std::string::npos) return;
    int index = ElementIndex(std::string_view(text).substr(dot + 1));
    if (index < 0) return;
    field = text.substr(0, dot);
    element = index;
}

bool ReadKeys(const Json& keys, std::vector<CurveKey>& out, JsonObjectReader& r) {
    if (keys.empty()) return r.Fail("\"keys\" needs at least one [time, value] pair");
    for (const Json& key : keys) {
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number())
            return r.Fail("each key must be [time, value]");
        CurveKey k{key[0].get<float>(), key[1].get<float>()};
        if (k.time < 0) return r.Fail("key times must not be negative");
        // Evaluate searches the keys by halves and relies on this order. Equal times are allowed
        // and make a step: with [0,0], [1,0], [1,5], [2,5] the value is 0 just before time 1 and 5
        // from time 1 on.
        if (!out.empty() && k.time < out.back().time) return r.Fail("key times must not decrease");
        out.push_back(k);
    }
    return true;
}

bool ReadCurve(const Json& json, const std::string& where, ClipCurve& curve, std::string& err) {
    JsonObjectReader r(json, where, err);
    std::string field;
    const Json* keys = nullptr;
    if (!r.Check({"path", "component", "field", "keys"}) || !r.Text("path", curve.path) ||
        !r.Text("component", curve.component, true) || !r.Text("field", field, true) ||
        !r.Array("keys", keys, true))
        return false;
    // Split before the lookup below, because the registry is asked for "color", not "color.a".
    SplitField(field, curve.field, curve.element);
    const TypeInfo* type = TypeRegistry::Find(curve.component);
    if (!type) return r.Fail("unknown component type \"" + curve.component + "\"");
    if (type->isObjectType) return r.Fail("curves animate fields of components, not of the object");
    if (!type->FindField(curve.field))
        return r.Fail(curve.component + " has no field \"" + curve.field + "\"");
    return ReadKeys(*keys, curve.keys, r);
}

// A clip does not know which object will play it, so this asks the whole registry. A match means
// that some class has the operation, not that the animated object has a receiver for it.
bool SomeClassHasOp(const std::string& name, int arity) {
    for (const TypeInfo* type : TypeRegistry::All())
        for (const OpInfo& op : type->ops)
            if (op.name == name && op.arity == arity) return true;
    return false;
}

bool ReadEvent(const Json& json, const std::string& where, float length, ClipEvent& event, std::string& err) {
    JsonObjectReader r(json, where, err);
    if (!r.Check({"time", "call", "arg"}) || !r.Number("time", event.time, true) ||
        !r.Text("call", event.call, true))
        return false;
    // Both ends count. In a clip of length 2 an event at 0 fires on entry and one at 2 fires when
    // playing reaches the end; 2.1 is refused.
    if (event.time < 0 || event.time > length)
        return r.Fail("\"time\" must lie between 0 and the clip's length");
    if (const Json* arg = r.Find("arg")) event.arg = *arg;
    // An `arg` written as null is the same as none: both look for an operation without arguments.
    int arity = event.arg.is_null() ? 0 : 1;
    if (!SomeClassHasOp(event.call, arity))
        return r.Fail("no registered class has an operation \"" + event.call + "\" taking " +
                      (arity ? "one argument" : "no argument"));
    return true;
}

// "anim/Door_Open.clip.json" -> "Door_Open"
std::string ClipNameOf(const std::string& path) {
    std::string file = std::filesystem::path(path).filename().string();
    // Cuts at the first dot, not the last, so "Door.wide.clip.json" is named "Door".
    return file.substr(0, file.find('.'));
}

bool ReadClip(const Json& json, AnimationClip& clip, const std::string& where, std::string& err) {
    JsonObjectReader r(json, where, err);
    const Json* curves = nullptr;
    const Json* events = nullptr;
    if (!r.Check({"format", "length", "loop", "curves", "events"}) || !r.Number("length", clip.length, true) ||
        !r.Flag("loop", clip.loop) || !r.Array("curves", curves) || !r.Array("events", events))
        return false;
    // Written as a negated test so that NaN fails too. The Animator divides by the length when it
    // works out which passes of a clip hold events.
    if (!(clip.length > 0)) return r.Fail("\"length\" must be above 0");
    for (size_t i = 0; i < curves->size(); ++i) {
        ClipCurve curve;
        if (!ReadCurve((*curves)[i], where + ": curve " + std::to_string(i), curve, err)) return false;
        clip.curves.push_back(std::move(curve));
    }
    for (size_t i = 0; i < events->size(); ++i) {
        ClipEvent event;
        if (!ReadEvent((*events)[i], where + ": event " + std::to_string(i), clip.length, event, err)) return false;
        clip.events.push_back(std::move(event));
    }
    // Events may be written in any order in the file, but FireEvents walks the list as it stands,
    // so it must be sorted by time here.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return true;
}

} // namespace

float ClipCurve::Evaluate(float time) const {
    // ReadKeys refuses an empty list, so this serves curves filled in by code.
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. The two returns above make sure that this key and the
    // one before it exist. With keys [0,10] and [2,20] and time 0.5, u is 0.25 and the result
    // 12.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    if (b.time <= a.time) return b.value;
    float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}

std::string ClipCurve::Describe() const {
    std::string text = path.empty() ? "" : path + "/";
    text += component + "." + field;
    // Elements are written as x, y, z, w even when the clip used colour letters: "color.a" is
    // described as "color.w".
    if (element >= 0) text += std::string(".") + "xyzw"[element];
    return text;
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(const Json& json, const std::string& name,
                                                          const std::string& where, std::string& err) {
    // "format" marks a clip file, so it is refused here. Inline clips are not cached; each
    // successful call makes a new one.
    if (json.is_object() && json.contains("format"))
        return err = where + ": an inline clip takes no \"format\"", nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (!ReadClip(json, *clip, where, err)) return nullptr;
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::string& contentDir, const std::string& path,
                                                         std::string& err) {
    std::string full;
    if (!ContentPath::Resolve(contentDir, path, full, err)) return nullptr;
    // Looked up by the resolved path before the file is opened, so a file changed on disk is not
    // read again until ClearCache. A load that fails stores nothing, and the next call tries
    // again.
    if (auto it = Cache().find(full); it != Cache().end()) return it->second;
    Json json;
    if (!JsonObjectReader::ReadFile(full, path, json, err) || !JsonObjectReader::HasFormat(json, "locura-clip/1", path, err))
        return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = ClipNameOf(path);
    if (!ReadClip(json, *clip, path, err)) return nullptr;
    Cache()[full] = clip;
    return clip;
}

// Clips still held by a controller or a playing state live on through their shared_ptr; the next
// Load makes a separate object.
void AnimationClip::ClearCache() { Cache().clear(); }

} // namespace locura
