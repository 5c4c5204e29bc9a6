/*
 * Owns the voices of a World and moves them through time. Play, Pause, Seek and the stop calls
 * change the voice list and tell the backend at once; OnAudio then refreshes each voice from its
 * source, renders, advances the positions and removes what has ended. Positions are kept here in
 * the clip's sample frames, not in the backend, which is why a backend can be swapped while sounds
 * play. Voices and listeners are held by plain pointer, so sources and listeners must withdraw
 * before they go.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace locura {
namespace {

// A voice this close to its clip's end (in sample frames) has ended: float steps of 1/60 s
// would otherwise leave a sliver of a frame and one extra step of "playing".
constexpr double kEndSlack = 1e-3;

std::unique_ptr<AudioBackend> OpenConfiguredBackend() {
    // An output file also picks the virtual backend, even when a device is asked for, because that
    // is the one WriteTo can write with.
    if (Audio::Output() != AudioOutput::Device || !Audio::OutputFile().empty())
        return std::make_unique<VirtualAudioBackend>();
    std::string error;
    if (auto device = OpenALBackend::Open(Audio::DeviceName(), error)) return device;
    Log::Warn("Audio: " + error + "; sound plays on the virtual backend (no device)");
    return std::make_unique<VirtualAudioBackend>();
}

} // namespace

AudioSystem::AudioSystem() : backend(OpenConfiguredBackend()) {
    if (Audio::OutputFile().empty()) return;
    std::string error;
    // A file that cannot be written is logged and the system still comes up.
    if (!WriteTo(Audio::OutputFile(), error)) Log::Error("Audio: " + error);
}

AudioSystem::~AudioSystem() {
    // Sources stop their voices when their objects go; anything left is told to the device here.
    for (const AudioVoice& v : voices) backend->VoiceStopped(v);
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> next) {
    if (!next) return;
    // The old backend must hear of each stop before it is destroyed by the assignment below.
    for (const AudioVoice& v : voices) backend->VoiceStopped(v);
    backend = std::move(next);
    // The pause state lives in this class, so a new backend has to be told before it gets any
    // voices.
    if (devicePaused) backend->SetDevicePaused(true);
    for (const AudioVoice& v : voices)
        if (!v.paused) backend->VoiceStarted(v);
}

bool AudioSystem::WriteTo(const std::string& path, std::string& error) {
    auto* virtualBackend = dynamic_cast<VirtualAudioBackend*>(backend.get());
    if (!virtualBackend) {
        // Nothing is being written on another backend, so stopping needs no switch.
        if (path.empty()) return true;
        auto made = std::make_unique<VirtualAudioBackend>();
        virtualBackend = made.get();
        UseBackend(std::move(made));
    }
    // The file is already being written: return before SetOutputFile is called for it again.
    if (!path.empty() && virtualBackend->Writing() && virtualBackend->OutputFile() == path) return true;
    return virtualBackend->SetOutputFile(path, error);
}

ListenerPose AudioSystem::Listener() const {
    if (listeners.empty()) return {};
    const Transform& t = listeners.front()->GetTransform();
    return {t.Position(), t.Right(), t.Forward()};
}

void AudioSystem::Refresh(AudioVoice& voice, const ListenerPose& listener) const {
    const AudioSource& s = *voice.source;
    const AudioMixerGroup& group = s.output ? *s.output : AudioMixerGroup::Master();
    GainPan place = PlaceSource(s.GetTransform().Position(), s.spatialBlend, s.panStereo, s.Distance(), listener);
    float volume = std::clamp(s.volume, 0.0f, 1.0f);
    // Volume 0.8, scale 0.5, group 0.5 and distance gain 0.5 give 0.1. Muting only zeroes the
    // gain, so the voice's clock runs on.
    voice.gain = s.mute ? 0.0f : volume * voice.volumeScale * group.EffectiveVolume() * place.gain;
    voice.pan = place.pan;
    voice.pitch = std::clamp(s.pitch, 0.0f, 3.0f);
    // One-shots never loop, whatever the source says; otherwise they would not end by themselves.
    voice.loop = !voice.oneShot && s.loop;
}

void AudioSystem::Record(SoundEventKind kind, const AudioVoice& voice, double realTime) {
    if (!Audio::LogEvents() && !Audio::RecordEvents()) return;
    const AudioSource& s = *voice.source;
    SoundEvent e;
    e.kind = kind;
    e.clip = voice.clip ? voice.clip->Name() : "";
    e.source = s.Object().Name();
    e.group = s.output ? s.output->Name() : AudioMixerGroup::Master().Name();
    // The volume as asked for: group, mute and distance are left out, unlike in voice.gain.
    e.volume = std::clamp(s.volume, 0.0f, 1.0f) * voice.volumeScale;
    e.pitch = voice.pitch;
    e.loop = voice.loop;
    e.oneShot = voice.oneShot;
    e.realTime = realTime;
    e.voice = voice.id;
    if (Audio::LogEvents()) Log::Info(Describe(e));
    if (Audio::RecordEvents()) events.Add(std::move(e));
}

void AudioSystem::Play(AudioSource& source, AudioClipPtr clip, float volumeScale, bool oneShot) {
    if (!clip) return;
    // Runs before the new voice exists, so it can only hit the old main voice, and its Stopped
    // event comes before the new Started.
    if (!oneShot) StopWhere(source, [](const AudioVoice& v) { return !v.oneShot; });
    AudioVoice voice;
    voice.id = nextVoiceId++;
    voice.source = &source;
    voice.clip = std::move(clip);
    voice.volumeScale = std::max(volumeScale, 0.0f);
    voice.oneShot = oneShot;
    // Comes first because the event copies pitch and loop from the voice, and the backend and
    // observers expect its gain and pan filled in.
    Refresh(voice, Listener());
    Record(SoundEventKind::Started, voice, Time::RealTime());
    backend->VoiceStarted(voice);
    // The voice is not yet in the list here, so Voices() does not show it to an observer.
    for (const auto& [token, observer] : startObservers) observer(voice);
    voices.push_back(std::move(voice));
}

int AudioSystem::AddStartObserver(StartObserver observer) {
    startObservers.emplace_back(nextObserverToken, std::move(observer));
    // Returns the number just stored, then moves on: the first observer is stored under 1 and gets
    // 1 back.
    return nextObserverToken++;
}

void AudioSystem::RemoveStartObserver(int token) {
    std::erase_if(startObservers, [token](const auto& entry) { return entry.first == token; });
}

template <class Pred>
void AudioSystem::StopWhere(AudioSource& source, Pred which) {
    auto gone = [&](const AudioVoice& v) { return v.source == &source && which(v); };
    // Two passes: every matching voice is reported while the list is still whole, then all are
    // erased together.
    for (const AudioVoice& v : voices) {
        if (!gone(v)) continue;
        Record(SoundEventKind::Stopped, v, Time::RealTime());
        backend->VoiceStopped(v);
    }
    voices.erase(std::remove_if(voices.begin(), voices.end(), gone), voices.end());
}

void AudioSystem::StopAll(AudioSource& source) {
    StopWhere(source, [](const AudioVoice&) { return true; });
}

void AudioSystem::Pause(AudioSource& source) {
    for (AudioVoice& v : voices) {
        if (v.source != &source || v.paused) continue;
        v.paused = true;
        Record(SoundEventKind::Paused, v, Time::RealTime());
        backend->VoicePaused(v);
    }
}

void AudioSystem::Resume(AudioSource& source) {
    for (AudioVoice& v : voices) {
        if (v.source != &source || !v.paused) continue;
        v.paused = false;
        Record(SoundEventKind::Resumed, v, Time::RealTime());
        // Resuming is a start as far as the backend is told. The position is where the pause or a
        // later Seek left it, since OnAudio does not advance paused voices.
        backend->VoiceStarted(v);
    }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices.begin(), voices.end(),
                       [&](const AudioVoice& v) { return v.source == &source && !v.paused; });
}

const AudioVoice* AudioSystem::MainVoice(const AudioSource& source) const {
    for (const AudioVoice& v : voices)
        if (v.source == &source && !v.oneShot) return &v;
    return nullptr;
}

void AudioSystem::Seek(AudioSource& source, double seconds) {
    for (AudioVoice& v : voices) {
        if (v.source != &source || v.oneShot) continue;
        // 1.5 seconds at 44100 Hz is frame 66150. A time past the end stops at the clip's length,
        // and the next step then ends or loops the voice unless it is paused.
        double frame = std::max(seconds, 0.0) * v.clip->SampleRate();
        v.position = std::min(frame, static_cast<double>(v.clip->Frames()));
        if (!v.paused) backend->VoiceMoved(v);
        return;
    }
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Adding a listener twice must not count as two. Order matters as well, since the front one is
    // heard.
    if (std::find(listeners.begin(), listeners.end(), &listener) != listeners.end()) return;
    listeners.push_back(&listener);
    if (listeners.size() < 2 || warnedListeners) return;
    warnedListeners = true;
    Log::Warn("Audio: " + std::to_string(listeners.size()) + " audio listeners are active; the one on " +
              listeners.front()->Object().Name() + " hears");
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

void AudioSystem::SetDevicePaused(bool paused) {
    if (paused == devicePaused) return;
    devicePaused = paused;
    backend->SetDevicePaused(paused);
    Log::Info(paused ? "Audio: sound paused" : "Audio: sound resumed");
}

void AudioSystem::OnAudio(float realDt) {
    if (devicePaused) return;
    const ListenerPose listener = Listener();
    for (AudioVoice& v : voices) Refresh(v, listener);
    // Rendered before the positions move, so the backend gets each voice where this step begins.
    backend->Render(voices, realDt);

    const double now = Time::RealTime();
    bool anyEnded = false;
    for (AudioVoice& v : voices) {
        if (v.paused) continue;
        const double rate = static_cast<double>(v.clip->SampleRate()) * v.pitch;
        const double length = static_cast<double>(v.clip->Frames());
        // Taken before the advance, as the end time below needs the frames left at the start of
        // the step.
        const double remaining = length - v.position;
        v.position += realDt * rate;
        if (v.position + kEndSlack < length) continue;
        if (v.loop && length > 0) {
            // Keeps the overshoot so loops stay in time: 900 + 735 frames in a clip of 1000 goes
            // on at 635, not at 0.
            v.position = std::fmod(v.position, length);
            // A position just short of the end, such as 999.9995 of 1000, passes through fmod
            // unchanged and has to be wrapped by hand.
            if (v.position + kEndSlack >= length) v.position = 0;
            continue;
        }
        v.position = length;
        // Dates the end inside the step: 441 frames left at 44100 frames a second is 0.01 s after
        // now. At pitch 0 the rate is 0, so now is used instead of dividing.
        Record(SoundEventKind::Ended, v, rate > 0 ? now + remaining / rate : now);
        backend->VoiceStopped(v);
        anyEnded = true;
    }
    if (!anyEnded) return;
    // Ended voices were set exactly to their length above, while looped ones were wrapped below
    // it. A paused voice moved to its end stays until it is resumed.
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [](const AudioVoice& v) { return !v.paused && v.position >= v.clip->Frames(); }),
                 voices.end());
}

} // namespace locura
