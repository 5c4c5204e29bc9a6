// The intro film: on its first frame it makes a render target the size of rawImage's
// rectangle, shows it on rawImage, has its own object's VideoPlayer draw into it and plays;
// when the film ends it fades into sceneName (2.3 s later the scene loads), unless
// isNotUseForChange is set. Scene data: rawImage, isNotUseForChange, sceneName; the film and
// its player settings are the VideoPlayer's.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace locura {
class RawImage;
class RenderTexture;
class VideoPlayer;
}

class IntroVideoPlayer final : public locura::Component {
public:
    locura::Ref<locura::RawImage> rawImage;
    locura::Ref<locura::VideoPlayer> videoPlayer;
    /// Made on the first frame; this component owns it, so the picture goes with it.
    std::shared_ptr<locura::RenderTexture> renderTexture;
    bool isNotUseForChange = false;
    std::string sceneName = "Quelva";

    /// Called by the video player at the end of the film (at each pass when it loops).
    void OnVideoEnd(locura::VideoPlayer& source);

    void OnStart() override;

private:
    bool fadeStarted = false;
    bool reportedNoFade = false;
};
