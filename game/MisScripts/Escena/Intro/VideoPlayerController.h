// A film shown on request: on its first frame it gives the video player a render target the
// size of rawImage's rectangle, shows that on rawImage and hides rawImage; PlayVideo() shows
// it and plays, StopVideo() stops (the picture stays). Scene data: rawImage, videoPlayer,
// playOnStart. The video player is expected to draw into its target texture.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>

namespace locura {
class RawImage;
class RenderTexture;
class VideoPlayer;
}

class VideoPlayerController final : public locura::Component {
public:
    locura::Ref<locura::RawImage> rawImage;
    locura::Ref<locura::VideoPlayer> videoPlayer;
    bool playOnStart = true;

    void PlayVideo();
    void StopVideo();

    void OnStart() override;

private:
    bool HasReferences(const char* operation) const;

    std::shared_ptr<locura::RenderTexture> renderTexture;
};
