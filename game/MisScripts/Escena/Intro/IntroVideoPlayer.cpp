/*
 * Connects a video player to an on-screen image through a render texture, and turns the film's end
 * into a scene change. OnStart does the wiring once and gives up with an error if the image or the
 * player is missing, so OnVideoEnd is then never registered.
 */
#include "game/MisScripts/Escena/Intro/IntroVideoPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/MisScripts/Escena/Intro/VideoTarget.h"
#include "game/MisScripts/UI/ScreenFade.h"

using namespace locura;

void IntroVideoPlayer::OnStart() {
    RawImage* image = rawImage.Get();
    if (!image) {
        Log::Error("IntroVideoPlayer: el RawImage no está asignado");
        return;
    }
    videoPlayer = GetComponent<VideoPlayer>();
    VideoPlayer* player = videoPlayer.Get();
    if (!player) {
        Log::Error("IntroVideoPlayer: el VideoPlayer no está asignado");
        return;
    }
    renderTexture = VideoTarget::SizedTo(*image);
    image->SetTexture(renderTexture->Color());
    // Mode, target and listener are all in place before Play(), so the film draws into the texture
    // from its start.
    player->renderMode = VideoRenderMode::RenderTexture;
    player->SetTargetTexture(renderTexture);
    player->loopPointReached.AddListener(*this, [this, player] { OnVideoEnd(*player); });
    player->Play();
}

void IntroVideoPlayer::OnVideoEnd(VideoPlayer&) {
    if (isNotUseForChange) return;
    // A looping film ends at every pass; only the first starts the fade.
    if (fadeStarted) return;
    ScreenFade* fade = ScreenFade::Instance();
    if (!fade) {
        // Logged once, even if a looping film gets here at every pass. fadeStarted stays false, so
        // a later pass tries again.
        if (!reportedNoFade) Log::Error("IntroVideoPlayer: no hay ScreenFade en la escena; no se cambia a " + sceneName);
        reportedNoFade = true;
        return;
    }
    fadeStarted = true;
    fade->FadeOut(sceneName);
}

LOCURA_REGISTER(IntroVideoPlayer) {
    c.Field("rawImage", &IntroVideoPlayer::rawImage);
    c.Field("isNotUseForChange", &IntroVideoPlayer::isNotUseForChange);
    c.Field("sceneName", &IntroVideoPlayer::sceneName);
}
