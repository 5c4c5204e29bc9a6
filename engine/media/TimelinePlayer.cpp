/*
 * Plays a timeline on the objects of the player's scene. Play gets the asset, binds tracks to
 * their targets and applies what is due at time 0; OnFrame then moves the clock through Advance,
 * and End applies the closing rules and fires `stopped`. Evaluate sets activation tracks from the
 * clock alone, while keyed tracks move a cursor past each key as it fires. Bound entries point
 * into the asset's tracks, so the asset must stay in place while `bound` is filled.
 */
#include "engine/media/TimelinePlayer.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace locura {

// With no path set, a timeline given through SetTimeline is used. With a path set, the held asset
// is kept only if its name equals that path, so changing the path takes effect at the next Play.
bool TimelinePlayer::LoadAsset() {
    if (timeline.Empty()) {
        if (!asset && !warnedAsset) Log::Warn("TimelinePlayer on " + Object().Name() + ": no timeline to play");
        // One flag covers this warning and the load error below, so a player that is started again
        // and again logs only its first failure.
        warnedAsset = warnedAsset || !asset;
        return asset != nullptr;
    }
    if (asset && asset->name == timeline.path) return true;
    std::string error;
    auto loaded = Timeline::Load(SceneManager::ContentDir(), timeline.path, error);
    if (!loaded) {
        if (!warnedAsset) Log::Error("TimelinePlayer on " + Object().Name() + ": " + error);
        warnedAsset = true;
        return false;
    }
    asset = std::move(loaded);
    return true;
}

// Two passes let an id match anywhere win over a name match earlier in the list: if the first
// object is named "door" and the third has the file id "door", the third is returned. Among equal
// names the first wins.
SceneObject* TimelinePlayer::FindTarget(const std::string& name) const {
    Scene* scene = Object().GetScene();
    if (!scene) return nullptr;
    const std::vector<SceneObject*> objects = scene->Objects();
    for (SceneObject* o : objects)
        if (o->FileId() == name) return o;
    for (SceneObject* o : objects)
        if (o->Name() == name) return o;
    return nullptr;
}

bool TimelinePlayer::BindTrack(const TimelineTrack& track, Bound& b) {
    const std::string where = "TimelinePlayer on " + Object().Name() + ": track on \"" + track.target + "\": ";
    SceneObject* target = FindTarget(track.target);
    if (!target) return Log::Warn(where + "no such object in the scene; the track is left out"), false;
    b.track = &track;
    b.object = target;
    // Bind handles all tracks before Evaluate changes anything, so two tracks on one object both
    // record its state from before playback.
    b.activeBefore = target->ActiveSelf();
    switch (track.kind) {
    case TrackKind::Activation:
        return true;
    case TrackKind::Animation:
        b.animator = target->GetComponent<Animator>();
        if (!b.animator) return Log::Warn(where + "the object has no Animator; the track is left out"), false;
        return true;
    case TrackKind::Audio:
        b.source = target->GetComponent<AudioSource>();
        if (!b.source) return Log::Warn(where + "the object has no AudioSource; the track is left out"), false;
        return true;
    case TrackKind::Call:
        break;
    }
    Component* component = nullptr;
    if (!track.component.empty() && !(component = FindComponentByTypeName(*target, track.component)))
        return Log::Warn(where + "the object has no " + track.component + "; the track is left out"), false;
    // Calls are resolved now, so a wrong operation name shows at the start of playback. One bad
    // key drops the whole track, which keeps calls[i] in step with keys[i] for FireKey.
    for (const TimelineKey& key : track.keys) {
        EventList list;
        std::string err;
        const Json* arg = key.arg.is_null() ? nullptr : &key.arg;
        const bool added = component ? list.Add(*component, key.call, arg, err) : list.Add(*target, key.call, arg, err);
        if (!added) return Log::Warn(where + "\"" + key.call + "\": " + err + "; the track is left out"), false;
        b.calls.push_back(std::move(list));
    }
    return true;
}

// Tracks that fail to bind are not added, so positions in `bound` need not match those in the
// asset.
void TimelinePlayer::Bind() {
    bound.clear();
    for (const TimelineTrack& track : asset->tracks) {
        Bound b;
        if (BindTrack(track, b)) bound.push_back(std::move(b));
    }
}

void TimelinePlayer::Play() {
    // Stopping first applies the old pass's "after" rules before Bind records activeBefore;
    // otherwise Revert could restore a state the timeline itself had set.
    if (playing) Stop();
    if (!LoadAsset()) return;
    Bind();
    time = 0;
    // Must be set before Evaluate, which returns at once when not playing.
    playing = true;
    Evaluate();
    // A call at time 0 may already have stopped playback. A timeline of duration 0 ends here
    // without waiting for a frame.
    if (playing && time >= asset->duration) End();
}

void TimelinePlayer::FireKey(Bound& b, size_t index) {
    const TimelineKey& key = b.track->keys[index];
    switch (b.track->kind) {
    case TrackKind::Animation:
        if (Animator* animator = b.animator.Get()) {
            switch (key.parameterKind) {
            case AnimationKeyKind::Trigger: animator->SetTrigger(key.parameter); break;
            case AnimationKeyKind::Bool: animator->SetBool(key.parameter, key.value != 0); break;
            case AnimationKeyKind::Float: animator->SetFloat(key.parameter, key.value); break;
            case AnimationKeyKind::Integer: animator->SetInteger(key.parameter, static_cast<int>(key.value)); break;
            }
        }
        break;
    case TrackKind::Audio:
        if (AudioSource* source = b.source.Get()) source->PlayOneShot(key.clip, key.volume);
        break;
    case TrackKind::Call:
        b.calls[index].Invoke();
        break;
    case TrackKind::Activation:
        break;
    }
}

// A long step catches up: going from 1.0 to 1.5 fires keys at 1.1 and 1.4 in that order. This
// holds within a track; tracks are handled one after another, so across tracks the order is that
// of the file. The cursor moves on before its key runs.
void TimelinePlayer::Evaluate() {
    for (Bound& b : bound) {
        if (!playing) return;  // a call stopped the timeline
        SceneObject* object = b.object.Get();
        if (!object) continue;
        const TimelineTrack& track = *b.track;
        if (track.kind == TrackKind::Activation) {
            // For start 1 and end 2, time 1 is on and time 2 is off. This is worked out afresh
            // each time, so a change made to the object by other code is overridden at the next
            // Evaluate.
            const bool on = time >= track.start && time < track.end;
            if (object->ActiveSelf() != on) object->SetActive(on);
            continue;
        }
        while (playing && b.next < track.keys.size() && track.keys[b.next].time <= time) FireKey(b, b.next++);
    }
}

void TimelinePlayer::Advance(double seconds) {
    if (!playing || seconds <= 0) return;
    time += seconds;
    // With duration 5, a step from 4.9 by 0.2 lands on 5, so a key at exactly 5 fires and one at
    // 5.1 does not. An activation track ending at 5 is switched off here, before its "after" rule
    // is applied.
    if (time >= asset->duration) time = asset->duration;
    Evaluate();
    if (playing && time >= asset->duration) End();
}

void TimelinePlayer::End() {
    if (!playing) return;
    // Cleared first, so a Stop made from a `stopped` listener returns early and the event is not
    // fired twice.
    playing = false;
    for (Bound& b : bound) {
        SceneObject* object = b.object.Get();
        if (!object) continue;
        if (b.track->kind == TrackKind::Audio) {
            // A cursor above 0 means this track has fired a key. Otherwise the source is left
            // alone, as anything it plays did not come from this track.
            if (AudioSource* source = b.source.Get(); source && b.next > 0) source->Stop();
            continue;
        }
        if (b.track->kind != TrackKind::Activation) continue;
        switch (b.track->after) {
        case AfterPlayback::Leave: break;
        case AfterPlayback::Revert: object->SetActive(b.activeBefore); break;
        case AfterPlayback::Active: object->SetActive(true); break;
        case AfterPlayback::Inactive: object->SetActive(false); break;
        }
    }
    // Emptied before the event, so a listener that calls Play keeps its new bindings. The time is
    // left as it is, and Time() reports the end position until the next Play.
    bound.clear();
    stopped.Invoke();
}

void TimelinePlayer::Stop() { End(); }

void TimelinePlayer::OnStart() {
    if (playOnAwake) Play();
}

void TimelinePlayer::OnFrame() { Advance(Time::DeltaTime()); }

// Skips End on purpose of teardown: no "after" rule is applied and `stopped` does not fire.
void TimelinePlayer::OnDestroy() {
    playing = false;
    bound.clear();
}

} // namespace locura

// Scene data refers to these quoted names, so a C++ member can be renamed but its string has to
// stay.
LOCURA_REGISTER_NAMED(locura::TimelinePlayer, "TimelinePlayer") {
    using locura::TimelinePlayer;
    c.Field("timeline", &TimelinePlayer::timeline);
    c.Field("playOnAwake", &TimelinePlayer::playOnAwake);
    c.Field("stopped", &TimelinePlayer::stopped);
    c.Property("isPlaying", &TimelinePlayer::IsPlaying, nullptr);
    c.Property("time", &TimelinePlayer::Time, nullptr);
    c.Property("duration", &TimelinePlayer::Duration, nullptr);
    c.Op("Play", &TimelinePlayer::Play);
    c.Op("Stop", &TimelinePlayer::Stop);
}
