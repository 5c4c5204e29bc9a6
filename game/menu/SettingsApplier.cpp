#include "game/menu/SettingsApplier.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/MisScripts/Escena/CustomImageEffect.h"
#include "game/controller/CameraLook.h"
#include "game/menu/GameSettings.h"
#include "game/menu/StoredVolumeSource.h"

void SettingsApplier::OnStart() { Apply(); }

// The scene's own values are the base the stored factors scale, taken before the first change.
void SettingsApplier::RememberSceneValues() {
    if (remembered) return;
    remembered = true;
    if (CameraLook* look = cameraLook.Get()) lookSensitivity = look->m_Sensitivity;
    if (locura::Light* light = lamp.Get()) lampShadows = light->shadows;
    if (lampShadows == locura::LightShadows::None) lampShadows = locura::LightShadows::Soft;
}

void SettingsApplier::Apply() {
    RememberSceneValues();
    GameSettings::ApplyAudio();
    GameSettings::ApplyPicture();
    if (CameraLook* look = cameraLook.Get()) {
        look->SetSensitivity_X(lookSensitivity.x * GameSettings::XSensitivity());
        look->SetSensitivity_Y(lookSensitivity.y * GameSettings::YSensitivity());
        look->m_InvertY = GameSettings::Inverted();
        look->OnChangeSettings();
    }
    if (locura::Light* light = lamp.Get())
        light->shadows = GameSettings::Shadows() ? lampShadows : locura::LightShadows::None;
    if (CustomImageEffect* effect = cameraEffect.Get()) effect->SetEnabled(GameSettings::CameraEffects());
    const bool showHud = GameSettings::ShowHUD();
    for (const auto& hud : hudObjects)
        if (locura::SceneObject* object = hud.Get()) object->SetActive(showHud);
}

void SettingsApplier::ApplyEverywhere() {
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
    c.Op("Apply", &SettingsApplier::Apply);
}
