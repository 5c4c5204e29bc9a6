/*
 * Takes a gamma from slider to screen in two stages, previewed and then kept. The slider's
 * listener calls SetGamma(), which holds the value in `preview`, hands it to the renderer and
 * recolours the sign; Confirm() stores it. `previewing` records that the picture differs from the
 * store, so OnDestroy() knows whether to put the stored gamma back.
 */
#include "game/menu/BrightnessCalibration.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "game/menu/GameSettings.h"

#include <algorithm>
#include <cmath>

void BrightnessCalibration::OnStart() {
    // A calibrated player with an empty `nextScene` still gets the screen, since there is nowhere
    // to go on to.
    if (skipWhenCalibrated && GameSettings::BrightnessCalibrated() && !nextScene.empty()) {
        locura::SceneManager::LoadScene(nextScene);
        return;
    }
    if (locura::Slider* slider = gammaSlider.Get())
        token = slider->AddListener([this](float value) { SetGamma(value); });
    preview = GameSettings::Gamma();
    if (locura::Slider* slider = gammaSlider.Get()) slider->SetValueWithoutNotify(preview);
    ShowSign();
}

void BrightnessCalibration::OnDestroy() {
    if (locura::Slider* slider = gammaSlider.Get()) slider->RemoveListener(token);
    // Left without confirming (the menu went): the picture goes back to the stored value.
    if (previewing) GameSettings::ApplyPicture();
}

void BrightnessCalibration::Open() {
    preview = GameSettings::Gamma();
    if (locura::Slider* slider = gammaSlider.Get()) slider->SetValueWithoutNotify(preview);
    if (locura::SceneObject* screen = panel.Get()) screen->SetActive(true);
    ShowSign();
}

void BrightnessCalibration::SetGamma(float value) {
    // NaN has to be turned away here, because std::clamp would let it through to the renderer.
    if (!std::isfinite(value)) return;
    preview = std::clamp(value, GameSettings::kMinGamma, GameSettings::kMaxGamma);
    // The slider shows the clamped value; the quiet setter keeps this from calling SetGamma()
    // again through the listener.
    if (locura::Slider* slider = gammaSlider.Get()) slider->SetValueWithoutNotify(preview);
    locura::RenderSystem::Of(Object().GetWorld()).SetGamma(preview);
    previewing = true;
    ShowSign();
}

void BrightnessCalibration::Confirm() {
    // Stored first, because ApplyPicture() reads the gamma back from the preferences.
    GameSettings::SetGamma(preview);
    GameSettings::ApplyPicture();
    locura::Prefs::Save();
    previewing = false;
    // std::to_string writes six decimals, so four characters keep two of them: "1.350000" is
    // logged as 1.35.
    locura::Log::Info("Brillo calibrado: gamma " + std::to_string(preview).substr(0, 4));
    if (!nextScene.empty()) {
        ScreenFade::FadeOutEnEscena("BrightnessCalibration", nextScene);
        return;
    }
    if (locura::SceneObject* screen = panel.Get()) screen->SetActive(false);
}

glm::vec4 BrightnessCalibration::ThroughGamma(const glm::vec4& color, float gamma) {
    // At gamma 2 the exponent is 0.5, so a channel of 0.045 shows as about 0.21. The floors keep
    // the division away from zero and std::pow away from negative bases; alpha passes unchanged.
    const float exponent = 1.0f / std::max(gamma, 1e-3f);
    return {std::pow(std::max(color.r, 0.0f), exponent), std::pow(std::max(color.g, 0.0f), exponent),
            std::pow(std::max(color.b, 0.0f), exponent), color.a};
}

void BrightnessCalibration::ShowSign() {
    if (locura::Graphic* image = sign.Get()) image->color = ThroughGamma(signColor, preview);
    if (locura::Graphic* image = signBackdrop.Get()) image->color = ThroughGamma(backdropColor, preview);
}

LOCURA_REGISTER(BrightnessCalibration) {
    c.Field("panel", &BrightnessCalibration::panel);
    c.Field("gammaSlider", &BrightnessCalibration::gammaSlider);
    c.Field("sign", &BrightnessCalibration::sign);
    c.Field("signBackdrop", &BrightnessCalibration::signBackdrop);
    c.Field("signColor", &BrightnessCalibration::signColor);
    c.Field("backdropColor", &BrightnessCalibration::backdropColor);
    c.Field("nextScene", &BrightnessCalibration::nextScene);
    c.Field("skipWhenCalibrated", &BrightnessCalibration::skipWhenCalibrated);
    c.Op("Open", &BrightnessCalibration::Open);
    c.Op("SetGamma", &BrightnessCalibration::SetGamma);
    c.Op("Confirm", &BrightnessCalibration::Confirm);
}
