// The settings screens' controls: seven sliders (music and effects volume, horizontal and
// vertical look sensitivity; the comfort tab's head bob, camera shake and film noise, 0..1 for
// 0..100 %) and nine on/off buttons (captions, the field-of-view kick and left-handed controls
// among them), each showing its check mark while on.
// On its first frame the controls show the stored values; every change is stored in the
// preferences and applied to the game at once (SettingsApplier). SaveSettings() writes the
// store (also when the menu goes away), so the values hold across runs.
// Scene data: musicSlider, sfxSlider, xSensitivitySlider, ySensitivitySlider, muteMusicCheck,
// muteSfxCheck, invertedCheck, showHudCheck, cameraEffectsCheck, shadowsCheck, captionsCheck,
// headBobSlider, cameraShakeSlider, filmNoiseSlider, fovKickCheck, leftHandedCheck.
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
    locura::Ref<locura::Slider> headBobSlider;
    locura::Ref<locura::Slider> cameraShakeSlider;
    locura::Ref<locura::Slider> filmNoiseSlider;
    locura::Ref<locura::SceneObject> fovKickCheck;
    locura::Ref<locura::SceneObject> leftHandedCheck;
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
    void SetHeadBob(float value);
    void SetCameraShake(float value);
    void SetFilmNoise(float value);
    void ToggleFovKick();
    void ToggleLeftHanded();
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
    static void Store(const char* key, float value);
    void ShowChecks();
    static void Changed();

    std::vector<Bound> bound;
};
