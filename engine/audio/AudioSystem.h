// The audio layer of a World: owns every voice and keeps its clock on real time (sound goes on
// while the time scale is 0), places voices relative to the listener, drives the backend at
// frame step 8 and records sound events. Made on first use; see Audio for its settings.
#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/audio/SoundEvents.h"
#include "engine/core/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace locura {

class AudioListener;
class AudioSource;

class AudioSystem final : public System {
public:
    /// Opens the backend Audio's settings ask for (a device that does not open: one warning,
    /// then the virtual backend) and the output file, if one is set.
    AudioSystem();
    ~AudioSystem() override;

    /// The World's audio system, made on first use.
    static AudioSystem& Of(World& world) { return world.GetOrAddSystem<AudioSystem>(); }

    AudioBackend& Backend() { return *backend; }
    /// Replaces the backend. Playing voices carry on from where they are on the new one.
    void UseBackend(std::unique_ptr<AudioBackend> next);
    /// Mixes into a WAV file from the next step on, on the virtual backend ("" stops).
    bool WriteTo(const std::string& path, std::string& error);

    /// What was played, while Audio::RecordEvents is on.
    SoundEventRecorder& Events() { return events; }
    const std::vector<AudioVoice>& Voices() const { return voices; }
    /// The first active listener's place; the origin facing +Z when there is none.
    ListenerPose Listener() const;

    // Used by AudioSource. Calls made during a frame sound from this frame's audio step on.
    /// Starts a voice. The source's main voice (not one-shot) restarts: the old one stops.
    void Play(AudioSource& source, AudioClipPtr clip, float volumeScale, bool oneShot);
    /// Stops every voice of the source, one-shots included.
    void StopAll(AudioSource& source);
    void Pause(AudioSource& source);
    void Resume(AudioSource& source);
    /// Some voice of the source sounds (paused ones do not count).
    bool IsPlaying(const AudioSource& source) const;
    const AudioVoice* MainVoice(const AudioSource& source) const;
    /// Moves the main voice to `seconds` into its clip.
    void Seek(AudioSource& source, double seconds);

    /// Holds all sound at once (the window lost focus, the app went to the background): the
    /// device stops mixing and voice clocks stand still; sources keep their own paused state and
    /// still read as playing. Resuming goes on from the same places. Calls that change nothing
    /// are ignored.
    void SetDevicePaused(bool paused);
    bool DevicePaused() const { return devicePaused; }

    /// Told of every voice as it starts, gain and pan already worked out, in the order added
    /// (captions follow the sounds this way). An observer must not start or stop sounds.
    using StartObserver = std::function<void(const AudioVoice&)>;
    int AddStartObserver(StartObserver observer);
    void RemoveStartObserver(int token);

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

    /// Frame step 8: refresh gains and pans, render `realDt` seconds, advance, end or loop
    /// voices. Nothing moves while the device is paused.
    void OnAudio(float realDt) override;

private:
    void Refresh(AudioVoice& voice, const ListenerPose& listener) const;
    void Record(SoundEventKind kind, const AudioVoice& voice, double realTime);
    /// Removes voices of `source` that match `which` (all, or only the main one), recording Stopped.
    template <class Pred> void StopWhere(AudioSource& source, Pred which);

    std::unique_ptr<AudioBackend> backend;
    std::vector<AudioVoice> voices;
    std::vector<AudioListener*> listeners;
    SoundEventRecorder events;
    std::vector<std::pair<int, StartObserver>> startObservers;
    int nextObserverToken = 1;
    uint64_t nextVoiceId = 1;
    bool warnedListeners = false;
    bool devicePaused = false;
};

} // namespace locura
