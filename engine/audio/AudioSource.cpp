/*
 * Gives scene objects their playback calls, while the voices themselves live in the World's
 * AudioSystem. Play and PlayOneShot create that system if needed; the other calls only look for it
 * and do nothing, or report silence, when there is none. The system refers to a source by address,
 * so deactivation and destruction both stop its voices. The registration at the end exposes
 * fields, properties and operations by name.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace locura {
namespace {

// Null until something has made the audio system; callers must check.
AudioSystem* Existing(const AudioSource& source) { return source.Object().GetWorld().FindSystem<AudioSystem>(); }

} // namespace

bool AudioSource::CanPlay() {
    if (IsActiveAndEnabled()) return true;
    // Said once per source: a scene that plays on a hidden object would otherwise flood the log.
    if (!warnedInactive) Log::Warn("AudioSource on " + Object().Name() + ": cannot play while disabled or inactive");
    // Never set back, so a source that is enabled and later disabled again stays quiet in the log.
    warnedInactive = true;
    return false;
}

void AudioSource::Play() {
    if (!clip || !CanPlay()) return;
    // The final false marks the main voice, which replaces the one already playing; PlayOneShot
    // passes true and adds a voice instead.
    AudioSystem::Of(Object().GetWorld()).Play(*this, clip, 1.0f, false);
}

void AudioSource::PlayOneShot(AudioClipPtr shot, float volumeScale) {
    if (!shot || !CanPlay()) return;
    AudioSystem::Of(Object().GetWorld()).Play(*this, std::move(shot), volumeScale, true);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = Existing(*this)) audio->StopAll(*this);
}

void AudioSource::Pause() {
    if (AudioSystem* audio = Existing(*this)) audio->Pause(*this);
}

void AudioSource::UnPause() {
    if (AudioSystem* audio = Existing(*this)) audio->Resume(*this);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = Existing(*this);
    return audio && audio->IsPlaying(*this);
}

float AudioSource::PlaybackTime() const {
    AudioSystem* audio = Existing(*this);
    // Points into the system's voice vector, so it is read at once and not kept: starting or
    // stopping a sound can move or remove the voice.
    const AudioVoice* voice = audio ? audio->MainVoice(*this) : nullptr;
    return voice ? static_cast<float>(voice->Seconds()) : 0.0f;
}

void AudioSource::SetPlaybackTime(float seconds) {
    if (AudioSystem* audio = Existing(*this)) audio->Seek(*this, seconds);
}

void AudioSource::OnActivated() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDeactivated() { Stop(); }

// Voices hold a plain pointer to this source and read it every audio step, so none may outlive it.
void AudioSource::OnDestroy() { Stop(); }

} // namespace locura

LOCURA_REGISTER_NAMED(locura::AudioSource, "AudioSource") {
    using locura::AudioSource;
    // These strings are the keys scene data uses; renaming one breaks scenes that set it.
    c.Field("clip", &AudioSource::clip);
    c.Field("output", &AudioSource::output);
    c.Field("playOnAwake", &AudioSource::playOnAwake);
    c.Field("loop", &AudioSource::loop);
    c.Field("mute", &AudioSource::mute);
    c.Field("volume", &AudioSource::volume);
    c.Field("pitch", &AudioSource::pitch);
    c.Field("panStereo", &AudioSource::panStereo);
    c.Field("spatialBlend", &AudioSource::spatialBlend);
    c.Field("minDistance", &AudioSource::minDistance);
    c.Field("maxDistance", &AudioSource::maxDistance);
    c.Field("rolloffMode", &AudioSource::rolloffMode);
    c.Property("isPlaying", &AudioSource::IsPlaying, nullptr);
    c.Property("time", &AudioSource::PlaybackTime, &AudioSource::SetPlaybackTime);
    c.Op("Play", &AudioSource::Play);
    // The cast picks the overload without a volume scale; the bare name would be ambiguous.
    c.Op("PlayOneShot", static_cast<void (AudioSource::*)(locura::AudioClipPtr)>(&AudioSource::PlayOneShot));
    c.Op("Stop", &AudioSource::Stop);
    c.Op("Pause", &AudioSource::Pause);
    c.Op("UnPause", &AudioSource::UnPause);
}
