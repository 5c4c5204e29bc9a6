// The brightness calibration screen: "adjust until the sign is barely visible". The slider
// moves the display gamma, which the renderer puts on the picture after the tape look; the
// sign and its backdrop are the dark greys of a level drawn through the same curve, so the
// player sets the gamma on what the game will show. Nothing is stored until Confirm(), which
// keeps the value in the preferences (and writes them), then either moves on to `nextScene`
// (the first start, after the language choice) or hides `panel` (opened from the settings).
// With `skipWhenCalibrated`, a player who has calibrated before goes straight to `nextScene`.
// Scene data: panel, gammaSlider, sign, signBackdrop, signColor, backdropColor, nextScene,
// skipWhenCalibrated.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

#include <glm/glm.hpp>
#include <string>

namespace locura {
class Graphic;
}

class BrightnessCalibration final : public locura::Component {
public:
    locura::Ref<locura::SceneObject> panel;
    locura::Ref<locura::Slider> gammaSlider;
    locura::Ref<locura::Graphic> sign;
    locura::Ref<locura::Graphic> signBackdrop;
    /// The sign's and the backdrop's colours at gamma 1: the darkest greys a level shows.
    glm::vec4 signColor{0.045f, 0.042f, 0.04f, 1};
    glm::vec4 backdropColor{0.012f, 0.011f, 0.011f, 1};
    std::string nextScene;
    bool skipWhenCalibrated = false;

    /// Shows the screen with the stored gamma on the slider.
    void Open();
    /// Previews a gamma on the picture and the sign, without storing it.
    void SetGamma(float value);
    /// Stores the previewed gamma and leaves the screen.
    void Confirm();
    float PreviewGamma() const { return preview; }

    /// A colour as the renderer shows it through `gamma`.
    static glm::vec4 ThroughGamma(const glm::vec4& color, float gamma);

    void OnStart() override;
    void OnDestroy() override;

private:
    void ShowSign();

    float preview = 1;
    bool previewing = false;  // a gamma is on the picture that is not stored
    locura::Slider::ListenerToken token = 0;
};
