/*
 * Connects the settings controls to the preferences. A slider's listener or a button's toggle
 * stores the new value, then Changed() has SettingsApplier reapply the settings throughout the
 * game; toggles also redraw the check marks in between. OnStart() fills the controls and adds the
 * listeners, keeping each token in `bound`, and OnDestroy() takes them off again. Setters change
 * the store in memory terms only as far as Prefs does; SaveSettings() is the explicit save.
 */
#include "game/menu/SettingsManager.h"

#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/menu/GameSettings.h"
#include "game/menu/SettingsApplier.h"

using namespace GameSettings;

void SettingsManager::OnStart() {
    Bind(musicSlider, MusicVolume(), &SettingsManager::SetMusicVolume);
    Bind(sfxSlider, SFXVolume(), &SettingsManager::SetSFXVolume);
    Bind(xSensitivitySlider, XSensitivity(), &SettingsManager::SetXSensitivity);
    Bind(ySensitivitySlider, YSensitivity(), &SettingsManager::SetYSensitivity);
    // Qualified because the applier's header also declares a global class HeadBob, which would
    // make the bare name ambiguous under the using-directive.
    Bind(headBobSlider, GameSettings::HeadBob(), &SettingsManager::SetHeadBob);
    Bind(cameraShakeSlider, CameraShake(), &SettingsManager::SetCameraShake);
    Bind(filmNoiseSlider, FilmNoise(), &SettingsManager::SetFilmNoise);
    ShowChecks();
    ApplyAudio();
}

void SettingsManager::OnDestroy() {
    // The listeners capture `this`, so they must be gone before this object is; a slider that has
    // already vanished is skipped.
    for (const Bound& b : bound)
        if (locura::Slider* slider = b.slider.Get()) slider->RemoveListener(b.token);
    bound.clear();
    SaveSettings();
}

// Shows the stored value on a slider and routes its later changes to `set`. An unset slider is
// passed over, so a screen may carry just some of the controls.
void SettingsManager::Bind(locura::Ref<locura::Slider>& slider, float stored, void (SettingsManager::*set)(float)) {
    locura::Slider* s = slider.Get();
    if (!s) return;
    // Set quietly and before the listener is added, so filling in the screen does not store and
    // reapply settings.
    s->SetValueWithoutNotify(stored);
    // The reference is kept, not the raw pointer, so OnDestroy() can tell whether the slider still
    // exists.
    bound.push_back({slider, s->AddListener([this, set](float value) { (this->*set)(value); })});
}

void SettingsManager::ShowChecks() {
    // Pairs each check mark with its flag. A new plain on/off setting needs a row here to be
    // shown.
    const std::pair<locura::Ref<locura::SceneObject>*, const char*> checks[] = {
        {&muteMusicCheck, kMuteMusic}, {&muteSfxCheck, kMuteSfx},           {&invertedCheck, kInverted},
        {&showHudCheck, kShowHUD},     {&cameraEffectsCheck, kCameraEffects}, {&shadowsCheck, kShadows},
        {&fovKickCheck, kFovKick},     {&leftHandedCheck, kLeftHanded},
    };
    for (const auto& [check, key] : checks)
        if (locura::SceneObject* object = check->Get()) object->SetActive(Flag(key));
    // Kept out of the table because Flag() would give the plain default, while Captions() derives
    // its state from the effects' volume and mute when nothing is stored.
    if (locura::SceneObject* object = captionsCheck.Get()) object->SetActive(Captions());
}

// Reapplies all settings, not just the changed one, so a slider drag does this on every value it
// reports.
void SettingsManager::Changed() { SettingsApplier::ApplyEverywhere(); }

void SettingsManager::Toggle(const char* key) {
    // Flag() includes the default, so the first press works with nothing stored: the HUD counts as
    // on and 0 is written.
    SetFlag(key, !Flag(key));
    // Redraws every mark, since muting the effects can also switch on captions the player has not
    // chosen.
    ShowChecks();
    Changed();
}

// For values in 0..1, comfort strengths as well as volumes; SetVolume() clamps whatever arrives.
void SettingsManager::Store(const char* key, float value) {
    SetVolume(key, value);
    Changed();
}

void SettingsManager::SetMusicVolume(float value) { Store(kMusicVolume, value); }
void SettingsManager::SetSFXVolume(float value) { Store(kSFXVolume, value); }
void SettingsManager::SetHeadBob(float value) { Store(kHeadBob, value); }
void SettingsManager::SetCameraShake(float value) { Store(kCameraShake, value); }
void SettingsManager::SetFilmNoise(float value) { Store(kFilmNoise, value); }
// Does not go through Store(), whose clamp would cut a sensitivity of 2 down to 1; the range here
// is 0.25 to 2.5.
void SettingsManager::SetXSensitivity(float value) {
    SetSensitivity(kXSensitivity, value);
    Changed();
}
void SettingsManager::SetYSensitivity(float value) {
    SetSensitivity(kYSensitivity, value);
    Changed();
}
void SettingsManager::ToggleMuteMusic() { Toggle(kMuteMusic); }
void SettingsManager::ToggleMuteSfx() { Toggle(kMuteSfx); }
void SettingsManager::ToggleInverted() { Toggle(kInverted); }
void SettingsManager::ToggleShowHUD() { Toggle(kShowHUD); }
void SettingsManager::ToggleCameraEffects() { Toggle(kCameraEffects); }
void SettingsManager::ToggleShadows() { Toggle(kShadows); }
void SettingsManager::ToggleFovKick() { Toggle(kFovKick); }
void SettingsManager::ToggleLeftHanded() { Toggle(kLeftHanded); }
// Captions follow the mute until the player chooses; the first tap stores the opposite of
// what they see.
void SettingsManager::ToggleCaptions() {
    // With effects muted and no choice stored, captions show as on, so this stores off, and later
    // mute changes no longer affect them.
    SetCaptions(!Captions());
    ShowChecks();
    Changed();
}
void SettingsManager::SaveSettings() { locura::Prefs::Save(); }

// The field strings are the names scene data uses, so a member can be renamed in C++ as long as
// its string stays.
LOCURA_REGISTER(SettingsManager) {
    c.Field("musicSlider", &SettingsManager::musicSlider);
    c.Field("sfxSlider", &SettingsManager::sfxSlider);
    c.Field("xSensitivitySlider", &SettingsManager::xSensitivitySlider);
    c.Field("ySensitivitySlider", &SettingsManager::ySensitivitySlider);
    c.Field("muteMusicCheck", &SettingsManager::muteMusicCheck);
    c.Field("muteSfxCheck", &SettingsManager::muteSfxCheck);
    c.Field("invertedCheck", &SettingsManager::invertedCheck);
    c.Field("showHudCheck", &SettingsManager::showHudCheck);
    c.Field("cameraEffectsCheck", &SettingsManager::cameraEffectsCheck);
    c.Field("shadowsCheck", &SettingsManager::shadowsCheck);
    c.Field("headBobSlider", &SettingsManager::headBobSlider);
    c.Field("cameraShakeSlider", &SettingsManager::cameraShakeSlider);
    c.Field("filmNoiseSlider", &SettingsManager::filmNoiseSlider);
    c.Field("fovKickCheck", &SettingsManager::fovKickCheck);
    c.Field("leftHandedCheck", &SettingsManager::leftHandedCheck);
    c.Field("captionsCheck", &SettingsManager::captionsCheck);
    c.Op("SetMusicVolume", &SettingsManager::SetMusicVolume);
    c.Op("SetSFXVolume", &SettingsManager::SetSFXVolume);
    c.Op("SetXSensitivity", &SettingsManager::SetXSensitivity);
    c.Op("SetYSensitivity", &SettingsManager::SetYSensitivity);
    c.Op("ToggleMuteMusic", &SettingsManager::ToggleMuteMusic);
    c.Op("ToggleMuteSfx", &SettingsManager::ToggleMuteSfx);
    c.Op("ToggleInverted", &SettingsManager::ToggleInverted);
    c.Op("ToggleShowHUD", &SettingsManager::ToggleShowHUD);
    c.Op("ToggleCameraEffects", &SettingsManager::ToggleCameraEffects);
    c.Op("ToggleShadows", &SettingsManager::ToggleShadows);
    c.Op("SetHeadBob", &SettingsManager::SetHeadBob);
    c.Op("SetCameraShake", &SettingsManager::SetCameraShake);
    c.Op("SetFilmNoise", &SettingsManager::SetFilmNoise);
    c.Op("ToggleFovKick", &SettingsManager::ToggleFovKick);
    c.Op("ToggleLeftHanded", &SettingsManager::ToggleLeftHanded);
    c.Op("ToggleCaptions", &SettingsManager::ToggleCaptions);
    c.Op("SaveSettings", &SettingsManager::SaveSettings);
}
