// A cinematic's timeline: tracks that switch objects on and off, drive animation state
// machines, play sound clips and call operations by name, each at given times. The file
// format (locura-timeline/1) is described in engine/media/README.md. Targets are named by
// scene-file id or object name and found when a TimelinePlayer plays the timeline.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Codec.h"

#include <memory>
#include <string>
#include <vector>

namespace locura {

enum class TrackKind { Activation, Animation, Audio, Call };
/// What an activation track leaves behind when playback ends or is stopped.
enum class AfterPlayback { Leave, Revert, Active, Inactive };
enum class AnimationKeyKind { Trigger, Bool, Float, Integer };

struct TimelineKey {
    double time = 0;
    // Animation keys: which parameter, how it is set and to what.
    AnimationKeyKind parameterKind = AnimationKeyKind::Trigger;
    std::string parameter;
    float value = 0;
    // Audio keys.
    AudioClipPtr clip;
    float volume = 1;
    // Call keys: the operation and its argument (null for none).
    std::string call;
    Json arg;
};

struct TimelineTrack {
    TrackKind kind = TrackKind::Activation;
    std::string target;
    /// Call tracks: the registered component type the calls go to ("" for the object itself).
    std::string component;
    // Activation tracks: active over [start, end).
    double start = 0;
    double end = 0;
    AfterPlayback after = AfterPlayback::Leave;
    /// Keyed tracks, in time order (equal times keep file order).
    std::vector<TimelineKey> keys;
};

struct Timeline {
    std::string name;
    double duration = 0;
    std::vector<TimelineTrack> tracks;

    /// Reads a timeline object; clips load below `contentDir`. nullptr with "<where>: why".
    static std::shared_ptr<const Timeline> Parse(const Json& json, const std::string& contentDir,
                                                 const std::string& where, std::string& err);
    /// Reads `contentDir/path` once; later calls return the same timeline.
    static std::shared_ptr<const Timeline> Load(const std::string& contentDir, const std::string& path,
                                                std::string& err);
    static void ClearCache();
};

} // namespace locura
