/*
 * Runs a film from one clock value, `time`. Play opens the decoder through Prepare, rewinds, shows
 * the first picture and starts the sound; OnFrame then advances `time` and passes it to
 * ShowPictureAt, which decodes and fills the texture. Sound runs on its own once started, so only
 * Play and a loop's restart line the two up. ShowPictureAt and Finish use `decoder` unchecked, so
 * it must be open before either is called.
 */
#include "engine/media/VideoPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/VideoDecoder.h"

#include <cmath>
#include <filesystem>

namespace locura {
namespace {

// The static is built on first use, so the clock can be set before any player exists.
VideoClock& ClockSetting() {
    static VideoClock clock = VideoClock::Game;
    return clock;
}

} // namespace

// Defined here because the header only forward-declares VideoDecoder, and unique_ptr needs the
// full type to delete it.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetClock(VideoClock clock) { ClockSetting() = clock; }
VideoClock VideoPlayer::Clock() { return ClockSetting(); }

std::shared_ptr<const locura::Texture> VideoPlayer::OutputTexture() const {
    // A target that has expired or is not created yet falls through to the player's own texture.
    if (renderMode == VideoRenderMode::RenderTexture)
        if (auto target = targetTexture.lock(); target && target->IsCreated()) return target->Color();
    return ownTexture;
}

bool VideoPlayer::Prepare() {
    if (decoder && openedPath == clip.path) return true;
    // The old film goes before the new one is tried, so a failure leaves no decoder; OnFrame
    // relies on that to end playback.
    decoder.reset();
    openedPath.clear();
    std::string error;
    auto opened = std::make_unique<VideoDecoder>();
    if (clip.Empty()) {
        error = "no film is set";
    } else {
        const std::string full = (std::filesystem::path(SceneManager::ContentDir()) / clip.path).string();
        if (!opened->OpenFile(full, error)) error = "\"" + clip.path + "\": " + error;
    }
    if (!error.empty()) {
        // Said once per film: a looping or replayed intro would otherwise repeat it.
        if (!failedPath || *failedPath != clip.path)
            Log::Error("VideoPlayer on " + Object().Name() + ": cannot play " + error);
        failedPath = clip.path;
        return false;
    }
    decoder = std::move(opened);
    openedPath = clip.path;
    failedPath.reset();
    return true;
}

void VideoPlayer::Play() {
    if (playing && !paused) return;
    if (playing && paused) {
        paused = false;
        if (AudioSource* source = SoundSource()) source->UnPause();
        return;
    }
    if (!Prepare()) {
        // The end is left for the next OnFrame, so listeners are not called from inside Play.
        endPending = true;
        return;
    }
    playing = true;
    paused = false;
    time = 0;
    ShowPictureAt(0);
    StartSound();
}

void VideoPlayer::Pause() {
    if (!playing || paused) return;
    paused = true;
    if (AudioSource* source = SoundSource()) source->Pause();
}

void VideoPlayer::Stop() {
    // Cleared before the `playing` test, because a failed Play leaves `playing` false with the end
    // still pending.
    endPending = false;
    if (!playing) return;
    playing = false;
    paused = false;
    time = 0;
    if (AudioSource* source = SoundSource()) source->Stop();
}

double VideoPlayer::Length() { return Prepare() ? decoder->Length() : 0.0; }

int VideoPlayer::Frame() const { return decoder ? decoder->CurrentFrame() : -1; }

void VideoPlayer::OnStart() {
    if (playOnAwake) Play();
}

bool VideoPlayer::Away() const {
    const AudioSystem* audio = Object().GetWorld().FindSystem<AudioSystem>();
    // Without an audio system the film counts as present and its clock runs.
    return audio && audio->DevicePaused();
}

void VideoPlayer::OnFrame() {
    if (endPending) {
        // Reset before the event, so a listener whose own Play fails can set it again for the next
        // frame.
        endPending = false;
        loopPointReached.Invoke();
        return;
    }
    if (!playing || paused || Away()) return;
    if (!decoder) {
        // The clip was changed to one that does not open while this one played.
        playing = false;
        loopPointReached.Invoke();
        return;
    }
    time += Clock() == VideoClock::Game ? Time::DeltaTime() : Time::RealDeltaTime();
    const double length = decoder->Length();
    if (time < length) {
        ShowPictureAt(time);
        return;
    }
    if (!isLooping) {
        Finish();
        return;
    }
    // Keeps the overshoot: a 10 s film at 10.02 goes on from 0.02. A zero length would make fmod
    // return NaN.
    time = length > 0 ? std::fmod(time, length) : 0.0;
    ShowPictureAt(time);
    StartSound();
    loopPointReached.Invoke();
}

// Playback state is settled before the event fires, so a listener may call Play at once; with
// `playing` still set, that call would return without restarting.
void VideoPlayer::Finish() {
    ShowPictureAt(decoder->Length());
    playing = false;
    paused = false;
    time = decoder->Length();
    loopPointReached.Invoke();
}

void VideoPlayer::ShowPictureAt(double seconds) {
    const bool changed = decoder->DecodeTo(decoder->FrameAt(seconds));
    std::shared_ptr<locura::Texture> target;
    if (renderMode == VideoRenderMode::RenderTexture)
        if (auto rt = targetTexture.lock()) {
            // Created before Color is read, so the picture has a texture to go into.
            rt->Create();
            target = rt->Color();
        }
    if (!target) {
        if (!ownTexture) {
            // An empty bitmap makes ConvertTo use the film's own size. The texture is born holding
            // the current picture, so nothing is left to convert.
            Bitmap empty;
            decoder->ConvertTo(empty);
            ownTexture = std::make_shared<locura::Texture>("VideoPlayer", std::move(empty), Texture::Wrap::Clamp,
                                                           Texture::Filter::Linear);
            return;
        }
        target = ownTexture;
    }
    // Only a new picture is converted: the ones the clock skipped never reach the texture.
    if (changed || target->Version() == 1) decoder->ConvertTo(target->EditPixels());
}

AudioSource* VideoPlayer::SoundSource() {
    if (AudioSource* chosen = audioOutput.Get()) return chosen;
    return GetComponent<AudioSource>();
}

void VideoPlayer::StartSound() {
    AudioClipPtr sound = decoder ? decoder->Sound() : nullptr;
    if (!sound) return;
    AudioSource* source = SoundSource();
    if (!source) {
        source = Object().AddComponent<AudioSource>();
        // StartSound plays the new source itself, so it must not also start on its own.
        source->playOnAwake = false;
    }
    source->clip = sound;
    // OnFrame restarts the sound at each pass; a looping source would drift from the pictures'
    // clock.
    source->loop = false;
    source->Play();
}

void VideoPlayer::OnDeactivated() {
    // Order matters: the clip can be compared with the film's sound only while the decoder exists,
    // so Release comes last. A clip that someone else has since put on the source is left alone.
    Stop();
    // The sound source still holds the film's decoded sound as its clip.
    if (AudioSource* source = SoundSource(); source && decoder && source->clip == decoder->Sound()) source->clip = nullptr;
    Release();
}

void VideoPlayer::OnDestroy() {
    if (playing)
        if (AudioSource* source = SoundSource()) source->Stop();
    playing = false;
    Release();
}

// Keeps `failedPath`, so a broken film stays quiet when the object is switched on again.
void VideoPlayer::Release() {
    ownTexture.reset();
    decoder.reset();
    openedPath.clear();
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::VideoPlayer, "VideoPlayer") {
    using locura::VideoPlayer;
    c.Field("clip", &VideoPlayer::clip);
    c.Field("playOnAwake", &VideoPlayer::playOnAwake);
    c.Field("isLooping", &VideoPlayer::isLooping);
    c.Field("renderMode", &VideoPlayer::renderMode);
    c.Field("audioOutput", &VideoPlayer::audioOutput);
    c.Field("loopPointReached", &VideoPlayer::loopPointReached);
    c.Property("isPlaying", &VideoPlayer::IsPlaying, nullptr);
    c.Property("isPaused", &VideoPlayer::IsPaused, nullptr);
    c.Property("time", &VideoPlayer::Time, nullptr);
    // Reading this can open the film, since Length goes through Prepare.
    c.Property("length", &VideoPlayer::Length, nullptr);
    c.Property("frame", &VideoPlayer::Frame, nullptr);
    c.Op("Prepare", &VideoPlayer::Prepare);
    c.Op("Play", &VideoPlayer::Play);
    c.Op("Pause", &VideoPlayer::Pause);
    c.Op("Stop", &VideoPlayer::Stop);
}
