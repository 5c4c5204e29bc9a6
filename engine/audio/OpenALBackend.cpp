/*
 * Turns voice events into OpenAL source calls, keyed by voice id. VoiceStarted creates a source
 * and attaches the buffer shared by voices of the same clip; Render refreshes gain, pitch, looping
 * and pan on each step; VoiceStopped deletes the source. The methods that touch sources first make
 * this backend's context current, because OpenAL keeps one current context for the whole process.
 * Pausing the device is tracked apart from pausing a voice, so that a resume wakes only what the
 * device pause silenced.
 */
#include "engine/audio/OpenALBackend.h"

#include "engine/audio/AudioSpatial.h"
#include "engine/audio/SoundChatterFilter.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// Emscripten's OpenAL (on Web Audio) ships no extension header and offers neither extension;
// the names below only let the code that asks for them compile: the asking fails cleanly.
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406
using LPALCLOOPBACKOPENDEVICESOFT = ALCdevice* (*)(const ALCchar*);
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
using LPALCDEVICEPAUSESOFT = void (*)(ALCdevice*);
using LPALCDEVICERESUMESOFT = void (*)(ALCdevice*);
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#endif
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace locura {

// Owns the device, the context and what was created in them. A half-built Impl may simply be
// dropped: the destructor copes with a missing context or device, which is how the failure paths
// in Open and OpenLoopback clean up.
struct OpenALBackend::Impl {
    struct ClipBuffer {
        std::weak_ptr<const AudioClip> clip;  // an address may be reused once the clip is gone
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool floatBuffers = false;  // AL_EXT_FLOAT32: clips go to the device as they are
    // Set only by OpenLoopback; stays null on an ordinary device.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::string name;
    // An entry stays until its address is looked up again after the clip has expired, or until the
    // destructor runs.
    std::map<const AudioClip*, ClipBuffer> buffers;
    std::map<uint64_t, ALuint> sources;  // voice id -> source
    bool paused = false;
    bool pausedWholeDevice = false;  // through ALC_SOFT_pause_device, else source by source
    std::set<ALuint> held;           // sources to play again on resume

    ~Impl() {
        if (context) {
            // Teardown order matters: OpenAL refuses to delete a buffer still attached to a
            // source, a context should not be current when destroyed, and a device cannot close
            // while it has a context.
            alcMakeContextCurrent(context);
            for (auto& [id, source] : sources) {
                alSourceStop(source);
                alDeleteSources(1, &source);
            }
            for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    bool MakeContext(const ALCint* attributes, std::string& error) {
        context = alcCreateContext(device, attributes);
        // If only the second call fails, context stays set and the destructor releases it.
        if (!context || !alcMakeContextCurrent(context)) {
            error = "the OpenAL context could not be made";
            return false;
        }
        // Rolloff and panning are computed by the audio system; sources sit around the listener.
        alDistanceModel(AL_NONE);
        const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
        name = deviceName ? deviceName : "";
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        return true;
    }

    // Returns the clip's buffer, uploading the samples on first use. The clip must not be null;
    // VoiceStarted checks that before calling.
    ALuint BufferFor(const AudioClipPtr& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            // An expired entry at this address belongs to an earlier clip, so reusing its buffer
            // would play the wrong sound.
            if (!it->second.clip.expired()) return it->second.buffer;
            alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const std::vector<float>& samples = clip->Samples();
        const bool stereo = clip->Channels() == 2;
        if (floatBuffers) {
            // The clip's own samples, as the virtual backend mixes them: no copy, no rounding.
            // Converting the start-up music to 16 bits took the first frame several milliseconds.
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(float)), clip->SampleRate());
        } else {
            std::vector<int16_t> pcm(samples.size());
            std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
                // Clamping comes before scaling so loud samples saturate instead of wrapping: 0.5
                // becomes 16384, and 1.5 becomes 32767.
                return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
            });
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->SampleRate());
        }
        buffers[clip.get()] = ClipBuffer{clip, buffer};
        return buffer;
    }

    // Gives 0 for a voice without a source. VoiceStarted then makes one; the other callers do
    // nothing.
    ALuint SourceOf(uint64_t id) const {
        auto it = sources.find(id);
        return it == sources.end() ? 0 : it->second;
    }

    bool CanPauseDevice() const { return !loopback && alcIsExtensionPresent(device, "ALC_SOFT_pause_device"); }

    // Prefers stopping the whole device and falls back to pausing source by source when the
    // extension or its function is not available.
    void PauseDevice() {
        if (CanPauseDevice()) {
            auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
            if (pause) {
                pause(device);
                pausedWholeDevice = true;
                return;
            }
        }
        for (const auto& [id, source] : sources) {
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // Sources already paused or finished are left out of held, otherwise resuming the
            // device would start them again.
            if (state != AL_PLAYING) continue;
            alSourcePause(source);
            held.insert(source);
        }
    }

    void ResumeDevice() {
        if (pausedWholeDevice) {
            auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
            if (resume) resume(device);
            pausedWholeDevice = false;
        }
        // Held may have changed during the pause: VoiceStarted adds to it, while VoicePaused and
        // VoiceStopped remove from it. After a whole-device pause it is normally empty.
        for (ALuint source : held) alSourcePlay(source);
        held.clear();
    }

    static void Apply(ALuint source, const AudioVoice& voice) {
        // Negative gain and non-positive pitch are invalid values in OpenAL, hence the lower
        // bounds.
        alSourcef(source, AL_GAIN, std::max(voice.gain, 0.0f));
        alSourcef(source, AL_PITCH, std::clamp(voice.pitch, 0.01f, 4.0f));
        alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
        // A mono source is placed on the unit circle in front of the listener to give its pan.
        float pan = std::clamp(voice.pan, -1.0f, 1.0f);
        // Keeps the distance at 1 whatever the pan: 0.6 gives (0.6, 0, -0.8). The clamp above
        // keeps the square root's argument from going negative.
        alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    }
};

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
OpenALBackend::~OpenALBackend() = default;

std::unique_ptr<OpenALBackend> OpenALBackend::Open(const std::string& deviceName, std::string& error) {
    auto impl = std::make_unique<Impl>();
    {
        // Scoped to the device probe alone, so standard error is restored before a failure is
        // reported.
        SoundChatterFilter quiet;
        impl->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (!impl->device) {
        error = deviceName.empty() ? "the default sound device did not open"
                                   : "the sound device \"" + deviceName + "\" did not open";
        return nullptr;
    }
    if (!impl->MakeContext(nullptr, error)) return nullptr;
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int sampleRate, std::string& error) {
    // Asked with a null device because loopback is a feature of the library, and no device exists
    // yet.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback devices";
        return nullptr;
    }
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = openLoopback ? openLoopback(nullptr) : nullptr;
    // Both are needed: without the render function nothing could pull sound out of the device.
    if (!impl->device || !impl->renderSamples) {
        error = "the loopback device did not open";
        return nullptr;
    }
    impl->loopback = true;
    // Key and value pairs ended by 0. They fix the interleaved stereo float layout that
    // RenderSamples writes.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, 0};
    if (!impl->MakeContext(attributes, error)) return nullptr;
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

const std::string& OpenALBackend::DeviceName() const { return impl->name; }

void OpenALBackend::RenderSamples(float* out, int frames) {
    // The loopback test also guards the function pointer, which is null on other devices. When it
    // returns here, out is left untouched.
    if (!impl->loopback || frames <= 0) return;
    impl->renderSamples(impl->device, out, frames);
}

// Starts a voice, or starts it again: if the id already has a source, that source is reused, moved
// to the voice's position and played.
void OpenALBackend::VoiceStarted(const AudioVoice& voice) {
    if (!voice.clip || voice.clip->Frames() <= 0) return;
    alcMakeContextCurrent(impl->context);
    ALuint source = impl->SourceOf(voice.id);
    if (!source) {
        // Clears any earlier error, so the check below reports on alGenSources alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return;  // out of device voices: this one stays silent
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(impl->BufferFor(voice.clip)));
        impl->sources[voice.id] = source;
    }
    Impl::Apply(source, voice);
    // The offset is in whole frames, so the fraction is dropped: position 1000.7 starts at frame
    // 1000.
    alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(voice.position));
    // With the whole device paused the source can be played at once, since nothing is mixed until
    // resume.
    if (impl->paused && !impl->pausedWholeDevice) {
        impl->held.insert(source);  // begins with the others on resume
        return;
    }
    alSourcePlay(source);
}

void OpenALBackend::VoicePaused(const AudioVoice& voice) {
    if (ALuint source = impl->SourceOf(voice.id)) {
        alcMakeContextCurrent(impl->context);
        alSourcePause(source);
        impl->held.erase(source);  // paused by its own source: it stays paused on resume
    }
}

void OpenALBackend::VoiceMoved(const AudioVoice& voice) {
    if (ALuint source = impl->SourceOf(voice.id)) {
        alcMakeContextCurrent(impl->context);
        alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(voice.position));
    }
}

void OpenALBackend::VoiceStopped(const AudioVoice& voice) {
    auto it = impl->sources.find(voice.id);
    if (it == impl->sources.end()) return;
    alcMakeContextCurrent(impl->context);
    alSourceStop(it->second);
    // The name must leave held too, or resume would play a deleted source, or a newer one that was
    // given the same name.
    impl->held.erase(it->second);
    alDeleteSources(1, &it->second);
    impl->sources.erase(it);
}

// The step length is ignored because OpenAL advances its sources itself. Positions are not sent
// here; only VoiceStarted and VoiceMoved set them.
void OpenALBackend::Render(std::span<const AudioVoice> voices, double) {
    alcMakeContextCurrent(impl->context);
    for (const AudioVoice& voice : voices)
        if (ALuint source = impl->SourceOf(voice.id)) Impl::Apply(source, voice);
}

void OpenALBackend::SetDevicePaused(bool paused) {
    // Pauses do not nest: one resume undoes any number of pause calls.
    if (paused == impl->paused) return;
    alcMakeContextCurrent(impl->context);
    impl->paused = paused;
    if (paused) impl->PauseDevice();
    else impl->ResumeDevice();
}

} // namespace locura
