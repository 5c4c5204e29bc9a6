// A sound emitter on a scene object. Scene-data fields: clip, output (mixer group name),
// playOnAwake, loop, mute, volume, pitch, panStereo, spatialBlend, rolloffMode, minDistance,
// maxDistance.
// Disabling it or deactivating its object stops everything on it (one-shots too); activating
// it again plays the clip from the start when playOnAwake is set. Sound runs on real time.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/core/Codec.h"
#include "engine/core/Component.h"

namespace locura {

class AudioSource final : public Component {
public:
    /// What Play() plays; a voice already playing keeps the clip it started with.
    AudioClipPtr clip;
    /// Mixer group; null sends straight to Master.
    AudioMixerGroup* output = nullptr;
    bool playOnAwake = true;
    /// Read every step: switching it off lets the current pass finish.
    bool loop = false;
    /// Silent but still playing (time runs on).
    bool mute = false;
    float volume = 1;   // 0..1
    float pitch = 1;    // 0..3; 2 plays twice as fast and an octave up
    float panStereo = 0;     // -1 left .. +1 right, for the 2D part
    float spatialBlend = 0;  // 0 plain 2D, 1 positional from the object's position
    float minDistance = 1;   // full volume up to here
    float maxDistance = 500; // Logarithmic: the fade stops here; Linear: silent from here
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    DistanceModel Distance() const { return {rolloffMode, minDistance, maxDistance}; }

    /// Plays `clip` from the start; a clip already playing on this source restarts.
    void Play();
    /// Plays `shot` once over whatever else plays on this source, at volume x volumeScale.
    /// Pitch, pan and group follow the source while it plays; Play() does not cut it, Stop() does.
    void PlayOneShot(AudioClipPtr shot) { PlayOneShot(std::move(shot), 1.0f); }
    void PlayOneShot(AudioClipPtr shot, float volumeScale);
    /// Stops everything playing on this source, one-shots included.
    void Stop();
    /// Holds every voice of this source where it is; UnPause goes on from there.
    void Pause();
    void UnPause();

    /// Something sounds on this source (the clip or a one-shot); paused voices do not count.
    bool IsPlaying() const;
    /// Seconds into the clip of the main voice (0 when none plays).
    float PlaybackTime() const;
    /// Moves the main voice; nothing when none plays.
    void SetPlaybackTime(float seconds);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroy() override;

private:
    bool CanPlay();
    bool warnedInactive = false;
};

} // namespace locura

LOCURA_ENUM(locura::AudioRolloffMode, {{"Logarithmic", 0}, {"Linear", 1}});
