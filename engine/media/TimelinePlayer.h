// Plays a cinematic's timeline on the game clock. Scene data: timeline, playOnAwake, stopped.
// Track targets are found in the player's own scene when playback starts (scene-file id first,
// then object name); a target that is missing or lacks what its track drives is said once as
// a WARN and that track is left out. `stopped` fires once per playback, when it reaches the
// end or is stopped.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/media/Timeline.h"

#include <memory>
#include <vector>

namespace locura {

class Animator;
class AudioSource;

class TimelinePlayer final : public Component {
public:
    AssetRef timeline;
    bool playOnAwake = false;
    EventList stopped;

    /// Plays a timeline made in code instead of the asset (tests, benchmarks).
    void SetTimeline(std::shared_ptr<const Timeline> made) { asset = std::move(made); }

    /// Starts from the beginning (again, if it was playing: the current pass is stopped first).
    /// Keys at time 0 take effect at once.
    void Play();
    /// Ends playback where it is; activation tracks leave what their "after" says and sound
    /// the timeline started stops.
    void Stop();
    bool IsPlaying() const { return playing; }
    /// Seconds into the timeline.
    double Time() const { return time; }
    double Duration() const { return asset ? asset->duration : 0.0; }

    /// Moves playback on by `seconds` (OnFrame does it with the frame time).
    void Advance(double seconds);

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    struct Bound {
        const TimelineTrack* track = nullptr;
        Ref<SceneObject> object;
        Ref<Animator> animator;
        Ref<AudioSource> source;
        std::vector<EventList> calls;  // one per key
        size_t next = 0;
        bool activeBefore = false;
    };

    bool LoadAsset();
    void Bind();
    bool BindTrack(const TimelineTrack& track, Bound& bound);
    SceneObject* FindTarget(const std::string& name) const;
    void Evaluate();
    void FireKey(Bound& bound, size_t index);
    void End();

    std::shared_ptr<const Timeline> asset;
    std::vector<Bound> bound;
    double time = 0;
    bool playing = false;
    bool warnedAsset = false;
};

} // namespace locura
