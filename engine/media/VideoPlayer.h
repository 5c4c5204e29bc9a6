// Plays an Ogg Theora film (Vorbis sound beside it) into a texture. Scene data: clip,
// playOnAwake, isLooping, renderMode, audioOutput, loopPointReached.
// Pictures go into the target render texture when one is set (scaled to its size), otherwise
// into the player's own texture at the film's size; both are decoded on the game thread only as
// far as the clock has got, skipping pictures it has passed. The clock is game time in headless
// runs and real time in the window (SetClock); it stands still while the sound device is held
// because the app is away. The sound plays on audioOutput, or on an AudioSource of the player's
// object (one is added when there is none). A missing or undecodable film logs one ERROR
// naming it and ends at once: loopPointReached fires on the next frame. A player whose object is
// switched off stops and lets go of its film (the read file, the decoded sound, its own texture),
// since a film left on a phone's menu would hold megabytes; Play opens it again.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"

#include <memory>
#include <optional>
#include <string>

namespace locura {

class AudioSource;
class VideoDecoder;

enum class VideoRenderMode { RenderTexture, APIOnly };
/// Which clock films keep: game time (scaled, exact in headless runs) or real time.
enum class VideoClock { Game, Real };

class VideoPlayer final : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    /// The process-wide clock films keep; the app picks real time when it opens a window.
    static void SetClock(VideoClock clock);
    static VideoClock Clock();

    AssetRef clip;
    bool playOnAwake = false;
    /// At the end the film starts over; loopPointReached fires at each pass.
    bool isLooping = false;
    VideoRenderMode renderMode = VideoRenderMode::RenderTexture;
    Ref<AudioSource> audioOutput;
    /// Fired when playback reaches the end of the film (each pass when looping).
    EventList loopPointReached;

    /// The render texture pictures go into; the player only watches it (its creator owns it).
    void SetTargetTexture(const std::shared_ptr<RenderTexture>& target) { targetTexture = target; }
    std::shared_ptr<RenderTexture> TargetTexture() const { return targetTexture.lock(); }
    /// What the pictures are in: the target's texture, or the player's own (which lives as long
    /// as the player); nullptr before the first picture.
    std::shared_ptr<const locura::Texture> OutputTexture() const;

    /// Opens the film now (Play does it when needed). False after logging the error.
    bool Prepare();
    /// Starts from the beginning, or goes on after Pause; nothing while already playing.
    void Play();
    /// Holds the picture and the sound where they are.
    void Pause();
    /// Ends playback and goes back to the start; the last picture stays in the texture.
    void Stop();

    bool IsPlaying() const { return playing && !paused; }
    bool IsPaused() const { return playing && paused; }
    /// Seconds into the film.
    double Time() const { return time; }
    /// The film's length in seconds (0 when it cannot be opened).
    double Length();
    /// The picture shown (-1 before the first).
    int Frame() const;

    void OnStart() override;
    void OnFrame() override;
    void OnDeactivated() override;
    void OnDestroy() override;

private:
    void ShowPictureAt(double seconds);
    void StartSound();
    AudioSource* SoundSource();
    bool Away() const;
    void Finish();
    void Release();

    std::unique_ptr<VideoDecoder> decoder;
    std::string openedPath;
    std::optional<std::string> failedPath;  // the clip whose failure was said
    std::weak_ptr<RenderTexture> targetTexture;
    std::shared_ptr<locura::Texture> ownTexture;
    double time = 0;
    bool playing = false;
    bool paused = false;
    bool endPending = false;
};

} // namespace locura

LOCURA_ENUM(locura::VideoRenderMode, {{"RenderTexture", 0}, {"APIOnly", 1}});
