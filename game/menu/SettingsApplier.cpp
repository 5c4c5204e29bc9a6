/*
 * Pushes the stored settings into the scene objects it refers to, and can be run any number of
 * times. The first pass records the scene's own sensitivity, shadow kind, tape noise and control
 * layout; every later pass computes from those records and not from the current values, so repeats
 * do not pile up. Handedness goes in at OnCreate() and again with everything else at OnStart().
 * ApplyEverywhere() is the entry for a changed setting and also refreshes the stored-volume
 * sources.
 */
#include "game/menu/SettingsApplier.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/MisScripts/Escena/CustomImageEffect.h"
#include "engine/render/FilmNoiseEffect.h"
#include "engine/ui/RectTransform.h"
#include "game/controller/CameraLook.h"
#include "game/controller/FovKick.h"
#include "game/controller/HeadBob.h"
#include "game/controller/Joystick.h"
#include "game/menu/GameSettings.h"
#include "game/menu/StoredVolumeSource.h"

namespace {
constexpr const char* kTapeNoise = "_Noise";
}

void SettingsApplier::OnCreate() { ApplyHandedness(); }
void SettingsApplier::OnStart() { Apply(); }

// The scene's own values are the base the stored factors scale, taken before the first change.
void SettingsApplier::RememberSceneValues() {
    // A second reading would take values already scaled: a sensitivity of 2 at factor 0.5 becomes
    // 1, and from that base the next pass would give 0.5.
    if (remembered) return;
    remembered = true;
    if (CameraLook* look = cameraLook.Get()) lookSensitivity = look->m_Sensitivity;
    if (locura::Light* light = lamp.Get()) lampShadows = light->shadows;
    // Without a material or this property `tapeNoise` stays empty, and ApplyComfort() then leaves
    // the material alone.
    if (CustomImageEffect* effect = cameraEffect.Get(); effect && effect->_material && effect->_material->HasFloat(kTapeNoise))
        tapeNoise = effect->_material->GetFloat(kTapeNoise);
    // A lamp the scene set to no shadows gets soft ones, so that turning the setting on has a
    // visible result.
    if (lampShadows == locura::LightShadows::None) lampShadows = locura::LightShadows::Soft;
}

void SettingsApplier::Apply() {
    // Must come before the assignments below, which overwrite the values it records.
    RememberSceneValues();
    GameSettings::ApplyAudio();
    GameSettings::ApplyPicture();
    if (CameraLook* look = cameraLook.Get()) {
        look->SetSensitivity_X(lookSensitivity.x * GameSettings::XSensitivity());
        look->SetSensitivity_Y(lookSensitivity.y * GameSettings::YSensitivity());
        look->m_InvertY = GameSettings::Inverted();
        // Called last, once both sensitivities and the inversion are in place.
        look->OnChangeSettings();
    }
    if (locura::Light* light = lamp.Get())
        light->shadows = GameSettings::Shadows() ? lampShadows : locura::LightShadows::None;
    if (CustomImageEffect* effect = cameraEffect.Get()) effect->SetEnabled(GameSettings::CameraEffects());
    const bool showHud = GameSettings::ShowHUD();
    for (const auto& hud : hudObjects)
        if (locura::SceneObject* object = hud.Get()) object->SetActive(showHud);
    ApplyComfort();
    ApplyHandedness();
}

void SettingsApplier::ApplyComfort() {
    if (HeadBob* bob = headBob.Get()) bob->strength = GameSettings::HeadBob();
    // One factor drives both the noise effect and the tape grain: a scene grain of 0.4 at strength
    // 0.5 becomes 0.2.
    const float noiseStrength = GameSettings::FilmNoise();
    if (locura::FilmNoiseEffect* noise = filmNoise.Get()) noise->strength = noiseStrength;
    // The tape look's own grain is film noise too.
    if (CustomImageEffect* effect = cameraEffect.Get(); effect && effect->_material && tapeNoise)
        effect->_material->SetFloat(kTapeNoise, *tapeNoise * noiseStrength);
    if (FovKick* kick = fovKick.Get()) kick->m_Kick = GameSettings::FovKick();
}

void SettingsApplier::RememberLayout() {
    if (layoutRemembered) return;
    layoutRemembered = true;
    // An empty reference still adds a placement, so index i means the same control in both lists.
    for (const auto& ref : mirroredControls) {
        const locura::RectTransform* rect = ref.Get();
        rightHanded.push_back(rect ? Placement{rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition}
                                   : Placement{});
    }
}

// Mirrored about the parent's vertical centre line: anchors and pivot swap sides and the
// offset turns round, so each control keeps its size and its distance from the nearer edge
// on any screen shape.
void SettingsApplier::ApplyHandedness() {
    RememberLayout();
    const bool left = GameSettings::LeftHanded();
    // Bounded by both lists, since controls added after the layout was recorded have no placement.
    for (size_t i = 0; i < mirroredControls.size() && i < rightHanded.size(); ++i) {
        locura::RectTransform* rect = mirroredControls[i].Get();
        if (!rect) continue;
        const Placement& p = rightHanded[i];
        // The new minimum comes from the old maximum, which keeps min at or below max: anchors
        // 0.7..0.9 become 0.1..0.3. Heights are untouched.
        rect->anchorMin = left ? glm::vec2(1 - p.anchorMax.x, p.anchorMin.y) : p.anchorMin;
        rect->anchorMax = left ? glm::vec2(1 - p.anchorMin.x, p.anchorMax.y) : p.anchorMax;
        rect->pivot = left ? glm::vec2(1 - p.pivot.x, p.pivot.y) : p.pivot;
        // Measured from the swapped anchors, an offset of -80 becomes 80.
        rect->anchoredPosition = left ? glm::vec2(-p.anchoredPosition.x, p.anchoredPosition.y) : p.anchoredPosition;
    }
    Joystick* stick = joystick.Get();
    if (!stick) return;
    // Read after the loop, so the stick's resting place is the ring's position for the current
    // hand.
    if (const locura::RectTransform* ring = stick->m_HandleBaseRectTransform.Get()) stick->m_OriginalPosition = ring->anchoredPosition;
}

void SettingsApplier::ApplyEverywhere() {
    // Done here as well as in Apply(), so the mixer follows even when no applier is found.
    GameSettings::ApplyAudio();
    for (SettingsApplier* applier : locura::World::Current().FindComponents<SettingsApplier>(true)) applier->Apply();
    for (StoredVolumeSource* source : locura::World::Current().FindComponents<StoredVolumeSource>(true))
        source->ApplyVolume();
}

LOCURA_REGISTER(SettingsApplier) {
    c.Field("cameraLook", &SettingsApplier::cameraLook);
    c.Field("lamp", &SettingsApplier::lamp);
    c.Field("cameraEffect", &SettingsApplier::cameraEffect);
    c.Field("hudObjects", &SettingsApplier::hudObjects);
    c.Field("headBob", &SettingsApplier::headBob);
    c.Field("filmNoise", &SettingsApplier::filmNoise);
    c.Field("fovKick", &SettingsApplier::fovKick);
    c.Field("joystick", &SettingsApplier::joystick);
    c.Field("mirroredControls", &SettingsApplier::mirroredControls);
    c.Op("Apply", &SettingsApplier::Apply);
}
