// The settings screens' controls: four sliders (music and effects volume, horizontal and
// vertical look sensitivity) and seven on/off buttons (captions among them), each showing its check mark while on.
// On its first frame the controls show the stored values; every change is stored in the
// preferences and applied to the game at once (SettingsApplier). SaveSettings() writes the
// store (also when the menu goes away), so the values hold across runs.
// Scene data: musicSlider, sfxSlider, xSensitivitySlider, ySensitivitySlider, muteMusicCheck,
// muteSfxCheck, invertedCheck, showHudCheck, cameraEffectsCheck, shadowsCheck, captionsCheck.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

#include <vector>

class SettingsManager final : public locura::Component {
public:
    locura::Ref<locura::Slider> musicSlider;
    locura::Ref<locura::Slider> sfxSlider;
    locura::Ref<locura::Slider> xSensitivitySlider;
    locura::Ref<locura::Slider> ySensitivitySlider;
    locura::Ref<locura::SceneObject> muteMusicCheck;
    locura::Ref<locura::SceneObject> muteSfxCheck;
    locura::Ref<locura::SceneObject> invertedCheck;
    locura::Ref<locura::SceneObject> showHudCheck;
    locura::Ref<locura::SceneObject> cameraEffectsCheck;
    locura::Ref<locura::SceneObject> shadowsCheck;
    locura::Ref<locura::SceneObject> captionsCheck;

    void SetMusicVolume(float value);
    void SetSFXVolume(float value);
    void SetXSensitivity(float value);
    void SetYSensitivity(float value);
    void ToggleMuteMusic();
    void ToggleMuteSfx();
    void ToggleInverted();
    void ToggleShowHUD();
    void ToggleCameraEffects();
    void ToggleShadows();
    void ToggleCaptions();
    /// Writes the preferences store.
    void SaveSettings();

    void OnStart() override;
    void OnDestroy() override;

private:
    struct Bound {
        locura::Ref<locura::Slider> slider;
        locura::Slider::ListenerToken token;
    };
    void Bind(locura::Ref<locura::Slider>& slider, float stored, void (SettingsManager::*set)(float));
    void Toggle(const char* key);
    void ShowChecks();
    static void Changed();

    std::vector<Bound> bound;
};
