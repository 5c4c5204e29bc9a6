/*
 * Turns timeline JSON into a shared, read-only Timeline and keeps loaded ones by path. Load reads
 * the file and checks its format, then Parse goes down through ReadTrack and ReadKeys to one key
 * reader per kind of keyed track. A reader that meets a problem returns false, and that false is
 * passed up until Parse returns nullptr, so a half-read timeline never reaches the caller. Keys
 * come out sorted by time, which playback needs because it moves a single cursor forward through
 * them.
 */
#include "engine/media/Timeline.h"

#include "engine/anim/JsonObjectReader.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace locura {
namespace {

std::map<std::string, std::shared_ptr<const Timeline>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Timeline>> cache;
    return cache;
}

// Times pass through float, so 0.1 in the file becomes about 0.1000000015 in `out`. The duration
// takes the same path, so a key written with the same number as the duration still compares equal
// to it.
bool ReadTime(JsonObjectReader& r, const char* key, double& out, bool required) {
    float value = static_cast<float>(out);
    if (!r.Number(key, value, required)) return false;
    if (value < 0) return r.Fail(std::string("\"") + key + "\" is negative");
    out = value;
    return true;
}

// The starting text "leave" stands when the track has no "after".
bool ReadAfter(JsonObjectReader& r, AfterPlayback& after) {
    std::string text = "leave";
    if (!r.Text("after", text)) return false;
    static const std::map<std::string, AfterPlayback> names = {{"leave", AfterPlayback::Leave},
                                                              {"revert", AfterPlayback::Revert},
                                                              {"active", AfterPlayback::Active},
                                                              {"inactive", AfterPlayback::Inactive}};
    auto it = names.find(text);
    if (it == names.end()) return r.Fail("\"after\" is \"" + text + "\" (leave, revert, active or inactive)");
    after = it->second;
    return true;
}

// The member that is present picks the kind, and its text names the parameter: {"time": 1,
// "float": "speed", "value": 0.5} gives kind Float, parameter "speed" and value 0.5.
bool ReadAnimationKey(JsonObjectReader& r, TimelineKey& key) {
    if (!r.Check({"time", "trigger", "bool", "float", "int", "value"}) || !ReadTime(r, "time", key.time, true))
        return false;
    struct Kind {
        const char* member;
        AnimationKeyKind kind;
    };
    // Matches are counted instead of stopping at the first, so a key with both "trigger" and
    // "bool" is refused and not settled by the order of this list.
    int found = 0;
    for (const Kind k : {Kind{"trigger", AnimationKeyKind::Trigger}, Kind{"bool", AnimationKeyKind::Bool},
                         Kind{"float", AnimationKeyKind::Float}, Kind{"int", AnimationKeyKind::Integer}}) {
        if (!r.Find(k.member)) continue;
        if (!r.Text(k.member, key.parameter, true)) return false;
        key.parameterKind = k.kind;
        ++found;
    }
    if (found != 1) return r.Fail("needs exactly one of \"trigger\", \"bool\", \"float\", \"int\"");
    if (key.parameterKind == AnimationKeyKind::Bool) {
        bool on = false;
        if (!r.Flag("value", on, true)) return false;
        // Flags share the float field with numbers; FireKey turns them back with a test against 0.
        key.value = on ? 1.0f : 0.0f;
    } else if (key.parameterKind != AnimationKeyKind::Trigger) {
        // Integers are held as float too and lose their fraction when the key fires: 2.7 sets 2.
        if (!r.Number("value", key.value, true)) return false;
    } else if (r.Find("value")) {
        return r.Fail("a trigger takes no \"value\"");
    }
    return true;
}

// The clip is loaded while parsing, so a missing or unreadable one fails the whole timeline up
// front and not in the middle of a scene.
bool ReadAudioKey(JsonObjectReader& r, const std::string& contentDir, TimelineKey& key) {
    if (!r.Check({"time", "clip", "volume"}) || !ReadTime(r, "time", key.time, true)) return false;
    std::string path;
    if (!r.Text("clip", path, true) || !r.Number("volume", key.volume)) return false;
    std::string why;
    key.clip = AudioClip::LoadFrom(contentDir, path, why);
    if (!key.clip) return r.Fail("\"clip\": " + why);
    return true;
}

// The operation's name is only stored here. Whether it exists depends on the target, which is not
// known until BindTrack looks it up.
bool ReadCallKey(JsonObjectReader& r, TimelineKey& key) {
    if (!r.Check({"time", "call", "arg"}) || !ReadTime(r, "time", key.time, true)) return false;
    if (!r.Text("call", key.call, true)) return false;
    // An "arg" of null is the same as none, since BindTrack passes no argument for a null Json.
    if (const Json* arg = r.Find("arg")) key.arg = *arg;
    return true;
}

bool ReadKeys(JsonObjectReader& r, const std::string& contentDir, TimelineTrack& track, std::string& err) {
    const Json* keys = nullptr;
    if (!r.Array("keys", keys, true)) return false;
    for (size_t i = 0; i < keys->size(); ++i) {
        // Each key has its own reader with a longer location, so an error names the place, such as
        // "intro.json: track 0: key 2".
        JsonObjectReader k((*keys)[i], r.Where() + ": key " + std::to_string(i), err);
        TimelineKey key;
        bool ok = track.kind == TrackKind::Animation ? ReadAnimationKey(k, key)
                  : track.kind == TrackKind::Audio   ? ReadAudioKey(k, contentDir, key)
                                                     : ReadCallKey(k, key);
        if (!ok) return false;
        track.keys.push_back(std::move(key));
    }
    // Evaluate stops at the first key that is not yet due, so a late key placed early would hold
    // back those behind it. The sort is stable so that calls written for the same moment run in
    // the order written.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
    return true;
}

bool ReadTrack(const Json& json, const std::string& contentDir, const std::string& where, TimelineTrack& track,
               std::string& err) {
    JsonObjectReader r(json, where, err);
    std::string type;
    // The type is read before the member check because it decides which members are allowed.
    if (!r.Text("type", type, true)) return false;
    if (type == "activation") {
        track.kind = TrackKind::Activation;
        if (!r.Check({"type", "target", "start", "end", "after"})) return false;
        if (!ReadTime(r, "start", track.start, true) || !ReadTime(r, "end", track.end, true) || !ReadAfter(r, track.after))
            return false;
        // Equal times pass: with start 2 and end 2 the half-open range is empty, so the target is
        // kept off for the whole playback.
        if (track.end < track.start) return r.Fail("\"end\" comes before \"start\"");
    } else if (type == "animation" || type == "audio" || type == "call") {
        track.kind = type == "animation" ? TrackKind::Animation : type == "audio" ? TrackKind::Audio : TrackKind::Call;
        if (track.kind == TrackKind::Call ? !r.Check({"type", "target", "component", "keys"})
                                          : !r.Check({"type", "target", "keys"}))
            return false;
        // Check has already refused "component" on animation and audio tracks, so for those this
        // leaves the name empty.
        if (!r.Text("component", track.component)) return false;
        if (!ReadKeys(r, contentDir, track, err)) return false;
    } else {
        return r.Fail("\"type\" is \"" + type + "\" (activation, animation, audio or call)");
    }
    if (!r.Text("target", track.target, true)) return false;
    // An empty name would match the first object whose file id or name happens to be empty.
    if (track.target.empty()) return r.Fail("\"target\" is empty");
    return true;
}

} // namespace

std::shared_ptr<const Timeline> Timeline::Parse(const Json& json, const std::string& contentDir,
                                                const std::string& where, std::string& err) {
    JsonObjectReader r(json, where, err);
    if (!r.Check({"format", "duration", "tracks"})) return nullptr;
    auto timeline = std::make_shared<Timeline>();
    // Load passes the asset path as `where`, and LoadAsset compares this name with its own path to
    // see whether it already holds the right timeline.
    timeline->name = where;
    const Json* tracks = nullptr;
    if (!ReadTime(r, "duration", timeline->duration, true) || !r.Array("tracks", tracks, true)) return nullptr;
    for (size_t i = 0; i < tracks->size(); ++i) {
        TimelineTrack track;
        if (!ReadTrack((*tracks)[i], contentDir, where + ": track " + std::to_string(i), track, err)) return nullptr;
        timeline->tracks.push_back(std::move(track));
    }
    return timeline;
}

std::shared_ptr<const Timeline> Timeline::Load(const std::string& contentDir, const std::string& path,
                                               std::string& err) {
    // The joined text is the cache key and is not normalised, so "a.json" and "./a.json" are two
    // entries.
    const std::string full = (std::filesystem::path(contentDir) / path).string();
    if (auto it = Cache().find(full); it != Cache().end()) return it->second;
    Json json;
    if (!JsonObjectReader::ReadFile(full, path, json, err) ||
        !JsonObjectReader::HasFormat(json, "locura-timeline/1", path, err))
        return nullptr;
    auto timeline = Parse(json, contentDir, path, err);
    // A failure is not remembered, so the next Load reads the file again.
    if (timeline) Cache()[full] = timeline;
    return timeline;
}

// Players holding a timeline keep it alive through their shared_ptr; only later loads read the
// file anew.
void Timeline::ClearCache() { Cache().clear(); }

} // namespace locura
