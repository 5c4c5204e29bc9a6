// The scene's table of named sounds. Other components ask it, through the class-wide
// Instance, to play or stop a sound by name; each play varies volume and pitch a little at
// random. Every entry gets an audio source of its own on the manager's object when the manager
// is created. The first live manager wins; a later one removes its own object at the end of
// the frame and is never used. Each scene brings its own.
// Scene data: mixerGroup, sounds (a list of { name, clip, volume, volumeVariance, pitch,
// pitchVariance, loop }).
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace locura {
class AudioMixerGroup;
class AudioSource;
}

/// One entry of the table. `source` is made by the manager, never given in scene data.
struct Sound {
    std::string name;
    locura::AudioClipPtr clip;
    float volume = 0.75f;         // 0..1
    float volumeVariance = 0.1f;  // 0..1, relative spread per play
    float pitch = 1;              // 0.1..3
    float pitchVariance = 0.1f;   // 0..1, relative spread per play
    bool loop = false;
    locura::Ref<locura::AudioSource> source;
};

/// A JSON object of Sound's scene fields; unknown keys and values outside their ranges are errors.
template <>
struct locura::Codec<Sound> {
    static bool Read(const Json& j, Sound& v, ReadContext& ctx, std::string& err);
    static Json Write(const Sound& v);
};

class AudioSceneManager final : public locura::Component {
public:
    static constexpr const char* kNotFoundPrefix = "Sound: ";
    static constexpr const char* kNotFoundSuffix = " not found!";

    /// The manager of the current scene, or nullptr.
    static AudioSceneManager* Instance() { return instance.Get(); }

    locura::AudioMixerGroup* mixerGroup = nullptr;
    std::vector<Sound> sounds;

    /// Plays the first entry named `sound` from the start, at a freshly varied volume and pitch.
    void Play(std::string sound);
    void StopPlaying(std::string sound);
    /// The first entry named `sound`, or nullptr.
    Sound* Find(const std::string& sound);

    void OnCreate() override;

private:
    Sound* FindOrWarn(const std::string& sound);
    static float Varied(float base, float variance);

    bool discarded = false;
    static inline locura::Ref<AudioSceneManager> instance;
};
