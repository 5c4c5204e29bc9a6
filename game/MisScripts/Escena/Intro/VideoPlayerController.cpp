/*
 * Separates wiring from playback: OnStart builds the texture and joins player and image through
 * it, and PlayVideo and StopVideo then act on that pair. References are checked again at each
 * call, so a missing one ends in a logged error.
 */
#include "game/MisScripts/Escena/Intro/VideoPlayerController.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "game/MisScripts/Escena/Intro/VideoTarget.h"

using namespace locura;

// The comma expressions log, then yield false. The image is tested first, so with both missing
// only the image is reported.
bool VideoPlayerController::HasReferences(const char* operation) const {
    if (!rawImage) return Log::Error(std::string("VideoPlayerController: ") + operation + ": el RawImage no está asignado"), false;
    if (!videoPlayer) return Log::Error(std::string("VideoPlayerController: ") + operation + ": el VideoPlayer no está asignado"), false;
    return true;
}

void VideoPlayerController::OnStart() {
    if (!HasReferences("Start")) return;
    renderTexture = VideoTarget::SizedTo(*rawImage);
    videoPlayer->SetTargetTexture(renderTexture);
    // Reads the texture back from the player, so the target must be set first.
    rawImage->SetTexture(videoPlayer->TargetTexture()->Color());
    rawImage->SetEnabled(false);
    // Comes after the image is hidden, since PlayVideo shows it again.
    if (playOnStart) PlayVideo();
}

void VideoPlayerController::PlayVideo() {
    if (!HasReferences("PlayVideo")) return;
    rawImage->SetEnabled(true);
    videoPlayer->Play();
}

void VideoPlayerController::StopVideo() {
    // Stopping needs no image, so only the player is checked.
    if (!videoPlayer) {
        Log::Error("VideoPlayerController: StopVideo: el VideoPlayer no está asignado");
        return;
    }
    videoPlayer->Stop();
}

LOCURA_REGISTER(VideoPlayerController) {
    c.Field("rawImage", &VideoPlayerController::rawImage);
    c.Field("videoPlayer", &VideoPlayerController::videoPlayer);
    c.Field("playOnStart", &VideoPlayerController::playOnStart);
    c.Op("PlayVideo", &VideoPlayerController::PlayVideo);
    c.Op("StopVideo", &VideoPlayerController::StopVideo);
}
