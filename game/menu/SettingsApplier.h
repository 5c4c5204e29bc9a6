// Puts the stored settings into the scene when it starts (and again whenever the settings
// manager changes one): the mixer groups' volumes and mutes, the look's sensitivity (its own
// values times the stored factors) and inversion, the madness and stamina readouts of the
// touch interface, the camera's tape look, the display gamma, and the lamp's shadows. Each reference is optional.
// Scene data: cameraLook, lamp, cameraEffect, hudObjects.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

#include <glm/glm.hpp>
#include <vector>

class CameraLook;
class CustomImageEffect;

class SettingsApplier final : public locura::Component {
public:
    locura::Ref<CameraLook> cameraLook;
    locura::Ref<locura::Light> lamp;
    locura::Ref<CustomImageEffect> cameraEffect;
    std::vector<locura::Ref<locura::SceneObject>> hudObjects;

    /// Applies every stored setting now.
    void Apply();
    /// Apply() on every applier of the loaded scenes (a setting just changed).
    static void ApplyEverywhere();

    void OnStart() override;

private:
    void RememberSceneValues();

    bool remembered = false;
    glm::vec2 lookSensitivity{1};
    locura::LightShadows lampShadows = locura::LightShadows::Soft;
};
